// The button overlays' per-process state: their window class and one entry
// per overlay. Part of ProcessState (core/process_state.h).
#pragma once
#include <windows.h>

enum { MAX_OVERLAYS = 64 };  // windows of one process with a button overlay at once

// A decorated window whose button stands in an overlay window of ours.
struct OverlayEntry {
    HWND volatile window = nullptr;  // the decorated window; null: a free slot
    HWND volatile overlay = nullptr; // owned by window, on its thread
    HMODULE dwm = nullptr;           // dwmapi, held while the overlay exists
};

struct OverlayState {
    ATOM windowClass = 0;            // registered at the first overlay
    bool unloading = false;          // the detach step runs: nothing may free a library
    volatile LONG withoutOverlay = 0;  // composed windows that got no overlay, marked
    OverlayEntry entries[MAX_OVERLAYS];
};
