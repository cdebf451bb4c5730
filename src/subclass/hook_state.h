// The hook procedures' per-process state: the next hook of the chain (shared
// with the IME-off hook), activation following, and the one caption hook each
// hooked thread keeps. Part of ProcessState (core/process_state.h).
#pragma once
#include <windows.h>
#include "subclass/nested_calls.h"

enum {
    MAX_HOOKED_THREADS = 64,  // threads of one process that keep a caption hook at once
    MAX_STRAY_HOOKS = 4,      // unproven hook handles kept beside a thread's own
};

// A trigger or command that reached the caption hook procedure.
struct HookCall {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool echoed;  // a second hook of ours handed the same call on to us
};

// One hooked thread of this process. It keeps one caption hook, shared by the
// windows decorated there by command, and removed with the last of them.
struct ThreadHook {
    volatile LONG thread = 0;                // thread id; 0: a free slot
    HHOOK hook = nullptr;                    // the thread's caption hook
    HHOOK strays[MAX_STRAY_HOOKS] = {};      // other handles that came, removed with it
    int strayCount = 0;
    int calls = 0;                           // calls being carried out on the thread
    StepsUnderWay underWay[MAX_NESTED_HOOK_CALLS] = {};  // their steps, outermost first
    int underWayCount = 0;
    bool passingOn = false;                  // passing is being handed down the chain
    HookCall passing = {};
    bool echoed = false;                     // passing came back through a second hook
};

struct HookState {
    HHOOK nextHook = nullptr;        // handed to CallNextHookEx; written by SetNextHook only
    bool followActivation = false;   // decorate windows as they are created or activated
    ThreadHook threads[MAX_HOOKED_THREADS];
};
