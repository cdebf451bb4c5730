// Painting: a whole-frame WM_NCPAINT of one window decorated and undecorated,
// and the absolute parts that show where a paint's and a pass-through's time goes.
#include "bench.h"

#include "vorlinthook.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "locale/language_code.h"
#include "subclass/control_channel.h"
#include "core/shared_settings.h"
#include "subclass/host_watch.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"

namespace bench {

// The same window in turn undecorated and decorated, so both paint the same
// visible frame.
void PaintCost(int trials)
{
    HWND window = MakeWindow(L"Bench paint");
    // A host stands, as it does for every decorated window: each paint looks at it.
    HWND host = MakeWindow(L"Bench host");
    sharedSettings.mainWindow = host;
    Subclass(nullptr, window);
    SendOwnCaptionControl(window, CAPTION_REDRAW);  // loads the bitmaps once
    UnSubclass(window, false);
    std::vector<Sample> samples;
    std::string fault;
    for (int t = 0; t < trials; ++t) {
        Sample s;
        s.baseline = TimePer(100, [&] { SendMessageW(window, WM_NCPAINT, 1, 0); });
        Subclass(nullptr, window);
        if (!Decorated(window))
            fault = "the window was not decorated";
        s.subject = TimePer(100, [&] { SendMessageW(window, WM_NCPAINT, 1, 0); });
        UnSubclass(window, false);
        samples.push_back(s);
    }
    rows.push_back(MakeRow("paint: WM_NCPAINT decorated vs undecorated", "paint_vs_undecorated",
                           "A whole-frame WM_NCPAINT: the caption geometry (its system metrics "
                           "kept from the first paint), our regions, the default frame paint of "
                           "the rest, and the button: the face composed at the first paint, "
                           "blitted once; baseline the default frame paint of the whole frame. "
                           "Wine's frame paint dominates (parts below).",
                           samples, 1.25));
    rows.back().fault = fault;
    sharedSettings.mainWindow = nullptr;
    DestroyWindow(host);
    DestroyWindow(window);
}

namespace {

// The median of 9 runs of count calls, ns per call.
template <typename F>
double MedianOfRuns(int count, F body)
{
    // With nine runs the median is the fifth in order, so a few runs slowed by other work barely
    // move it, as they would a mean.
    std::vector<double> v;
    for (int t = 0; t < 9; ++t)
        v.push_back(TimePer(count, body));
    return Summarise(v).median;
}

// Times separately the calls that a passed-through message may cost. The window has to be
// subclassed beforehand, as Parts() does, so that FindSubclassData has a record to find.
void AddPassThroughParts(HWND window)
{
    CRITICAL_SECTION lock;
    InitializeCriticalSection(&lock);
    parts.push_back({"pass-through: IsWindow", MedianOfRuns(20000, [&] { IsWindow(window); })});
    parts.push_back({"pass-through: IsIconic", MedianOfRuns(20000, [&] { IsIconic(window); })});
    parts.push_back({"pass-through: GetWindowLongW(GWL_STYLE)",
                     MedianOfRuns(20000, [&] { GetWindowLongW(window, GWL_STYLE); })});
    parts.push_back({"pass-through: critical section entered and left", MedianOfRuns(20000, [&] {
                         EnterCriticalSection(&lock);
                         LeaveCriticalSection(&lock);
                     })});
    parts.push_back({"pass-through: FindSubclassData, 1 record",
                     MedianOfRuns(20000, [&] { FindSubclassData(window); })});
    // PlainProc is named directly rather than reached through the window, so the decorating
    // procedure does not run and only the hand-over is timed.
    parts.push_back({"pass-through: CallWindowProcW to the own procedure", MedianOfRuns(20000, [&] {
                         CallWindowProcW(PlainProc, window, PROBE_MESSAGE, 0, 0);
                     })});
    DeleteCriticalSection(&lock);
}

// Indented labels look inside an unindented part, so the figures overlap and do not add up to one
// paint. g is a reference because ComputeCaptionGeometry writes to it below; layout and at are
// worked out beforehand and serve both face paints.
void AddPaintParts(HWND window, CaptionGeometry& g)
{
    // Held for the whole function so that the face and font timings leave out the cost of getting
    // a DC, which has its own part below.
    HDC dc = GetWindowDC(window);
    const ButtonLayout layout = ButtonLayoutFor(g);
    const POINT at = {ButtonPosX(g, layout), ButtonPosY(g, layout)};
    const char* code = GetUILanguageCode();
    parts.push_back({"paint: WM_NCPAINT passed to the default procedure", MedianOfRuns(200, [&] {
                         CallWindowProcW(PlainProc, window, WM_NCPAINT, 1, 0);
                     })});
    parts.push_back({"paint: DrawButton", MedianOfRuns(200, [&] { DrawButton(window, g); })});
    parts.push_back({"paint:   the composed face, one blit (PaintComposedFace)",
                     MedianOfRuns(200, [&] { PaintComposedFace(dc, at, g, 0, code); })});
    parts.push_back({"paint:   GetWindowDC, released", MedianOfRuns(200, [&] {
                         HDC w = GetWindowDC(window);
                         ReleaseDC(window, w);
                     })});
    parts.push_back({"paint:   GetUILanguageCode", MedianOfRuns(200, [] { GetUILanguageCode(); })});
    parts.push_back({"paint: a face composed, once per face (PaintFaceDirectly)",
                     MedianOfRuns(200, [&] { PaintFaceDirectly(dc, at, g, 0, code); })});
    // A GDI object must not be deleted while it is selected into a DC, so the old font goes back
    // first. That also leaves dc as it was for the next round.
    parts.push_back({"paint:   label font created, selected, deleted", MedianOfRuns(200, [&] {
                         HFONT f = CreateLabelFont();
                         HGDIOBJ old = SelectObject(dc, f);
                         SelectObject(dc, old);
                         DeleteObject(f);
                     })});
    parts.push_back({"paint: ComputeCaptionGeometry, the metrics kept",
                     MedianOfRuns(200, [&] { ComputeCaptionGeometry(window, &g); })});
    parts.push_back({"paint:   CaptionMetricsFor, the metrics kept for the DPI",
                     MedianOfRuns(200, [&] { CaptionMetricsFor(g.dpi); })});
    parts.push_back({"paint:   ReadCaptionMetrics, from the system",
                     MedianOfRuns(200, [] { ReadCaptionMetrics(); })});
    parts.push_back({"paint:   GetSystemMetrics(SM_CYCAPTION), a server round trip",
                     MedianOfRuns(200, [] { GetSystemMetrics(SM_CYCAPTION); })});
    ReleaseDC(window, dc);
}

}  // namespace

void Parts()
{
    HWND window = MakeWindow(L"Bench parts");
    Subclass(nullptr, window);
    SendOwnCaptionControl(window, CAPTION_REDRAW);
    CaptionGeometry g;
    ComputeCaptionGeometry(window, &g);
    parts.clear();
    AddPassThroughParts(window);
    AddPaintParts(window, g);
    HWND host = MakeWindow(L"Bench parts host");
    sharedSettings.mainWindow = host;
    parts.push_back({"paint: the host looked at, standing (LookAtHost)",
                     MedianOfRuns(20000, [] { LookAtHost(); })});
    sharedSettings.mainWindow = nullptr;
    DestroyWindow(host);
    UnSubclass(window, false);
    DestroyWindow(window);
}

}  // namespace bench
