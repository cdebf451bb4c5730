// The host's commands: install the caption hook on a target's thread and
// send it the decorate or release command.
#include "subclass/hook_commands.h"

#include "vorlinthook.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "core/trace.h"

// A target that answers in time has handled the message when this returns;
// one that does not answer yields 0.
static LRESULT SendToTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG,
                             HOST_SEND_TIMEOUT_MS, &answer))
        return 0;
    return (LRESULT)answer;
}

extern "C" LRESULT __cdecl TalmorSetHookWindow(HWND window, BYTE followActivation,
                                               BYTE windowToggleDisabled, BYTE pauseItemEnabled)
{
    sharedSettings.shareState = 1;
    sharedSettings.windowToggleDisabled = windowToggleDisabled;
    sharedSettings.pauseItemEnabled = pauseItemEnabled ? 1 : 0;
    Trace("TALMOR SETHOOKWINDOW: Setting HookWindow to %x", window);
    // No thread for a window that does not exist; thread 0 would make the hook
    // global, mapping the library into every process with none to remove it.
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    HHOOK hook = thread ? SetWindowsHookExW(WH_CALLWNDPROCRET, TalmorWindowCaptionHookProc,
                                            processState.module.moduleInstance, thread)
                        : nullptr;
    return SendToTarget(window, sharedSettings.hookMessage,
                        followActivation ? CAPTION_ON_FOLLOW : CAPTION_ON, (LPARAM)hook);
}

extern "C" LRESULT __cdecl TalmorUnHookWindow(HWND window)
{
    Trace("TALMORUNHOOKWINDOW:****");
    SendToTarget(window, WM_CANCELMODE, 0, 0);
    SendToTarget(window, WM_KILLFOCUS, 0, 0);
    Trace("TALMORUNHOOKWINDOW: Sending CAPTION_OFF message for %x", window);
    return SendToTarget(window, sharedSettings.hookMessage, CAPTION_OFF, 0);
}
