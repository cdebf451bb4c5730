// Subclass: the library's procedure installed on a window, and on the children
// under its button.
#include "subclass/subclass.h"

#include "button/system_looks.h"
#include "button/system_menu.h"
#include "core/module_hold.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/registry.h"

// The tests that a top-level window must pass to get a button.
static bool Decoratable(HWND window, LONG style, wchar_t* title)
{
    if ((style & WS_CAPTION) != WS_CAPTION ||
        (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0) {
        Trace("Cannot subclass since it doesn't have a caption");
        return false;
    }
    if (GetWindowTextW(window, title, 2) == 0 || title[0] == L'#') {
        Trace("Cannot subclass since names starts with #");
        return false;
    }
    return true;
}

bool AcceptsButton(HWND window)
{
    wchar_t title[2] = {};
    return Decoratable(window, GetWindowLongW(window, GWL_STYLE), title);
}

subclassData* Subclass(HWND parent, HWND window)
{
    LONG style = GetWindowLongW(window, GWL_STYLE);
    wchar_t title[2] = {};
    if (parent == nullptr && !Decoratable(window, style, title))
        return FindSubclassData(window);
    char first[2] = {(char)title[0], 0};
    Trace("Subclassing %x - %s", window, first);
    subclassData* record = FindOrAddSubclassData(window);
    if (record == nullptr) {
        Trace("Could not allocate subclassData");
        return nullptr;
    }
    // Passing on below another party's procedure, ours is still in the
    // chain: it acts again, and a second one of ours is never installed.
    const bool revived = record->state == RECORD_PASSING_ON;
    if (revived)
        record->state = 1;
    const bool alreadyOurs =
        record->originalProc != nullptr && (revived || StillSubclassed(window));
    if (!alreadyOurs) {
        if (IsWindowUnicode(window)) {
            record->callProc = CallWindowProcW;
            record->setProc = SetWindowLongPtrW;
        } else {
            record->callProc = CallWindowProcA;
            record->setProc = SetWindowLongPtrA;
        }
        WNDPROC ours = OurProcedure(false);
        if (parent != nullptr) {
            record->parent = parent;
            ours = OurProcedure(true);
        }
        record->originalProc = (WNDPROC)record->setProc(window, GWLP_WNDPROC, (LONG_PTR)ours);
        if (record->originalProc != nullptr) {
            HoldModule();  // in the window's chain now
            IndexLiveRecord(*record);
        }
        Trace("Adding WindowProc to %x", window);
        // No procedure of ours may have been there to hear of a change since
        // the metrics were read and the faces composed.
        if (parent == nullptr)
            ForgetSystemLooks();
    }
    if (parent == nullptr)
        RefreshShareEntries(window, *record);
    sharedSettingsWrites->lastHookedWindow = window;
    return record;
}

void SubclassChildrenAtPoint(HWND start, POINT point, HWND parent, ChildWalkMode mode)
{
    HWND searched = start;
    HWND child = ChildWindowFromPoint(searched, point);
    while (child != nullptr && child != searched) {
        Trace("Found child window: %x", child);
        if (mode == WALK_SUBCLASS)
            Subclass(parent, child);
        else
            UnSubclass(child, true);
        searched = child;
        child = ChildWindowFromPoint(searched, point);
    }
}
