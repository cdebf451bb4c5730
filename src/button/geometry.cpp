#include "button/geometry.h"

#include "core/process_state.h"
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

ButtonLayout CurrentButtonLayout()
{
    ButtonLayout layout;
    layout.width = processState.button.buttonWidth;
    layout.height = processState.button.buttonHeight;
    layout.margin = sharedSettings.buttonMargin;
    return layout;
}

static bool HasMinOrMaxBox(DWORD style)
{
    return (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
}

LONG ReservedRightWidth(DWORD style, DWORD exStyle, const CaptionMetrics& metrics)
{
    const LONG b = metrics.cxSize;
    LONG r = (style & WS_THICKFRAME) ? metrics.cxFrame : metrics.cxDlgFrame;
    r += 2;
    if (style & WS_SYSMENU)
        r += b;
    if (HasMinOrMaxBox(style))
        return r + 2 * b - 2;
    if (exStyle & WS_EX_CONTEXTHELP)
        r += b;
    return r;
}

void CaptionGeometryFrom(const RECT& windowRect, DWORD style, DWORD exStyle,
                         const CaptionMetrics& metrics, CaptionGeometry* geometry)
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
}

bool ComputeCaptionGeometry(HWND window, CaptionGeometry* geometry)
{
    RECT windowRect;
    if (!GetWindowRect(window, &windowRect))
        return false;
    DWORD style = (DWORD)GetWindowLongW(window, GWL_STYLE);
    // The extended style is read only where it can matter.
    DWORD exStyle = HasMinOrMaxBox(style) ? 0 : (DWORD)GetWindowLongW(window, GWL_EXSTYLE);
    CaptionGeometryFrom(windowRect, style, exStyle, ReadCaptionMetrics(), geometry);
    return true;
}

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

HitZone ZoneAtPoint(const CaptionGeometry& g, const ButtonLayout& layout, LPARAM lParam,
                    POINT* screen, POINT* relative)
{
    const LONG x = (SHORT)LOWORD(lParam);
    const LONG y = (SHORT)HIWORD(lParam);
    const LONG rx = x - g.WindowOrigin.x;
    const LONG ry = y - g.WindowOrigin.y;
    if (screen) { screen->x = x; screen->y = y; }
    if (relative) { relative->x = rx; relative->y = ry; }
    const LONG left = ButtonPosX(g, layout);
    const LONG top = ButtonPosY(g, layout);
    const LONG arrowLeft = left + layout.width - ARROW_ZONE_WIDTH;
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
    anchor.x = windowLeft + ButtonPosX(g, layout);
    anchor.y = windowTop + g.captionRect.top + Half(g.captionHeight + layout.height) + 1;
    return anchor;
}

POINT ChildSearchPoint(const CaptionGeometry& g, const ButtonLayout& layout)
{
    POINT point = {ButtonPosX(g, layout), ButtonPosY(g, layout)};
    return point;
}
