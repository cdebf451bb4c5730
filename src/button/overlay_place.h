// Where a button overlay stands and whether it shows: pure over the button's
// rectangle on the screen and how the window shows itself, so that any
// button rectangle can be given an overlay.
#pragma once
#include <windows.h>

struct WindowShowing {
    bool visible;    // WS_VISIBLE
    bool minimized;
    bool captioned;  // WS_CAPTION whole
    bool cloaked;    // DWMWA_CLOAKED, where the system answers it
};

struct OverlayPlace {
    RECT rect;   // screen coordinates
    bool shown;
};

// Shown only over a window that shows its caption and only where the button
// itself shows (an empty rectangle: it does not fit).
OverlayPlace PlaceOverlay(const RECT& buttonOnScreen, const WindowShowing& showing);
