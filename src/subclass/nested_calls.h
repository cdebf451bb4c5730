// Whether a call of the caption hook that comes while others are carried out
// on the same thread is carried out too, decided apart from the Win32 calls.
#pragma once
#include <windows.h>

// What a call does to its window.
enum HookSteps : BYTE {
    STEPS_DECORATE = 1,
    STEPS_RELEASE = 2,
};

// Steps under way on a thread, outermost first.
struct StepsUnderWay {
    HWND window;
    HookSteps steps;
};

// Calls carried out inside one another on one thread that are kept track of:
// more than any platform lets hook calls nest (Wine stops at 25).
enum { MAX_NESTED_HOOK_CALLS = 64 };

enum CallFate {
    CALL_CARRIED_OUT,
    CALL_REPEATS,   // the window's innermost steps under way are the same: a loop
    CALL_TOO_DEEP,  // no room left to keep track of it
};

// Nesting of other windows or other steps is carried out however deep it goes;
// only the same steps starting again for the same window inside themselves are
// a loop (a window that answers a repaint with a message that starts them
// again, or two windows that start each other's).
CallFate FateOfCall(const StepsUnderWay* underWay, int count, HWND window, HookSteps steps);
