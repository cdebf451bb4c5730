// The caption control message: where it came from, what it may do, and the
// presses kept for the windows' threads.
#include "subclass/control_channel.h"

#include "vorlinthook.h"
#include "core/process_state.h"
#include "core/sent_message.h"
#include "core/settings_checks.h"
#include "core/spin_lock.h"

static ControlState& control = processState.control;

ControlAction CaptionControlAction(WPARAM code, ControlOrigin origin)
{
    const bool sent = origin == FROM_ANOTHER_THREAD || origin == FROM_THE_LIBRARY;
    switch (code) {
    case CAPTION_QUERY: return CONTROL_QUERY;
    case CAPTION_REDRAW: return sent ? CONTROL_REDRAW : CONTROL_NOTHING;
    case CAPTION_RESTORE: return sent ? CONTROL_RESTORE : CONTROL_NOTHING;
    // The access thread posts it; nobody sends it.
    case CAPTION_PRESS_PART: return origin == FROM_THIS_THREAD ? CONTROL_TAKE_PRESS : CONTROL_NOTHING;
    default: return CONTROL_NOTHING;
    }
}

// Only this thread writes its own slot, and only this thread's procedures
// read it: a claimed slot needs no lock.
static bool TakeOwnSendMark(HWND window, WPARAM code)
{
    const LONG me = (LONG)GetCurrentThreadId();
    for (OwnSend& mark : control.ownSends) {
        if (mark.thread == me && mark.window == window && mark.code == code) {
            mark.window = nullptr;
            return true;
        }
    }
    return false;
}

ControlOrigin ControlOriginOf(HWND window, WPARAM code)
{
    if (SentByAnotherThread())
        return FROM_ANOTHER_THREAD;
    if ((code == CAPTION_REDRAW || code == CAPTION_RESTORE) && TakeOwnSendMark(window, code))
        return FROM_THE_LIBRARY;
    return FROM_THIS_THREAD;
}

// With every slot taken the send goes unmarked and acts on nothing; the
// callers repaint the frame after it all the same.
LRESULT SendOwnCaptionControl(HWND window, WPARAM code)
{
    const LONG me = (LONG)GetCurrentThreadId();
    OwnSend* mark = nullptr;
    for (OwnSend& slot : control.ownSends) {
        if (InterlockedCompareExchange(&slot.thread, me, 0) == 0) {
            mark = &slot;
            break;
        }
    }
    if (mark) {
        mark->window = window;
        mark->code = code;
    }
    const LRESULT answer = SendMessageW(window, CaptionMessage(), code, 0);
    if (mark) {
        mark->window = nullptr;
        mark->code = 0;
        InterlockedExchange(&mark->thread, 0);
    }
    return answer;
}

LONG NextPressToken(LONG last, DWORD seed)
{
    const DWORD span = (DWORD)PRESS_TOKEN_LAST - PRESS_TOKEN_FIRST + 1;
    if (last < PRESS_TOKEN_FIRST)  // none yet
        return (LONG)(PRESS_TOKEN_FIRST + seed % span);
    return last == (LONG)PRESS_TOKEN_LAST ? (LONG)PRESS_TOKEN_FIRST : last + 1;
}

int FindPressRequest(const PressRequest* requests, int count, HWND window, LPARAM token)
{
    if (window == nullptr || token < PRESS_TOKEN_FIRST || token > PRESS_TOKEN_LAST)
        return -1;
    for (int i = 0; i < count; ++i)
        if (requests[i].window == window && (LPARAM)requests[i].token == token)
            return i;
    return -1;
}

LONG StorePressRequest(HWND window, LONG part)
{
    if (window == nullptr)
        return 0;
    // Where a process starts is not for another process to count on.
    LARGE_INTEGER now = {};
    if (control.lastToken == 0)
        QueryPerformanceCounter(&now);
    LONG token = 0;
    TakeSpinLock(&control.pressLock);
    for (PressRequest& request : control.presses) {
        if (request.window != nullptr)
            continue;
        control.lastToken = NextPressToken(control.lastToken, now.LowPart ^ GetCurrentProcessId());
        token = control.lastToken;
        request = PressRequest{window, part, token};
        break;
    }
    GiveBackSpinLock(&control.pressLock);
    return token;
}

bool TakePressRequest(HWND window, LPARAM token, LONG* part)
{
    TakeSpinLock(&control.pressLock);
    const int found = FindPressRequest(control.presses, MAX_PRESS_REQUESTS, window, token);
    if (found >= 0) {
        *part = control.presses[found].part;
        control.presses[found] = PressRequest{};
    }
    GiveBackSpinLock(&control.pressLock);
    return found >= 0;
}

void DropPressRequest(HWND window, LONG token)
{
    LONG part = 0;
    TakePressRequest(window, token, &part);
}

void DropPressRequests(HWND window)
{
    if (window == nullptr)
        return;
    TakeSpinLock(&control.pressLock);
    for (PressRequest& request : control.presses)
        if (request.window == window)
            request = PressRequest{};
    GiveBackSpinLock(&control.pressLock);
}
