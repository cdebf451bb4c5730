// Caption geometry: where the button sits, which zone a point hits, where the
// menu opens; pure arithmetic and the thin readers that feed it.
#include "button/geometry.h"

#include "button/own_caption.h"
#include "button/system_answers.h"
#include "core/process_state.h"
#include "core/spin_lock.h"
#include "core/settings_checks.h"
#include "core/shared_settings.h"

// C++ division truncates toward zero, as the button centring needs.
static LONG Half(LONG value) { return value / 2; }

CaptionMetrics ReadCaptionMetrics()
{
    CaptionMetrics metrics;
    metrics.cxSize = GetSystemMetrics(SM_CXSIZE);
    metrics.cxFrame = GetSystemMetrics(SM_CXFRAME);
    metrics.cyFrame = GetSystemMetrics(SM_CYFRAME);
    metrics.cxDlgFrame = GetSystemMetrics(SM_CXDLGFRAME);
    metrics.cyDlgFrame = GetSystemMetrics(SM_CYDLGFRAME);
    metrics.cyCaption = GetSystemMetrics(SM_CYCAPTION);
    return metrics;
}

typedef int (WINAPI *MetricsForDpiFunction)(int, UINT);
typedef UINT (WINAPI *DpiForSystemFunction)(void);

// The thread's own reads serve when the per-DPI call is absent, the window's DPI is unknown (0) or
// both DPIs agree. A threadDpi of 0 matches no known window DPI, so a 120 DPI window then takes
// the per-DPI reads.
MetricsSource ChooseMetricsSource(bool forDpiPresent, UINT windowDpi, UINT threadDpi)
{
    if (!forDpiPresent || windowDpi == 0 || windowDpi == threadDpi)
        return METRICS_OF_THE_THREAD;
    return METRICS_FOR_DPI;
}

CaptionMetrics ReadCaptionMetricsFor(UINT dpi)
{
    // Looked up, not linked: user32 is loaded, and older systems lack both.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    MetricsForDpiFunction forDpi =
        user32 ? (MetricsForDpiFunction)(void*)GetProcAddress(user32, "GetSystemMetricsForDpi")
               : nullptr;
    DpiForSystemFunction systemDpi =
        user32 ? (DpiForSystemFunction)(void*)GetProcAddress(user32, "GetDpiForSystem") : nullptr;
    const UINT threadDpi = systemDpi ? systemDpi() : 0;
    // Past this test forDpi cannot be null, because its absence alone already selects the thread's
    // metrics. The calls below rely on that.
    if (ChooseMetricsSource(forDpi != nullptr, dpi, threadDpi) == METRICS_OF_THE_THREAD)
        return ReadCaptionMetrics();
    CaptionMetrics metrics;
    metrics.cxSize = forDpi(SM_CXSIZE, dpi);
    metrics.cxFrame = forDpi(SM_CXFRAME, dpi);
    metrics.cyFrame = forDpi(SM_CYFRAME, dpi);
    metrics.cxDlgFrame = forDpi(SM_CXDLGFRAME, dpi);
    metrics.cyDlgFrame = forDpi(SM_CYDLGFRAME, dpi);
    metrics.cyCaption = forDpi(SM_CYCAPTION, dpi);
    return metrics;
}

bool FindCachedMetrics(const CaptionMetricsCache& cache, UINT dpi, CaptionMetrics* found)
{
    for (const CachedMetrics& slot : cache.slots) {
        // A dpi of 0 marks an empty slot, so a lookup for 0 must fail here instead of returning
        // the zeroed metrics of an unused slot.
        if (slot.dpi != 0 && slot.dpi == dpi) {
            *found = slot.metrics;
            return true;
        }
    }
    return false;
}

void StoreCachedMetrics(CaptionMetricsCache& cache, UINT dpi, const CaptionMetrics& metrics)
{
    if (dpi == 0)
        return;
    int target = -1;
    // Slots fill from the front and are emptied all together, so no entry stands behind an empty
    // slot. The first match is therefore the entry for this DPI if there is one, and a DPI never
    // takes two slots.
    for (int i = 0; i < METRICS_CACHE_SLOTS && target < 0; ++i)
        if (cache.slots[i].dpi == dpi || cache.slots[i].dpi == 0)
            target = i;
    if (target < 0) {  // all taken by other DPIs: the oldest goes
        // Replacement goes round in slot order, whatever was used last: with 96, 120, 144 and 192
        // kept, 168 takes slot 0 from 96 and nextSlot becomes 1.
        target = cache.nextSlot;
        cache.nextSlot = (cache.nextSlot + 1) % METRICS_CACHE_SLOTS;
    }
    cache.slots[target] = CachedMetrics{dpi, metrics};
}

// Held for a few loads and stores at most, never across a read of the system.
static void TakeMetricsCache()
{
    TakeSpinLock(&processState.button.metrics.inUse);
}

static void GiveBackMetricsCache()
{
    GiveBackSpinLock(&processState.button.metrics.inUse);
}

// Looks in the cache, and on a miss reads the system with the lock released, then takes the lock
// again to store. Two threads may miss together and both read; the second store just overwrites
// the slot of the same DPI.
CaptionMetrics CaptionMetricsFor(UINT dpi)
{
    CaptionMetricsCache& cache = processState.button.metrics;
    CaptionMetrics metrics;
    TakeMetricsCache();
    const bool kept = FindCachedMetrics(cache, dpi, &metrics);
    // Taken under the same hold as the lookup, so that a ForgetCaptionMetrics running during the
    // read below shows as a different number.
    const LONG generation = cache.generation;
    GiveBackMetricsCache();
    if (kept)
        return metrics;
    metrics = ReadCaptionMetricsFor(dpi);
    TakeMetricsCache();
    ++cache.reads;
    // After a change the metrics just read may be the old ones. They still go to this caller, but
    // keeping them would serve them to later callers as well.
    if (cache.generation == generation)  // no change was announced meanwhile
        StoreCachedMetrics(cache, dpi, metrics);
    GiveBackMetricsCache();
    return metrics;
}

void ForgetCaptionMetrics()
{
    CaptionMetricsCache& cache = processState.button.metrics;
    TakeMetricsCache();
    for (CachedMetrics& slot : cache.slots)
        slot = CachedMetrics{};
    cache.nextSlot = 0;
    // Moved on in the same hold that empties the slots. Otherwise a reader that began before the
    // change could store its old metrics into the emptied cache.
    InterlockedIncrement(&cache.generation);
    GiveBackMetricsCache();
}

ButtonLayout CurrentButtonLayout()
{
    ButtonLayout layout;
    layout.width = processState.button.buttonWidth;
    layout.height = processState.button.buttonHeight;
    layout.margin = sharedSettings.buttonMargin;
    return layout;
}

typedef UINT (WINAPI *DpiForWindowFunction)(HWND);

// Asks the window first and falls back to the vertical resolution of its DC, then to BASE_DPI. The
// result is never 0, so callers can scale by it and use it as a cache key.
UINT WindowDpi(HWND window)
{
    // Looked up, not linked, so that systems without it still load the library.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    DpiForWindowFunction dpiForWindow =
        user32 ? (DpiForWindowFunction)GetProcAddress(user32, "GetDpiForWindow") : nullptr;
    UINT dpi = dpiForWindow ? dpiForWindow(window) : 0;
    if (dpi == 0) {
        if (HDC dc = GetWindowDC(window)) {
            const int fromDc = GetDeviceCaps(dc, LOGPIXELSY);
            dpi = fromDc > 0 ? (UINT)fromDc : 0;
            ReleaseDC(window, dc);
        }
    }
    return dpi ? dpi : (UINT)BASE_DPI;
}

// A DPI of 0 (not known) counts as BASE_DPI.
static LONG ScaleBetween(LONG value, UINT to, UINT from)
{
    if (to == 0)
        to = BASE_DPI;
    if (from == 0)
        from = BASE_DPI;
    if (to == from)
        return value;
    // The sign is taken off first because the division truncates toward zero; adding half the
    // divisor to a negative value would round it the wrong way.
    const LONG magnitude = value < 0 ? -value : value;
    // The product is formed in 64 bits so that it cannot overflow a LONG. For 90 from 96 to 120
    // DPI: (10800 + 48) / 96 = 113, which is 112.5 rounded up; -90 gives -113.
    const LONG scaled = (LONG)(((LONGLONG)magnitude * to + from / 2) / from);
    return value < 0 ? -scaled : scaled;
}

LONG ScaleToDpi(LONG value, UINT dpi)
{
    return ScaleBetween(value, dpi, BASE_DPI);
}

ButtonLayout FitButtonLayout(const ButtonLayout& measured, UINT measuredDpi,
                             const CaptionGeometry& g)
{
    ButtonLayout layout;
    // The width alone starts from measuredDpi: 113 measured at 120 becomes 136 at 144, while a
    // height of 18 counts as 96 DPI and becomes 27.
    layout.width = ScaleBetween(measured.width, g.dpi, measuredDpi);
    layout.height = ScaleToDpi(measured.height, g.dpi);
    // A caption height of 0 or less passes through to the layout as well; ButtonShown then refuses
    // the button.
    if (layout.height > g.captionHeight)
        layout.height = g.captionHeight;  // a short caption: the button stays inside it
    layout.margin = ScaleToDpi(measured.margin, g.dpi);
    layout.arrowZone = ScaleToDpi(ARROW_ZONE_WIDTH, g.dpi);
    return layout;
}

// The margin is checked against the window before it is scaled.
ButtonLayout ButtonLayoutFor(const CaptionGeometry& g)
{
    ButtonLayout layout = CurrentButtonLayout();
    layout.margin = ButtonMargin(g.windowWidth);
    return FitButtonLayout(layout, processState.button.measuredDpi, g);
}

bool ButtonShown(const CaptionGeometry& g, const ButtonLayout& layout)
{
    return (!g.ownCaption || g.buttonsTold) && layout.height > 0 && ButtonPosX(g, layout) >= g.iconRight;
}

static bool HasMinOrMaxBox(DWORD style)
{
    return (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
}

// Adds up what the right end of a classic caption takes. With a sizing frame of 4 and cxSize 18, a
// system menu and a minimize box give 4 + 2 + 18 + 36 - 2 = 58; with the system menu alone it is
// 24, or 42 with the help button.
LONG ReservedRightWidth(DWORD style, DWORD exStyle, const CaptionMetrics& metrics)
{
    const LONG b = metrics.cxSize;
    LONG r = (style & WS_THICKFRAME) ? metrics.cxFrame : metrics.cxDlgFrame;
    r += 2;
    if (style & WS_SYSMENU)
        r += b;
    // Either box alone reserves the width of both. The early return also leaves the help button
    // out whenever one of them is present.
    if (HasMinOrMaxBox(style))
        return r + 2 * b - 2;
    if (exStyle & WS_EX_CONTEXTHELP)
        r += b;
    return r;
}

// Fills every field from its arguments alone. A window 400 wide with a frame of 4 and 58 reserved
// gets a captionWidth of 400 - 4 - 58 = 338 and a captionRect from 4 to 342.
void CaptionGeometryFrom(const RECT& windowRect, DWORD style, DWORD exStyle,
                         const CaptionMetrics& metrics, CaptionGeometry* geometry, UINT dpi)
{
    const bool thick = (style & WS_THICKFRAME) != 0;
    const LONG fx = thick ? metrics.cxFrame : metrics.cxDlgFrame;
    const LONG fy = thick ? metrics.cyFrame : metrics.cyDlgFrame;
    geometry->WindowOrigin.x = windowRect.left;
    geometry->WindowOrigin.y = windowRect.top;
    geometry->captionWidth = (windowRect.right - windowRect.left) - fx -
                             ReservedRightWidth(style, exStyle, metrics);
    geometry->captionHeight = metrics.cyCaption - 1;
    geometry->captionRect.left = fx;
    geometry->captionRect.top = fy;
    geometry->captionRect.right = fx + geometry->captionWidth;
    geometry->captionRect.bottom = fy + geometry->captionHeight;
    geometry->windowWidth = windowRect.right - windowRect.left;
    const bool icon = (style & WS_SYSMENU) && !(exStyle & WS_EX_TOOLWINDOW);
    geometry->iconRight = fx + (icon ? metrics.cxSize : 0);
    geometry->dpi = dpi ? dpi : (UINT)BASE_DPI;
    geometry->mirrored = (exStyle & WS_EX_LAYOUTRTL) ? TRUE : FALSE;
    // Both flags start cleared and are set by later steps. FitToComposedCaption reads buttonsTold
    // to learn whether the reported bounds were accepted, so a value left from an earlier use
    // would mislead it.
    geometry->ownCaption = FALSE;
    geometry->buttonsTold = FALSE;
}

// Hands the window rectangle back so that the caller judges a kept report by the same rectangle
// the geometry was made from. On failure the geometry is left unfilled.
static bool ComputeCaptionGeometryAt(HWND window, CaptionGeometry* geometry, RECT& windowRect)
{
    if (!GetWindowRect(window, &windowRect))
        return false;
    DWORD style = (DWORD)GetWindowLongW(window, GWL_STYLE);
    DWORD exStyle = (DWORD)GetWindowLongW(window, GWL_EXSTYLE);
    const UINT dpi = WindowDpi(window);
    CaptionGeometryFrom(windowRect, style, exStyle, CaptionMetricsFor(dpi), geometry, dpi);
    // Must follow CaptionGeometryFrom, which clears ownCaption and supplies the caption's bottom
    // edge that ReadCaption is given.
    geometry->ownCaption =
        DrawsOwnCaption(ReadCaption(window, style, windowRect, geometry->captionRect.bottom));
    if (geometry->ownCaption) {
        const CaptionButtonsReport report = ReadCaptionButtons(window, windowRect);
        if (report.source != BUTTONS_NOT_TOLD)
            FitToCaptionButtons(report.buttons, geometry);
    }
    return true;
}

bool ComputeCaptionGeometry(HWND window, CaptionGeometry* geometry)
{
    RECT windowRect;
    return ComputeCaptionGeometryAt(window, geometry, windowRect);
}

void FitToCaptionButtons(const RECT& buttons, CaptionGeometry* g)
{
    // Bounds refused here leave the geometry as it was, with buttonsTold unset, so the classic
    // place stands.
    if (IsRectEmpty(&buttons) || buttons.left < 0 || buttons.right > g->windowWidth ||
        buttons.top < 0)
        return;
    // Worked out where a mirrored window's DC paints: from its right edge.
    const LONG end = g->mirrored ? g->windowWidth - buttons.right : buttons.left;
    // In a window 800 wide, buttons from 660 to 800 give an end of 660; mirrored, the same group
    // is reported from 0 to 140 and 800 - 140 gives 660 again.
    g->captionRect = RECT{0, buttons.top, end, buttons.bottom};
    g->captionWidth = end;
    g->captionHeight = buttons.bottom - buttons.top;
    g->iconRight = 0;  // no icon of the system's in such a caption
    g->buttonsTold = TRUE;
}

void FitToComposedCaption(const CaptionButtonsReport& report, CaptionGeometry* g)
{
    if (report.source == BUTTONS_NOT_TOLD)
        return;
    // Saved first because FitToCaptionButtons sets iconRight to 0.
    const LONG iconRight = g->iconRight;
    FitToCaptionButtons(report.buttons, g);
    if (!g->buttonsTold)
        return;
    // The system's icon stays where it draws it, and the visible frame
    // begins where it begins.
    LONG start = iconRight;
    if (report.frameTold) {
        // The frame's start in paint coordinates, which for a mirrored window is the distance from
        // its right edge. It counts only when it lies further in: an iconRight of 4 with a frame
        // from 7 becomes 7, while 22 stays.
        const LONG frameStart =
            g->mirrored ? g->windowWidth - report.frame.right : report.frame.left;
        if (frameStart > start)
            start = frameStart;
    }
    g->iconRight = start;
}

// The window's position is not compared, because a report is window-relative and survives a move;
// a change of size or generation ends it.
bool KeptReportHolds(const CachedReport& kept, HWND window, SIZE size, LONG generation)
{
    return kept.window != nullptr && kept.window == window && kept.size.cx == size.cx &&
           kept.size.cy == size.cy && kept.generation == generation;
}

bool ComputeComposedGeometry(HWND window, CaptionGeometry* geometry, bool askAgain,
                             KeptReport* kept)
{
    RECT windowRect;
    if (!ComputeCaptionGeometryAt(window, geometry, windowRect))
        return false;
    if (geometry->ownCaption)
        return true;  // fitted to what the window names
    CaptionReports& reports = processState.button.reports;
    CaptionButtonsReport report = {BUTTONS_NOT_TOLD, {0, 0, 0, 0}, false, {0, 0, 0, 0}};
    const SIZE size = {windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
    // Read before the system is asked. If ForgetCaptionButtons runs meanwhile, the report is
    // stored under the old number and the next lookup rejects it.
    const LONG generation = reports.generation;
    bool held = false;
    if (kept && !askAgain) {
        TakeSpinLock(&kept->inUse);
        held = KeptReportHolds(kept->kept, window, size, generation);
        if (held)
            report = kept->kept.report;
        GiveBackSpinLock(&kept->inUse);
    }
    // The system's answers mean nothing while the window is minimized or hidden.
    if (!held && IsWindowVisible(window) && !IsIconic(window)) {
        // Asked without holding the record's lock, which covers only the copying. When this step
        // is skipped and nothing was held, the report stays "not told", the classic place is used
        // and nothing is stored.
        report = ReadCaptionButtons(window, windowRect);
        InterlockedIncrement(&reports.reads);
        if (kept) {
            TakeSpinLock(&kept->inUse);
            kept->kept = CachedReport{window, size, generation, report};
            GiveBackSpinLock(&kept->inUse);
        }
    }
    FitToComposedCaption(report, geometry);
    return true;
}

void ForgetCaptionButtons()
{
    // Kept reports need no visit: each carries the generation it was asked in and stops matching
    // once this one moves on.
    InterlockedIncrement(&processState.button.reports.generation);
}

void ForgetKeptReport(KeptReport& kept)
{
    TakeSpinLock(&kept.inUse);
    kept.kept = CachedReport{};
    GiveBackSpinLock(&kept.inUse);
}

// Measured back from the caption's right end: a captionRect from 4 to 342 with a margin of 5 and a
// width of 90 puts the button at 247.
LONG ButtonPosX(const CaptionGeometry& g, const ButtonLayout& layout)
{
    return g.captionRect.left + g.captionWidth - layout.margin - layout.width;
}

LONG ButtonPosY(const CaptionGeometry& g, const ButtonLayout& layout)
{
    return g.captionRect.top + Half(g.captionHeight - layout.height);
}

RECT GetButtonRect(const CaptionGeometry& g, const ButtonLayout& layout)
{
    RECT rect;
    rect.left = ButtonPosX(g, layout);
    rect.top = ButtonPosY(g, layout);
    rect.right = rect.left + layout.width;
    rect.bottom = rect.top + layout.height;
    return rect;
}

RECT ScreenRectOf(const CaptionGeometry& g, RECT rect)
{
    if (g.mirrored) {
        // Mirroring swaps the edges, so the new left comes from the old right and is held aside
        // until the old left has been used. In a window 400 wide, 247 to 337 becomes 63 to 153.
        const LONG left = g.windowWidth - rect.right;
        rect.right = g.windowWidth - rect.left;
        rect.left = left;
    }
    OffsetRect(&rect, g.WindowOrigin.x, g.WindowOrigin.y);
    return rect;
}

RECT ScreenButtonRect(const CaptionGeometry& g, const ButtonLayout& layout)
{
    if (!ButtonShown(g, layout))
        return RECT{0, 0, 0, 0};
    return ScreenRectOf(g, GetButtonRect(g, layout));
}

HitZone ZoneAtPoint(const CaptionGeometry& g, const ButtonLayout& layout, LPARAM lParam,
                    POINT* screen, POINT* relative)
{
    // Each half is read as signed, since screen coordinates are negative on a monitor left of or
    // above the primary one: 0xFFF6 means -10, not 65526.
    const LONG x = (SHORT)LOWORD(lParam);
    const LONG y = (SHORT)HIWORD(lParam);
    LONG rx = x - g.WindowOrigin.x;
    const LONG ry = y - g.WindowOrigin.y;
    // Pixels mirror with a further 1 taken off, unlike edges in ScreenRectOf: at width 400, pixel
    // 63 becomes 336, the last one inside a button from 247 to 337.
    if (g.mirrored)
        rx = g.windowWidth - 1 - rx;
    // Both points are filled in before any early return, so callers get them for ZONE_NONE too.
    if (screen) { screen->x = x; screen->y = y; }
    if (relative) { relative->x = rx; relative->y = ry; }
    if (!ButtonShown(g, layout))
        return ZONE_NONE;
    const LONG left = ButtonPosX(g, layout);
    const LONG top = ButtonPosY(g, layout);
    // With left at 247, a width of 90 and an arrow zone of 20, pixels 247 to 316 are the button
    // and 317 to 336 the arrow; right and bottom edges are exclusive.
    const LONG arrowLeft = left + layout.width - layout.arrowZone;
    if (ry < top || ry >= top + layout.height)
        return ZONE_NONE;
    if (rx >= left && rx < arrowLeft)
        return ZONE_BUTTON;
    if (rx >= arrowLeft && rx < left + layout.width)
        return ZONE_ARROW;
    return ZONE_NONE;
}

POINT GetMenuAnchor(const CaptionGeometry& g, const ButtonLayout& layout,
                    LONG windowLeft, LONG windowTop)
{
    POINT anchor;
    anchor.x = g.mirrored ? windowLeft + g.windowWidth - ButtonPosX(g, layout)
                          : windowLeft + ButtonPosX(g, layout);
    // One pixel below the button: with the caption's top at 4, its height 22 and a button height
    // of 18, this is 4 + 20 + 1 = 25, where the button's bottom edge is 24.
    anchor.y = windowTop + g.captionRect.top + Half(g.captionHeight + layout.height) + 1;
    return anchor;
}

UINT MenuAlignment(const CaptionGeometry& g)
{
    return g.mirrored ? TPM_RIGHTALIGN : 0;
}

// The button's top-left corner in the geometry's own coordinates, not mirrored for the screen and
// given even when ButtonShown would refuse the button.
POINT ChildSearchPoint(const CaptionGeometry& g, const ButtonLayout& layout)
{
    POINT point = {ButtonPosX(g, layout), ButtonPosY(g, layout)};
    return point;
}
