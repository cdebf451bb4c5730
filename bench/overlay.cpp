// The button overlay, where the system composes the frame: a one-pixel move of
// a decorated window against the same move undecorated and against its floor
// (a plain popup moved by a bare subclass), and the overlay's
// paint against the frame paint of the same button. Run as bench_composed.exe
// --overlay, which tools/bench.sh has Wine run as Windows 10.
#include "bench.h"

#include "vorlinthook.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "subclass/overlay.h"
#include "subclass/control_channel.h"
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
    SendOwnCaptionControl(window, CAPTION_REDRAW);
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
        "same move of the window undecorated. Under Wine the overlay's own move costs as much "
        "as any owned popup's, more than the framed window's own (parts below), so the ratio "
        "stays near 2.7 whatever our procedure does; its part, one read of the window order, "
        "is a few percent.",
        samples, 1.5));
    rows.back().fault = fault;
}

// The floor any overlay pays: the window's bare subclass moves a plain popup
// of the overlay's size, styles and owner by one SetWindowPos after each of
// the window's moves, and does nothing else.
struct FloorFollower {
    HWND window = nullptr;
    HWND popup = nullptr;
    WNDPROC original = nullptr;
    POINT offset = {};  // the popup's place relative to the window
};
FloorFollower floorFollower;

LRESULT CALLBACK FollowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT answer = CallWindowProcW(floorFollower.original, window, message, wParam, lParam);
    if (message == WM_WINDOWPOSCHANGED) {
        const WINDOWPOS* pos = (const WINDOWPOS*)lParam;
        SetWindowPos(floorFollower.popup, nullptr, pos->x + floorFollower.offset.x,
                     pos->y + floorFollower.offset.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
    return answer;
}

// ns per move of the window with the floor's follower on it.
double TimeFloorMoves(HWND window, const RECT& overlayAt)
{
    RECT at = {};
    GetWindowRect(window, &at);
    floorFollower.window = window;
    floorFollower.offset = POINT{overlayAt.left - at.left, overlayAt.top - at.top};
    floorFollower.popup = CreateWindowExW(
        WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"Static", L"", WS_POPUP | WS_VISIBLE, overlayAt.left,
        overlayAt.top, overlayAt.right - overlayAt.left, overlayAt.bottom - overlayAt.top, window,
        nullptr, nullptr, nullptr);
    floorFollower.original =
        (WNDPROC)SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)FollowingProc);
    Pump();
    const double ns = TimeMoves(window, 200);
    SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)floorFollower.original);
    DestroyWindow(floorFollower.popup);
    floorFollower = FloorFollower{};
    Pump();
    return ns;
}

void FloorRow(HWND window, int trials)
{
    std::vector<Sample> samples;
    std::string fault;
    for (int t = 0; t < trials; ++t) {
        Sample s;
        if (!DecorateHere(window))
            fault = "no overlay: the system did not answer that it composes frames";
        RECT overlayAt = {};
        GetWindowRect(OverlayOf(window), &overlayAt);
        s.subject = TimeMoves(window, 200);
        UnSubclass(window, false);
        Pump();
        s.baseline = TimeFloorMoves(window, overlayAt);
        samples.push_back(s);
    }
    rows.push_back(MakeRow(
        "overlay: one-pixel move decorated vs its floor (a popup moved by a bare subclass)",
        "overlay_move_vs_floor",
        "SetWindowPos of a window by one pixel with the overlay following it from our "
        "procedure (the caption geometry, the system's answers on where the caption buttons "
        "are, the overlay's place and its one SetWindowPos), against the same move of the "
        "window when a bare subclass moves a plain popup of the overlay's size, styles and "
        "owner by one SetWindowPos: what any overlay pays.",
        samples, 1.10));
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

// ns per one-pixel move of a window, there and back, with these flags; with
// a repaint, the window's pending paint is done inside the timing too.
double TimeOwnMoves(HWND w, UINT flags, bool repaint)
{
    RECT at = {};
    GetWindowRect(w, &at);
    int moves = 0;
    const double ns = TimePer(200, [&] {
        SetWindowPos(w, nullptr, at.left + (++moves & 1), at.top, 0, 0, flags);
        if (repaint)
            UpdateWindow(w);
    });
    SetWindowPos(w, nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return ns;
}

// A popup of the overlay's size, styles and owner, but not ours: what Wine
// charges any such window for a move.
double TimePlainPopupMoves(HWND owner, const RECT& like)
{
    HWND popup = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"Static", L"",
                                 WS_POPUP | WS_VISIBLE, 300, 500, like.right - like.left,
                                 like.bottom - like.top, owner, nullptr, nullptr, nullptr);
    Pump();
    const double ns = TimeOwnMoves(popup, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false);
    DestroyWindow(popup);
    Pump();
    return ns;
}

// Where a decorated move's time goes: the overlay's own move, which Wine
// prices as any popup of its kind, and our procedure's part without it.
void AddOverlayParts(HWND window)
{
    if (!DecorateHere(window))
        return;
    HWND overlay = OverlayOf(window);
    RECT at = {};
    GetWindowRect(overlay, &at);
    const UINT move = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    parts.push_back({"overlay: the overlay's own one-pixel move (SetWindowPos)",
                     TimeOwnMoves(overlay, move, false)});
    parts.push_back({"overlay: a plain popup of its size, styles and owner, moved",
                     TimePlainPopupMoves(window, at)});
    parts.push_back({"overlay: its move with SWP_NOCOPYBITS, then its repaint",
                     TimeOwnMoves(overlay, move | SWP_NOCOPYBITS, true)});
    FollowWindow(window);  // back in its place
    parts.push_back({"overlay: following the window where nothing moved",
                     TimePer(200, [&] { FollowWindow(window); })});
    CaptionGeometry geometry;
    parts.push_back({"overlay:   of which the caption geometry, the system asked again",
                     TimePer(200, [&] { ComputeComposedGeometry(window, &geometry, true); })});
    parts.push_back({"overlay:   of which the caption geometry, as last asked",
                     TimePer(200, [&] { ComputeComposedGeometry(window, &geometry, false, KeptReportOf(window)); })});
    parts.push_back({"overlay:   of which the window order (GetWindow GW_HWNDPREV)",
                     TimePer(200, [&] { GetWindow(window, GW_HWNDPREV); })});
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
    FloorRow(window, trials);
    PaintRow(window, trials);
    AddOverlayParts(window);
    DestroyWindow(window);
}

}  // namespace bench
