// Where a window's caption buttons are, as the system or the window said,
// and the answers and pixels it is made from: plain data, kept by the
// report cache and read by the geometry and the choice of the bounds' unit.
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

// The window's rectangle in the window manager's physical pixels and in this
// process's logical ones: the two differ for a process that is not aware of
// its monitor's DPI.
struct PixelMapping {
    RECT physicalWindow;
    RECT logicalWindow;
};
// What was read, each in the pixels it came in: the window manager's
// window-relative bounds in either kind (see BoundsUnit), its frame on the
// screen in physical ones, the title bar's in the window's own screen
// coordinates.
struct RawCaptionAnswers {
    bool boundsTold;
    RECT bounds;     // DWMWA_CAPTION_BUTTON_BOUNDS
    bool frameTold;
    RECT frame;      // DWMWA_EXTENDED_FRAME_BOUNDS
    bool titleBarTold;
    RECT titleBar;   // the union of the buttons WM_GETTITLEBARINFOEX shows
};
// The pixels the window manager's caption-button bounds come in, where the
// window's pixels are not the monitor's: the monitor's, to be scaled to the
// window's, or the window's own, as GetWindowRect's.
enum BoundsUnit { BOUNDS_UNDECIDED, BOUNDS_PHYSICAL, BOUNDS_LOGICAL };
// How one window's bounds are read (bounds_unit.cpp chooses).
struct BoundsReading {
    BoundsUnit unit;        // this window's bounds; never undecided
    bool titleBarInstead;   // neither unit puts the close button where the title bar does
    BoundsUnit decided;     // the process's unit from now on
};
