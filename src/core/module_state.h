// The library's module in this process, set by the attach step. Part of
// ProcessState (core/process_state.h).
#pragma once
#include <windows.h>

struct ModuleState {
    HINSTANCE moduleInstance = nullptr;  // source of every resource
};
