// The caption button in a window of the library's own, for windows whose
// frame the system composes: a small popup owned by the decorated window, on
// its thread, that never takes activation or focus, stands exactly where the
// frame would show the button, is painted by the same painter and takes the
// same clicks. The decorated window's procedure keeps it in place.
#pragma once
#include <windows.h>
#include "button/frame_mode.h"
#include "vorlinthook.h"

#define OVERLAY_CLASS_NAME VORLINT_OVERLAY_CLASS
enum {
    OVERLAY_CLOSE = WM_APP + 0x0A15,  // to an overlay: destroy yourself, on your thread
    OVERLAY_CLOSE_TIMEOUT_MS = 500,   // bound on that request from another thread
};

// Decides the window's mode again and makes it so: an overlay made, placed and
// painted, or taken away with the frame painted again. MODE_FRAME too where
// no overlay can be had.
ButtonMode ApplyButtonMode(HWND window);
HWND OverlayOf(HWND window);  // null in frame mode
// The overlay to the button's place, shown or hidden as the window shows it.
void FollowWindow(HWND window);
void RedrawOverlay(HWND window);
// From any thread: on the overlay's own at once, from another by a bounded request.
void DestroyOverlay(HWND window);
// Detach step: every overlay destroyed, then the window class removed.
void ShutdownOverlays();
