// The library's module in this process, set by the attach step, and the
// reference the module holds on itself. Part of ProcessState
// (core/process_state.h).
#pragma once
#include <windows.h>

struct ModuleState {
    HINSTANCE moduleInstance = nullptr;  // source of every resource
    // What keeps the module mapped (core/module_hold.cpp).
    volatile LONG calls = 0;        // calls of ours on the stacks of this process's threads
    volatile LONG holds = 0;        // procedures of ours in window chains, and overlays
    volatile LONG dropPending = 0;  // a dropping thread is on its way
    volatile LONG quietEnds = 0;    // calls that ended with nothing of ours installed
    bool selfHeld = false;          // the module's own reference is taken; under holdLock
    bool unloading = false;         // the detach step runs: the reference is not touched
    CRITICAL_SECTION holdLock = {};
    bool holdLockReady = false;
};
