// Where the caption button sits, which zone a click hits, where the menu opens.
// The arithmetic is pure over the window rectangle, styles and metrics; the
// HWND overloads are the thin readers that take those from the system.
#pragma once
#include <windows.h>

enum { ARROW_ZONE_WIDTH = 20 };

enum HitZone { ZONE_NONE, ZONE_BUTTON, ZONE_ARROW };

struct CaptionMetrics {
    int cxSize;       // SM_CXSIZE
    int cxFrame;      // SM_CXFRAME
    int cyFrame;      // SM_CYFRAME
    int cxDlgFrame;   // SM_CXDLGFRAME
    int cyDlgFrame;   // SM_CYDLGFRAME
    int cyCaption;    // SM_CYCAPTION
};

struct CaptionGeometry {
    LONG captionWidth;
    LONG captionHeight;
    POINT WindowOrigin;  // screen coordinates
    RECT captionRect;    // window-relative
};

struct ButtonLayout {
    LONG width;
    LONG height;
    LONG margin;
};

CaptionMetrics ReadCaptionMetrics();
ButtonLayout CurrentButtonLayout();  // buttonWidth, buttonHeight, buttonMargin

// exStyle only matters without a minimize or maximize box.
LONG ReservedRightWidth(DWORD style, DWORD exStyle, const CaptionMetrics& metrics);
void CaptionGeometryFrom(const RECT& windowRect, DWORD style, DWORD exStyle,
                         const CaptionMetrics& metrics, CaptionGeometry* geometry);

bool ComputeCaptionGeometry(HWND window, CaptionGeometry* geometry);

LONG ButtonPosX(const CaptionGeometry& geometry, const ButtonLayout& layout);
LONG ButtonPosY(const CaptionGeometry& geometry, const ButtonLayout& layout);
RECT GetButtonRect(const CaptionGeometry& geometry, const ButtonLayout& layout);
// relative, when given, receives the point minus WindowOrigin.
HitZone ZoneAtPoint(const CaptionGeometry& geometry, const ButtonLayout& layout,
                    LPARAM lParam, POINT* screen = nullptr, POINT* relative = nullptr);
POINT GetMenuAnchor(const CaptionGeometry& geometry, const ButtonLayout& layout,
                    LONG windowLeft, LONG windowTop);
POINT ChildSearchPoint(const CaptionGeometry& geometry, const ButtonLayout& layout);
