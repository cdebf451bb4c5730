// The host a target last saw in the block. Part of ProcessState
// (core/process_state.h).
#pragma once
#include <windows.h>

struct HostState {
    // The main window's handle (low 32 bits: handles are 32-bit in either
    // width) and its process id (high 32 bits), stored together so that no
    // thread reads one host's handle with another's process. 0: none seen.
    volatile LONG64 seen = 0;
};
