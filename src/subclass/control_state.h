// The caption control channel's per-process state: the library's own sends of
// the control message under way, and the presses the accessible objects asked
// for. Part of ProcessState (core/process_state.h).
#pragma once
#include <windows.h>

enum {
    MAX_OWN_SENDS = 16,       // library sends of the control message under way at once
    MAX_PRESS_REQUESTS = 16,  // presses asked for and not yet taken by their windows' threads
    // Tokens lie in [PRESS_TOKEN_FIRST, PRESS_TOKEN_LAST]: never a part number
    // or another small value a stray WM_NULL carries, and the same read back
    // from an LPARAM of either width.
    PRESS_TOKEN_FIRST = 0x10000,
    PRESS_TOKEN_LAST = 0x7FFFFFFF,
};

// A send of the control message by the library on the window's own thread,
// which the system delivers as a direct call: marked here while it runs.
struct OwnSend {
    volatile LONG thread = 0;  // the sending thread; 0: a free slot
    HWND window = nullptr;     // null once the procedure took the mark
    WPARAM code = 0;
};

// A press of a button part, kept here for the window's thread to take.
struct PressRequest {
    HWND window = nullptr;  // null: a free slot
    LONG part = 0;
    LONG token = 0;         // what the nudge carries in lParam
};

struct ControlState {
    volatile LONG pressLock = 0;  // the presses and the last token
    LONG lastToken = 0;           // 0 until the first press: then from the clock
    PressRequest presses[MAX_PRESS_REQUESTS];
    OwnSend ownSends[MAX_OWN_SENDS];
};
