// The unit of the window manager's caption-button bounds, and the window's
// pixels from the monitor's: pure.
#include "button/bounds_unit.h"

static LONG WidthOf(const RECT& r) { return r.right - r.left; }
static LONG HeightOf(const RECT& r) { return r.bottom - r.top; }

bool PixelsDiffer(const PixelMapping& m)
{
    return WidthOf(m.physicalWindow) != WidthOf(m.logicalWindow) ||
           HeightOf(m.physicalWindow) != HeightOf(m.logicalWindow);
}

bool TitleBarAskedToo(const PixelMapping& mapping, BoundsUnit decided)
{
    return decided == BOUNDS_UNDECIDED && PixelsDiffer(mapping);
}

static bool Near(LONG a, LONG b)
{
    return a - b <= BOUNDS_AGREEMENT_PIXELS && b - a <= BOUNDS_AGREEMENT_PIXELS;
}

// The close button's place, window-relative: the group's outer end and its
// band. The groups themselves may hold other buttons in either answer.
static bool CloseButtonAgrees(const RECT& a, const RECT& b, bool mirrored)
{
    return Near(mirrored ? a.left : a.right, mirrored ? b.left : b.right) && Near(a.top, b.top) &&
           Near(a.bottom, b.bottom);
}

BoundsReading ChooseBoundsReading(const RawCaptionAnswers& raw, const PixelMapping& mapping,
                                  bool mirrored, BoundsUnit decided)
{
    const BoundsUnit known = decided != BOUNDS_UNDECIDED ? decided : (BoundsUnit)BOUNDS_DOCUMENTED_UNIT;
    BoundsReading reading = {known, false, decided};
    if (!raw.boundsTold || IsRectEmpty(&raw.bounds) || !raw.titleBarTold ||
        IsRectEmpty(&raw.titleBar) || !PixelsDiffer(mapping))
        return reading;  // one answer, or one kind of pixel: nothing to tell them by
    RECT titleBar = raw.titleBar;
    OffsetRect(&titleBar, -mapping.logicalWindow.left, -mapping.logicalWindow.top);
    const bool physical =
        CloseButtonAgrees(LogicalFromPhysicalRelative(raw.bounds, mapping), titleBar, mirrored);
    const bool logical = CloseButtonAgrees(raw.bounds, titleBar, mirrored);
    if (physical == logical) {
        // Both: too small a scale to tell, read either. Neither: the title bar's.
        reading.titleBarInstead = !physical;
        return reading;
    }
    reading.unit = physical ? BOUNDS_PHYSICAL : BOUNDS_LOGICAL;
    if (decided == BOUNDS_UNDECIDED)
        reading.decided = reading.unit;
    return reading;
}

// The nearest whole pixel, halves away from zero.
static LONG ScaleRounded(LONG value, LONG to, LONG from)
{
    if (from <= 0 || to == from)
        return value;
    const LONGLONG magnitude = value < 0 ? -(LONGLONG)value : value;
    const LONG scaled = (LONG)((magnitude * to + from / 2) / from);
    return value < 0 ? -scaled : scaled;
}

RECT LogicalFromPhysicalRelative(const RECT& p, const PixelMapping& m)
{
    const LONG logicalWidth = m.logicalWindow.right - m.logicalWindow.left;
    const LONG logicalHeight = m.logicalWindow.bottom - m.logicalWindow.top;
    const LONG physicalWidth = m.physicalWindow.right - m.physicalWindow.left;
    const LONG physicalHeight = m.physicalWindow.bottom - m.physicalWindow.top;
    return RECT{ScaleRounded(p.left, logicalWidth, physicalWidth),
                ScaleRounded(p.top, logicalHeight, physicalHeight),
                ScaleRounded(p.right, logicalWidth, physicalWidth),
                ScaleRounded(p.bottom, logicalHeight, physicalHeight)};
}

RECT LogicalFromPhysicalScreen(const RECT& p, const PixelMapping& m)
{
    RECT relative = p;
    OffsetRect(&relative, -m.physicalWindow.left, -m.physicalWindow.top);
    return LogicalFromPhysicalRelative(relative, m);
}
