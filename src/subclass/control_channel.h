// The caption control message (CaptionMessage(), WM_NULL): who may make a
// decorated window act on it. Anyone may ask CAPTION_QUERY. Redraw and
// restore act only on a send from another thread or process (the host's
// commands) or on the library's own send on the window's thread. A post, a
// dispatch (an application's hook that discards a message by turning it
// into WM_NULL) or another call on the window's thread acts on nothing. A
// press of a button part is never taken from the message: the accessible
// object stores it here, and the posted nudge only names its token.
#pragma once
#include <windows.h>
#include "subclass/control_state.h"

// Caption control code posted to a decorated window: the nudge to take the
// press an accessible action stored for it; lParam is the request's token,
// never the part.
enum { CAPTION_PRESS_PART = 106 };

enum ControlOrigin {
    FROM_THIS_THREAD,     // posted, dispatched, or called on the window's thread
    FROM_ANOTHER_THREAD,  // sent by another thread or process
    FROM_THE_LIBRARY,     // the library's own send on the window's thread
};
enum ControlAction {
    CONTROL_NOTHING,      // answered 0, as every other control message
    CONTROL_QUERY,        // answered 1
    CONTROL_REDRAW,
    CONTROL_RESTORE,
    CONTROL_TAKE_PRESS,   // the press stored for the window under lParam, if any
};
// Pure. What a control code does, by where it came from.
ControlAction CaptionControlAction(WPARAM code, ControlOrigin origin);
// Where the control message now being handled by the window came from. The
// library's mark of its own send is taken by this read.
ControlOrigin ControlOriginOf(HWND window, WPARAM code);

// On the window's own thread: sends it the control code as the library's own.
LRESULT SendOwnCaptionControl(HWND window, WPARAM code);

// Pure. The token after the last one given (0: none yet, seed: where the
// process starts), within [PRESS_TOKEN_FIRST, PRESS_TOKEN_LAST].
LONG NextPressToken(LONG last, DWORD seed);
// Pure. The slot of the request stored for this window under this token; -1
// for none.
int FindPressRequest(const PressRequest* requests, int count, HWND window, LPARAM token);
// Stores a press of a part for the window's thread; its token, 0 when there
// is no room.
LONG StorePressRequest(HWND window, LONG part);
// Takes the press stored for the window under the token: true with its part.
bool TakePressRequest(HWND window, LPARAM token, LONG* part);
// Forgets one request (its nudge was not posted), or all of a window's (it
// is released or gone).
void DropPressRequest(HWND window, LONG token);
void DropPressRequests(HWND window);
