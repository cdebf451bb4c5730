// Where a window's caption buttons are, as the system or the window said:
// plain data, kept by the report cache and read by the geometry.
#pragma once
#include <windows.h>

enum ButtonsSource {
    BUTTONS_NOT_TOLD,       // nothing answered: the classic place
    BUTTONS_WINDOW_MANAGER, // DWMWA_CAPTION_BUTTON_BOUNDS
    BUTTONS_TITLE_BAR,      // WM_GETTITLEBARINFOEX
};

// Where a window's caption buttons are, as the system or the window says,
// window-relative in the pixels of GetWindowRect (the buttons as on the
// screen, also in a mirrored window).
struct CaptionButtonsReport {
    ButtonsSource source;
    RECT buttons;     // the whole group
    bool frameTold;
    RECT frame;       // the visible frame, DWMWA_EXTENDED_FRAME_BOUNDS
};
