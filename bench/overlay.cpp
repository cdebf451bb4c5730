// The button overlay, where the system composes the frame: a one-pixel move of
// a decorated window against the same move undecorated, and the overlay's
// paint against the frame paint of the same button. Run as bench_composed.exe
// --overlay, which tools/bench.sh has Wine run as Windows 10.
#include "bench.h"

#include "vorlinthook.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "subclass/overlay.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"

namespace bench {
namespace {

// ns per move: count moves of one pixel, there and back.
double TimeMoves(HWND window, int count)
{
    RECT at = {};
    GetWindowRect(window, &at);
    int moves = 0;
    const double ns = TimePer(count, [&] {
        SetWindowPos(window, nullptr, at.left + (++moves & 1), at.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
    SetWindowPos(window, nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return ns;
}

// Decorated as the caption hook decorates: the mode chosen, the overlay made.
bool DecorateHere(HWND window)
{
    Subclass(nullptr, window);
    SendMessageW(window, WM_NULL, CAPTION_REDRAW, 0);
    Pump();
    return Decorated(window) && OverlayOf(window) != nullptr;
}

void MoveRow(HWND window, int trials)
{
    std::vector<Sample> samples;
    std::string fault;
    for (int t = 0; t < trials; ++t) {
        Sample s;
        s.baseline = TimeMoves(window, 200);
        if (!DecorateHere(window))
            fault = "no overlay: the system did not answer that it composes frames";
        s.subject = TimeMoves(window, 200);
        UnSubclass(window, false);
        Pump();
        samples.push_back(s);
    }
    rows.push_back(MakeRow(
        "overlay: one-pixel move decorated vs undecorated", "overlay_move_vs_undecorated",
        "SetWindowPos of a window by one pixel with the overlay following it from our "
        "procedure (caption geometry, its place, one SetWindowPos of the overlay), against the "
        "same move of the window undecorated. Under Wine the overlay's own move costs about "
        "what the window's does (a top-level window moved, parts below), so the ratio stays "
        "near 2 whatever our procedure does; its part is a few percent.",
        samples, 1.5));
    rows.back().fault = fault;
}

void PaintRow(HWND window, int trials)
{
    std::string fault;
    if (!DecorateHere(window))
        fault = "no overlay: the system did not answer that it composes frames";
    HWND overlay = OverlayOf(window);
    std::vector<Sample> samples;
    for (int t = 0; t < trials && overlay; ++t) {
        Sample s;
        s.baseline = TimePer(100, [&] {
            CaptionGeometry g;
            if (ComputeCaptionGeometry(window, &g))
                DrawButton(window, g);
        });
        s.subject = TimePer(100, [&] {
            RedrawWindow(overlay, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        });
        samples.push_back(s);
    }
    rows.push_back(MakeRow("overlay: its paint vs the frame paint of the button",
                           "overlay_paint_vs_frame_paint",
                           "The overlay invalidated and painted at once (WM_PAINT, the caption "
                           "geometry, the same painter into its DC) against the frame "
                           "mode's repaint of the button (the caption geometry, DrawButton into "
                           "the window DC).",
                           samples, 0));
    rows.back().fault = fault;
    UnSubclass(window, false);
}

// Where a decorated move's time goes: the overlay's own move, which Wine
// prices as any top-level window's, and our procedure's part without it.
void AddOverlayParts(HWND window)
{
    if (!DecorateHere(window))
        return;
    HWND overlay = OverlayOf(window);
    RECT at = {};
    GetWindowRect(overlay, &at);
    int moves = 0;
    parts.push_back({"overlay: the overlay's own one-pixel move (SetWindowPos)", TimePer(200, [&] {
                         SetWindowPos(overlay, nullptr, at.left + (++moves & 1), at.top, 0, 0,
                                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                     })});
    FollowWindow(window);  // back in its place
    parts.push_back({"overlay: following the window where nothing moved",
                     TimePer(200, [&] { FollowWindow(window); })});
    UnSubclass(window, false);
    Pump();
}

}  // namespace

void OverlayCost(int trials)
{
    HWND window = MakeWindow(L"Bench overlay");
    SetForegroundWindow(window);
    Pump();
    MoveRow(window, trials);
    PaintRow(window, trials);
    AddOverlayParts(window);
    DestroyWindow(window);
}

}  // namespace bench
