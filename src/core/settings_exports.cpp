// The host's settings exports and the hook-handle exports.
#include "vorlinthook.h"
#include "core/paint_now.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/registry.h"

extern "C" int __cdecl TalmorGetButtonStateInfo(void)
{
    return 0;
}

extern "C" void __cdecl TalmorSetHookHandle(HHOOK hook)
{
    Trace("***************************************HOOK set from IME as well");
    processState.nextHook = hook;
}

extern "C" void __cdecl TalmorSetHookHandleAndThread(HWND window, HHOOK hook, DWORD)
{
    Trace("Setting Hook to:  %x", hook);
    processState.nextHook = hook;
    if (subclassData* record = FindSubclassData(window))
        record->hook = hook;
}

extern "C" LRESULT __cdecl TalmorUnHook(HWND window)
{
    if (subclassData* record = FindSubclassData(window)) {
        Trace("Unhooking %x", window);
        if (record->hook != nullptr && record->hook != (HHOOK)-1) {
            UnhookWindowsHookEx(record->hook);
            Trace("Unhooking successful");
        }
    }
    return NcPaintNow(window);
}

extern "C" void __cdecl TalmorSetMainWindow(HWND window)
{
    Trace("Setting MainWindow to %x", window);
    sharedSettings.mainWindow = window;
}

extern "C" void __cdecl TalmorSetGlobalScreenShareState(int state)
{
    Trace("Setting the global state to %d", state);
    sharedSettings.shareState = state;
}
