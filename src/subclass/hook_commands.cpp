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

SendOutcome SendOutcomeOf(bool sent, DWORD error, bool windowExists)
{
    if (sent)
        return SEND_ANSWERED;
    if (!windowExists)
        return SEND_GONE;
    // The system says so only for a window that exists and that it shields
    // from us; any other failure of an existing window is a busy or hung one.
    return error == ERROR_ACCESS_DENIED ? SEND_REFUSED : SEND_LATE;
}

DWORD CommandLastError(SendOutcome outcome)
{
    switch (outcome) {
    case SEND_ANSWERED: return ERROR_SUCCESS;
    case SEND_LATE: return ERROR_TIMEOUT;
    case SEND_REFUSED: return ERROR_ACCESS_DENIED;
    case SEND_GONE: break;
    }
    return ERROR_INVALID_WINDOW_HANDLE;
}

bool CommandKeepsHook(SendOutcome outcome)
{
    return outcome == SEND_ANSWERED || outcome == SEND_LATE;
}

// One message of a command, by how the command went so far. Handled in time,
// it yields the target's answer. A target busy past the bound does not lose
// it: the send that timed out is dropped, so the message goes again without
// waiting, to be handled (by the caption hook too) when the target takes
// messages again; every later message of the command goes the same way,
// behind it. A window the system refuses us, or one that went, is sent
// nothing more.
static LRESULT SendToTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            SendOutcome* outcome)
{
    if (*outcome == SEND_ANSWERED) {
        DWORD_PTR answer = 0;
        SetLastError(ERROR_SUCCESS);  // a failed send is read by the error it leaves
        const bool sent = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG,
                                              HOST_SEND_TIMEOUT_MS, &answer) != 0;
        *outcome = SendOutcomeOf(sent, GetLastError(), sent || IsWindow(window));
        if (sent)
            return (LRESULT)answer;
    }
    if (*outcome == SEND_LATE)
        SendNotifyMessageW(window, message, wParam, lParam);
    return 0;
}

// The host learns how the command went from the last error.
static LRESULT AnswerWithLastError(LRESULT answer, SendOutcome outcome)
{
    SetLastError(CommandLastError(outcome));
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
    SendOutcome outcome = SEND_ANSWERED;
    LRESULT answer = SendToTarget(window, CommandMessage(),
                                  followActivation ? CAPTION_ON_FOLLOW : CAPTION_ON,
                                  (LPARAM)hook, &outcome);
    if (outcome == SEND_ANSWERED && !IsWindow(window))
        outcome = SEND_GONE;  // the window went before it could take the hook
    if (!CommandKeepsHook(outcome)) {
        if (hook)
            UnhookWindowsHookEx(hook);
        answer = 0;
    }
    return AnswerWithLastError(answer, outcome);
}

extern "C" LRESULT __cdecl TalmorUnHookWindow(HWND window)
{
    if (RefusedTarget(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Trace("TALMORUNHOOKWINDOW:****");
    SendOutcome outcome = SEND_ANSWERED;
    SendToTarget(window, WM_CANCELMODE, 0, 0, &outcome);
    SendToTarget(window, WM_KILLFOCUS, 0, 0, &outcome);
    Trace("TALMORUNHOOKWINDOW: Sending CAPTION_OFF message for %x", window);
    LRESULT answer = SendToTarget(window, CommandMessage(), CAPTION_OFF, 0, &outcome);
    return AnswerWithLastError(answer, outcome);
}
