// The host's commands: install the caption hook on a target's thread and
// send it the decorate or release command.
#include "subclass/hook_commands.h"

#include "vorlinthook.h"
#include "core/process_state.h"
#include "core/settings_checks.h"
#include "core/shared_settings.h"
#include "core/trace.h"

bool RefusedTarget(HWND window)
{
    return window == nullptr || IsBroadcastHandle(window) ||
           window == GetDesktopWindow() || !IsWindow(window);
}

// The number the commands go by. Any process can write the block; one that
// wrote something else than a registered number has it put right, as the
// attach step registers it, so the targets take the command.
static UINT CommandMessage()
{
    UINT message = HookMessage();
    if (message == 0) {
        message = CheckHookMessage(RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME));
        sharedSettingsWrites->hookMessage = message;
    }
    return message;
}

// One message of a command. Handled in time, it yields the target's answer.
// A target busy past the bound does not lose it: the send that timed out is
// dropped, so the message goes again without waiting, to be handled (by the
// caption hook too) when the target takes messages again; late is set, and
// every later message of the command goes the same way, behind it.
static LRESULT SendToTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* late)
{
    if (!*late) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG,
                                HOST_SEND_TIMEOUT_MS, &answer))
            return (LRESULT)answer;
        if (!IsWindow(window))
            return 0;  // gone: nothing to deliver later
        *late = true;
    }
    SendNotifyMessageW(window, message, wParam, lParam);
    return 0;
}

// The host learns how the command went from the last error: 0 when the target
// handled it in time, ERROR_TIMEOUT when it takes effect later.
static LRESULT AnswerWithLastError(LRESULT answer, bool late)
{
    SetLastError(late ? ERROR_TIMEOUT : ERROR_SUCCESS);
    return answer;
}

extern "C" LRESULT __cdecl TalmorSetHookWindow(HWND window, BYTE followActivation,
                                               BYTE windowToggleDisabled, BYTE pauseItemEnabled)
{
    sharedSettingsWrites->shareState = 1;
    sharedSettingsWrites->windowToggleDisabled = windowToggleDisabled;
    sharedSettingsWrites->pauseItemEnabled = pauseItemEnabled ? 1 : 0;
    Trace("TALMOR SETHOOKWINDOW: Setting HookWindow to %x", window);
    if (RefusedTarget(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // No thread for a window that does not exist; thread 0 would make the hook
    // global, mapping the library into every process with none to remove it.
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    HHOOK hook = thread ? SetWindowsHookExW(WH_CALLWNDPROCRET, TalmorWindowCaptionHookProc,
                                            processState.module.moduleInstance, thread)
                        : nullptr;
    bool late = false;
    LRESULT answer = SendToTarget(window, CommandMessage(),
                                  followActivation ? CAPTION_ON_FOLLOW : CAPTION_ON,
                                  (LPARAM)hook, &late);
    if (!late && hook && !IsWindow(window)) {
        UnhookWindowsHookEx(hook);  // the window went before it could take the hook
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return AnswerWithLastError(answer, late);
}

extern "C" LRESULT __cdecl TalmorUnHookWindow(HWND window)
{
    if (RefusedTarget(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Trace("TALMORUNHOOKWINDOW:****");
    bool late = false;
    SendToTarget(window, WM_CANCELMODE, 0, 0, &late);
    SendToTarget(window, WM_KILLFOCUS, 0, 0, &late);
    Trace("TALMORUNHOOKWINDOW: Sending CAPTION_OFF message for %x", window);
    LRESULT answer = SendToTarget(window, CommandMessage(), CAPTION_OFF, 0, &late);
    return AnswerWithLastError(answer, late);
}
