// What Windows 10 reports for a composed caption, by its documented figures:
// caption buttons 46 px wide at 96 DPI, scaled with the DPI; a visible frame
// 7 px inside the window rectangle left, right and bottom (0 at the top); a
// restored caption band from 1 px to 31 px; a maximized window overhanging
// its monitor by 8 px on every side, its band SM_CYCAPTION tall below that.
// Pure, so that the stand-in window manager, the target's procedure and the
// tests that check against them give one answer. Screen coordinates.
#pragma once
#include <windows.h>

enum {
    W10_BUTTON_WIDTH = 46,
    W10_BORDER = 7,
    W10_OVERHANG = 8,
    W10_BAND_TOP = 1,
    W10_BAND_BOTTOM = 31,
};
// Indices into TITLEBARINFOEX.rgrect.
enum { W10_MINIMIZE = 2, W10_MAXIMIZE = 3, W10_HELP = 4, W10_CLOSE = 5 };

struct Windows10Caption {
    RECT frame;            // the visible frame
    RECT buttons[6];       // as TITLEBARINFOEX.rgrect: [2..5] minimize, maximize, help, close
    DWORD states[6];       // as TITLEBARINFOEX.rgstate
    RECT group;            // the shown buttons together
};

inline LONG W10Scale(LONG value, UINT dpi)
{
    return (LONG)(((LONGLONG)value * dpi + 48) / 96);
}

// A button that is not there has a place all the same, where it would stand
// left of the others, and is marked invisible: only its state says it is not shown.
inline Windows10Caption Windows10CaptionOf(const RECT& window, DWORD style, DWORD exStyle,
                                           bool maximized, UINT dpi, LONG cyCaption)
{
    Windows10Caption c = {};
    const LONG inset = W10Scale(maximized ? W10_OVERHANG : W10_BORDER, dpi);
    c.frame = RECT{window.left + inset, window.top + (maximized ? inset : 0),
                   window.right - inset, window.bottom - inset};
    const LONG top = maximized ? c.frame.top : window.top + W10Scale(W10_BAND_TOP, dpi);
    const LONG bottom = maximized ? c.frame.top + cyCaption : window.top + W10Scale(W10_BAND_BOTTOM, dpi);
    const bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    const bool shown[6] = {false, false, boxes, boxes,
                           !boxes && (exStyle & WS_EX_CONTEXTHELP) != 0,
                           (style & WS_SYSMENU) != 0};
    // From the close button outwards: close, help, maximize, minimize.
    const int order[4] = {W10_CLOSE, W10_HELP, W10_MAXIMIZE, W10_MINIMIZE};
    const bool mirrored = (exStyle & WS_EX_LAYOUTRTL) != 0;
    const LONG width = W10Scale(W10_BUTTON_WIDTH, dpi);
    int placed = 0;
    c.group = RECT{0, 0, 0, 0};
    for (int pass = 0; pass < 2; ++pass)  // the shown ones first, then the others beyond them
        for (int index : order) {
            if (shown[index] != (pass == 0))
                continue;
            const LONG inner = placed * width, outer = (placed + 1) * width;
            ++placed;
            c.buttons[index] = mirrored ? RECT{c.frame.left + inner, top, c.frame.left + outer, bottom}
                                        : RECT{c.frame.right - outer, top, c.frame.right - inner, bottom};
            c.states[index] = shown[index] ? 0 : STATE_SYSTEM_INVISIBLE;
            if (shown[index])
                UnionRect(&c.group, &c.group, &c.buttons[index]);
        }
    return c;
}
