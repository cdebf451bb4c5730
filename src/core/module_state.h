// The library's module in this process, set by the attach step, and the
// reference the module holds on itself. Part of ProcessState
// (core/process_state.h).
#pragma once
#include <windows.h>

// One thread's count of calls of ours on its stack, written by that thread
// alone, read by the dropping thread. Kept until the detach step.
struct ThreadCalls {
    ThreadCalls* next;
    volatile LONG calls;
};

struct ModuleState {
    HINSTANCE moduleInstance = nullptr;  // source of every resource
    // What keeps the module mapped (core/module_hold.cpp).
    volatile LONG calls = 0;        // calls of threads without a count of their own
    DWORD callsSlot = TLS_OUT_OF_INDEXES;  // each thread's ThreadCalls
    ThreadCalls* volatile threadCalls = nullptr;  // every thread's, newest first
    volatile LONG holds = 0;        // procedures of ours in window chains, and overlays
    volatile LONG dropPending = 0;  // a dropping thread is on its way
    volatile LONG quietEnds = 0;    // calls that ended with nothing of ours installed
    bool selfHeld = false;          // the module's own reference is taken; under holdLock
    bool unloading = false;         // the detach step runs: the reference is not touched
    CRITICAL_SECTION holdLock = {};
    bool holdLockReady = false;
};
