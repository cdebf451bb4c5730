// The library entry's attach and detach steps: lifecycle only, one call per
// owner.
#include "core/lifecycle.h"

#include "vorlinthook.h"
#include "core/module_hold.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "access/access_service.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "button/reaction.h"
#include "button/system_menu.h"
#include "ime/ime_hook.h"
#include "subclass/caption_hook.h"
#include "subclass/overlay.h"
#include "subclass/record_side.h"
#include "subclass/registry.h"
#include "subclass/window_proc.h"

// A top-level window's release above its record: clients lose the button
// before the procedure goes, and the overlay goes with the procedure; the
// system menu's entries after.
static void BeforeRecordRestore(const subclassData& record)
{
    ReleaseAccessibleButton(record.window);
    DestroyOverlay(record);
}

static void ForgetSideAbove(RecordSide& side)
{
    ForgetAccessEntry(side.access);
    ForgetKeptReport(side.report);
}

static void AfterRecordRestore(HWND window)
{
    RemoveShareEntries(window);
}

// Each lower room is handed what it calls in the rooms above it.
static void HandTheRooms()
{
    HandRegistry(RegistryHands{WindowProc, ChildWindowProc, BeforeRecordRestore,
                               AfterRecordRestore, ForgetSideAbove});
    HandStateChangeListener(NoteButtonChange);
    HandOverlayObjectAnswer(AnswerOverlayObject);
}

BOOL AttachStep(HINSTANCE instance, HeapSource heapSource)
{
    Trace("Process Attach\n");
    processState = ProcessState{};  // each process maps its own copy: its load-time values
    processState.module.moduleInstance = instance;
    DisableThreadLibraryCalls(instance);
    HandTheRooms();
    if (sharedSettings.hookMessage == 0)
        sharedSettingsWrites->hookMessage = RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME);
    if (!StartRegistry(heapSource()))
        return FALSE;
    StartModuleHold();
    return TRUE;
}

// One call per owner, in teardown order; after a failed attach each owner
// finds nothing to restore or release.
BOOL DetachStep()
{
    Trace("Process Detach\n");
    EndModuleHold();
    RestoreImeAtUnload();
    ShutdownAccess();
    ShutdownOverlays();
    RemoveAllCaptionHooks();
    RestoreEveryOriginalProc();
    DeleteButtonBitmaps();
    ShutdownRegistry();
    return TRUE;
}
