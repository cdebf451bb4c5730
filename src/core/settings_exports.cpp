// The host's settings exports and the hook-handle exports.
#include "vorlinthook.h"
#include "core/elevation.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/caption_hook.h"
#include "subclass/hook_commands.h"
#include "subclass/registry.h"

extern "C" int __cdecl TalmorGetButtonStateInfo(void)
{
    return 0;
}

extern "C" void __cdecl TalmorSetHookHandle(HHOOK hook)
{
    Trace("***************************************HOOK set from IME as well");
    SetNextHook(hook);
}

extern "C" void __cdecl TalmorSetHookHandleAndThread(HWND window, HHOOK hook, DWORD)
{
    StoreCaptionHook(FindSubclassData(window), hook);
}

extern "C" LRESULT __cdecl TalmorUnHook(HWND window)
{
    if (RefusedTarget(window))
        return 0;  // a broadcast repaint would reach every window
    return RemoveCaptionHook(window, FindSubclassData(window));
}

extern "C" void __cdecl TalmorSetMainWindow(HWND window)
{
    Trace("Setting MainWindow to %x", window);
    // Null switches notifications off; a handle that is not a window is
    // refused, so that no click goes to every window on the desktop.
    if (IsBroadcastHandle(window) || (window != nullptr && !IsWindow(window))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return;
    }
    sharedSettingsWrites->mainWindow = window;
    LetNotificationsThrough(window);
}

extern "C" void __cdecl TalmorSetGlobalScreenShareState(int state)
{
    Trace("Setting the global state to %d", state);
    sharedSettingsWrites->shareState = state;
}
