// The caption hook procedure: runs on the target window's thread after each
// sent message has been handled, and decorates or releases windows.
#include "subclass/caption_hook.h"

#include "vorlinthook.h"
#include "button/geometry.h"
#include "core/paint_now.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"

void RecordCaptionHook(subclassData* record, HHOOK hook)
{
    Trace("Setting Hook to:  %x", hook);
    processState.hook.nextHook = hook;
    if (record)
        record->hook = hook;
}

LRESULT RemoveCaptionHook(HWND window, const subclassData* record)
{
    if (record) {
        Trace("Unhooking %x", window);
        if (record->hook != nullptr && record->hook != (HHOOK)-1) {
            UnhookWindowsHookEx(record->hook);
            Trace("Unhooking successful");
        }
    }
    return NcPaintNow(window);
}

static bool IsDecorateCommand(WPARAM wParam)
{
    return wParam == CAPTION_ON || wParam == CAPTION_ON_FOLLOW;
}

static bool Triggers(const CWPRETSTRUCT& call)
{
    const UINT message = call.message;
    if ((message == WM_CREATE || message == WM_INITDIALOG) && processState.hook.followActivation)
        return true;
    if (message == WM_CANCELMODE)
        return true;
    if (message == WM_ACTIVATE && call.wParam != 0 && processState.hook.followActivation)
        return true;
    return message == sharedSettings.hookMessage && IsDecorateCommand(call.wParam);
}

static void Decorate(const CWPRETSTRUCT& call)
{
    HWND window = call.hwnd;
    Trace("Enter WM_CREATE and WM_ACTIVATE for: %x", window);
    HWND previous = sharedSettings.lastHookedWindow;
    if (window == nullptr || !IsWindow(window)) {
        Trace("%x NOT A WINDOW *******", window);
        return;
    }
    if (IsDecorateCommand(call.wParam)) {
        CaptionGeometry geometry;
        if (ComputeCaptionGeometry(window, &geometry))
            SubclassChildrenAtPoint(window, ChildSearchPoint(geometry, CurrentButtonLayout()),
                                    window, WALK_SUBCLASS);
    }
    subclassData* record = Subclass(nullptr, window);
    if (call.message == sharedSettings.hookMessage)
        RecordCaptionHook(record, (HHOOK)call.lParam);
    if (call.wParam == CAPTION_ON_FOLLOW)
        processState.hook.followActivation = true;
    HWND current = sharedSettings.lastHookedWindow;
    if (current != previous && previous != nullptr) {
        Trace("Erasing Old window: %x", previous);
        NcPaintNow(previous);
    }
    SendMessageW(window, sharedSettings.captionMessage, CAPTION_REDRAW, 0);
    NcPaintNow(current);
}

static void Release(HWND window)
{
    Trace("TALMOR TURN CAPTION OFF");
    SetFocus(nullptr);
    if (IsIconic(window)) {
        EnumChildWindows(window, UnSubclassChildCallback, 0);
    } else {
        CaptionGeometry geometry;
        if (ComputeCaptionGeometry(window, &geometry)) {
            POINT point = ChildSearchPoint(geometry, CurrentButtonLayout());
            Trace("Looking for child windows at point %d,%d", point.x, point.y);
            SubclassChildrenAtPoint(window, point, window, WALK_RELEASE);
        }
    }
    UnSubclass(window, false);
    RemoveCaptionHook(window, FindSubclassData(window));
}

extern "C" LRESULT CALLBACK TalmorWindowCaptionHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (processState.hook.nextHook != nullptr && code < 0)
        return CallNextHookEx(processState.hook.nextHook, code, wParam, lParam);
    if (code == 0 && lParam != 0) {
        const CWPRETSTRUCT& call = *(const CWPRETSTRUCT*)lParam;
        const UINT message = call.message;
        if (message == WM_CREATE || message == WM_ACTIVATE || message == WM_KILLFOCUS ||
            message == WM_CANCELMODE || message == sharedSettings.hookMessage)
            Trace("Receiving message for %x : %x lParam: %x, wParam: %x TALMOR_CAPTION: %x",
                  call.hwnd, message, call.lParam, call.wParam, sharedSettings.hookMessage);
        if (Triggers(call))
            Decorate(call);
        if (message == sharedSettings.hookMessage && call.wParam == CAPTION_OFF)
            Release(call.hwnd);
    }
    HHOOK next = processState.hook.nextHook;
    if (next != nullptr)
        return CallNextHookEx(next, code, wParam, lParam);
    Trace("NULL HOOK");
    return 0;
}
