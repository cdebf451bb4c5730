// The one reader of what the system says about a window's frame: whether it
// composes it, the window manager's attributes (frame rendering, cloaking,
// where it draws the caption buttons, the visible frame) and the caption
// buttons the window itself names. Nothing here knows where the button goes:
// the geometry is handed what is read. dwmapi is looked up at run time, so
// that the library loads where it is missing.
#pragma once
#include <windows.h>
#include "button/caption_buttons.h"

// What a window attribute query said: not answered (no such function, or the
// system does not implement the attribute), or a yes or no.
enum AttributeAnswer { ANSWER_NONE, ANSWER_NO, ANSWER_YES };

struct CompositionAnswers {
    bool dwmPresent;             // dwmapi.dll could be loaded
    AttributeAnswer composition; // DwmIsCompositionEnabled
    AttributeAnswer ncRendering; // DWMWA_NCRENDERING_ENABLED of the window
    bool ownCaption;             // the application draws its caption itself
};

// All but ownCaption, which is the caption geometry's to tell.
CompositionAnswers ReadComposition(HWND window);
// DWMWA_CLOAKED where it answers; false where it does not.
bool WindowCloaked(HWND window);

// The window manager's bounds where it answers, else the buttons
// WM_GETTITLEBARINFOEX names, asked only of a window of this thread (its
// answer is written through a pointer, which another thread might write
// after a bound had given up on it); asked as well, until the process knows
// the bounds' unit, where the window's pixels are not the monitor's.
// windowRect: the window's on the screen.
CaptionButtonsReport ReadCaptionButtons(HWND window, const RECT& windowRect);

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
// Pure. The report, in the pixels of GetWindowRect: the window manager's
// bounds first, read in the reading's unit, the title bar's where it gave
// none or the reading sets them aside. The visible frame is physical.
CaptionButtonsReport ReportFrom(const RawCaptionAnswers& raw, const PixelMapping& mapping,
                                const BoundsReading& reading);

// Pure. The union of the caption buttons WM_GETTITLEBARINFOEX names
// (minimize, maximize, help, close), leaving out those it marks as not shown;
// false when none is.
bool UnionOfTitleBarButtons(const TITLEBARINFOEX& info, RECT* buttons);

// Pure. A rectangle in physical screen pixels, window-relative in logical ones.
RECT LogicalFromPhysicalScreen(const RECT& physical, const PixelMapping& mapping);
// Pure. A window-relative rectangle in physical pixels, in logical ones.
RECT LogicalFromPhysicalRelative(const RECT& physical, const PixelMapping& mapping);
