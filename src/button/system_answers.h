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

// Pure. The report, in the pixels of GetWindowRect: the window manager's
// bounds first, read in the reading's unit, the title bar's where it gave
// none or the reading sets them aside. The visible frame is physical.
CaptionButtonsReport ReportFrom(const RawCaptionAnswers& raw, const PixelMapping& mapping,
                                const BoundsReading& reading);

// Pure. The union of the caption buttons WM_GETTITLEBARINFOEX names
// (minimize, maximize, help, close), leaving out those it marks as not shown;
// false when none is.
bool UnionOfTitleBarButtons(const TITLEBARINFOEX& info, RECT* buttons);

