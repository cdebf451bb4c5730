// The button overlays' per-process state: their window class. Each overlay
// is held by its window's record (subclass/record_side.h). Part of
// ProcessState (core/process_state.h).
#pragma once
#include <windows.h>

struct OverlayState {
    ATOM windowClass = 0;            // registered at the first overlay
    bool unloading = false;          // the detach step runs: nothing may free a library
};
