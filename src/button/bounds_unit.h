// The unit of the window manager's caption-button bounds, chosen from what
// the system says: where a window's pixels are not the monitor's, its title
// bar (which answers in the window's own pixels) is asked as well, and the
// unit is the one under which both put the close button in one place. Pure.
#pragma once
#include <windows.h>
#include "button/caption_buttons.h"

// Until a window of the process shows the unit: the documentation gives the
// bounds relative to the window, whose rectangle is the caller's, and says
// of the extended frame bounds alone that they are not adjusted for DPI.
enum { BOUNDS_DOCUMENTED_UNIT = BOUNDS_LOGICAL };
// How far apart two answers may put the close button and still agree: the
// rounding of a scaled rectangle, well below what a scale of 120 % moves.
enum { BOUNDS_AGREEMENT_PIXELS = 2 };

// Pure. A rectangle in physical screen pixels, window-relative in logical ones.
RECT LogicalFromPhysicalScreen(const RECT& physical, const PixelMapping& mapping);
// Pure. A window-relative rectangle in physical pixels, in logical ones.
RECT LogicalFromPhysicalRelative(const RECT& physical, const PixelMapping& mapping);

// The window's pixels are not the monitor's: the bounds could be in either.
bool PixelsDiffer(const PixelMapping& mapping);

// Whether the title bar is asked beside the window manager's bounds: only
// while the unit is undecided and the two kinds of pixel differ.
bool TitleBarAskedToo(const PixelMapping& mapping, BoundsUnit decided);

// How this window's bounds are read. With both answers, where the pixels
// differ: the unit under which the close button agrees (remembered), the
// title bar's answer where neither does; otherwise the process's unit, or
// the documented one. mirrored: the close button is the group's left end.
BoundsReading ChooseBoundsReading(const RawCaptionAnswers& raw, const PixelMapping& mapping,
                                  bool mirrored, BoundsUnit decided);
