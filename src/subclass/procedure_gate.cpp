// The entry gate that WindowProc and ChildWindowProc both open with: the
// window's record looked up, a destroyed window passed on, a window that
// should no longer be ours released.
#include "subclass/procedure_gate.h"

#include "core/module_hold.h"
#include "core/settings_checks.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/caption_hook.h"
#include "subclass/host_watch.h"
#include "subclass/registry.h"

subclassData* EnterProcedureFound(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  ProcedureKind kind, subclassData* record, bool exists,
                                  LRESULT* answer)
{
    const bool child = kind == PROCEDURE_CHILD;
    *answer = 0;
    if (!exists) {
        Trace(child ? "Unsubclassing at ChildWindowProc entry" : "Unsubclassing at WindowProc entry");
        UnSubclass(window, child);
        return nullptr;
    }
    if (record == nullptr) {
        Trace("Unable to Locate %x", window);
        return nullptr;
    }
    if (record->state == RECORD_PASSING_ON) {
        PutBackIfOnTop(*record);
        *answer = PassThrough(*record, message, wParam, lParam);
        if (message == WM_NCDESTROY && record->state == RECORD_PASSING_ON) {
            record->state = 1;
            ReleaseModuleHold();  // the window's chain ends
        }
        return nullptr;
    }
    // A host that ended without releasing left no one to: the window
    // releases itself as at share state 0, and the message that found it
    // out still reaches the window's own procedure.
    if (LooksAtHost(message) && ShareState() != 0 && LookAtHost() == HOST_GONE) {
        Trace("The host is gone: releasing %x", window);
        const subclassData kept = *record;
        ReleaseRecord(*record, false);
        if (!child)
            RemoveCaptionHook(window, record);
        *answer = PassThrough(kept, message, wParam, lParam);
        return nullptr;
    }
    if (ShareState() == 0) {
        Trace(child ? "Getting a subclass window message for hwnd: %x even though we should be "
                      "unsubclassed. Unsubclass and return"
                    : "Getting a subclass window message fow hwnd: %x even though we should be "
                      "unsubclassed. Unsubclass and return",
              window);
        // Not UnSubclass: its query would run this procedure again.
        ReleaseRecord(*record, false);
        if (!child)
            RemoveCaptionHook(window, record);
        return nullptr;
    }
    if (message == WM_NCDESTROY)
        ReleaseModuleHold();  // the window's chain ends with ours in it
    return record;
}
