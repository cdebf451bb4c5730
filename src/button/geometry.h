// Where the caption button sits, which zone a click hits, where the menu opens.
// The arithmetic is pure over the window rectangle, styles, metrics and DPI;
// the HWND overloads are the thin readers that take those from the system.
// A mirrored window (WS_EX_LAYOUTRTL) is worked out in the coordinates its
// window DC paints in, and its screen points and rectangles are mirrored the
// way that DC mirrors the paint.
#pragma once
#include <windows.h>
#include "button/button_state.h"
#include "button/caption_geometry.h"

CaptionMetrics ReadCaptionMetrics();  // from the system, every time, as the thread sees them
// Which reads give a window's metrics: the thread's own (GetSystemMetrics),
// or GetSystemMetricsForDpi with the window's DPI where the system has it
// and the two DPIs differ.
enum MetricsSource { METRICS_OF_THE_THREAD, METRICS_FOR_DPI };
// Pure. threadDpi: the DPI GetSystemMetrics answers for on this thread.
MetricsSource ChooseMetricsSource(bool forDpiPresent, UINT windowDpi, UINT threadDpi);
CaptionMetrics ReadCaptionMetricsFor(UINT dpi);  // from the system, at that DPI
// The metrics for a window of dpi: read once for it and kept until
// ForgetCaptionMetrics, which the window procedure calls when the system
// says they changed.
CaptionMetrics CaptionMetricsFor(UINT dpi);
void ForgetCaptionMetrics();
// The cache's own choices: a kept entry for dpi, and where a new one goes.
bool FindCachedMetrics(const CaptionMetricsCache& cache, UINT dpi, CaptionMetrics* found);
void StoreCachedMetrics(CaptionMetricsCache& cache, UINT dpi, const CaptionMetrics& metrics);
ButtonLayout CurrentButtonLayout();  // buttonWidth, buttonHeight, buttonMargin
UINT WindowDpi(HWND window);

// A size at BASE_DPI scaled to dpi, rounded half away from zero.
LONG ScaleToDpi(LONG value, UINT dpi);
// The layout one window's button is painted and hit-tested with: the width
// as measured at measuredDpi, everything else as at BASE_DPI, all scaled to
// the window's DPI, and no taller than its caption.
ButtonLayout FitButtonLayout(const ButtonLayout& measured, UINT measuredDpi,
                             const CaptionGeometry& geometry);
ButtonLayout ButtonLayoutFor(const CaptionGeometry& geometry);  // the process's measured values
// Shown only when it fits between the caption icon and the system buttons,
// and never in a caption that the application draws itself unless it told
// where its caption buttons are;
// a hidden button is neither painted nor clicked nor kept from the system.
bool ButtonShown(const CaptionGeometry& geometry, const ButtonLayout& layout);

// exStyle only matters without a minimize or maximize box.
LONG ReservedRightWidth(DWORD style, DWORD exStyle, const CaptionMetrics& metrics);
void CaptionGeometryFrom(const RECT& windowRect, DWORD style, DWORD exStyle,
                         const CaptionMetrics& metrics, CaptionGeometry* geometry,
                         UINT dpi = BASE_DPI);

bool ComputeCaptionGeometry(HWND window, CaptionGeometry* geometry);

// Pure. The caption of a window that draws its own, given where its caption
// buttons are (window-relative, as on the screen): the band of their height,
// from the window's edge to them, so the button stands left of them (right
// of them in a mirrored window) by the rules of every caption. Bounds that
// are empty or reach past the window say nothing.
void FitToCaptionButtons(const RECT& buttons, CaptionGeometry* geometry);
// Pure. A caption the system composes, fitted by the same rule to the
// buttons it reports, between the system's icon and them and inside the
// visible frame; where nothing was reported, the classic place stays.
void FitToComposedCaption(const CaptionButtonsReport& report, CaptionGeometry* geometry);
// The caption geometry of a window whose frame the system composes: its
// report asked again when askAgain (the window changed), else as kept in
// kept (the window's record), which holds the new one; without kept, asked
// every time.
bool ComputeComposedGeometry(HWND window, CaptionGeometry* geometry, bool askAgain = false,
                             KeptReport* kept = nullptr);
// The system's looks changed: every kept report is asked again.
void ForgetCaptionButtons();
// The window is released or goes: a later window with its handle is asked anew.
void ForgetKeptReport(KeptReport& kept);
// Pure: whether a report kept holds for window at that size in that generation.
bool KeptReportHolds(const CachedReport& kept, HWND window, SIZE size, LONG generation);

LONG ButtonPosX(const CaptionGeometry& geometry, const ButtonLayout& layout);
LONG ButtonPosY(const CaptionGeometry& geometry, const ButtonLayout& layout);
RECT GetButtonRect(const CaptionGeometry& geometry, const ButtonLayout& layout);
// A rectangle in the geometry's unmirrored window coordinates, on the screen.
RECT ScreenRectOf(const CaptionGeometry& geometry, RECT rect);
// Where the button shows on the screen; empty when it is not shown.
RECT ScreenButtonRect(const CaptionGeometry& geometry, const ButtonLayout& layout);
// relative, when given, receives the point minus WindowOrigin (mirrored in a
// mirrored window). A button that is not shown has no zones.
HitZone ZoneAtPoint(const CaptionGeometry& geometry, const ButtonLayout& layout,
                    LPARAM lParam, POINT* screen = nullptr, POINT* relative = nullptr);
// Under the button's left edge; in a mirrored window under its right edge,
// with the menu's right side there (MenuAlignment).
POINT GetMenuAnchor(const CaptionGeometry& geometry, const ButtonLayout& layout,
                    LONG windowLeft, LONG windowTop);
UINT MenuAlignment(const CaptionGeometry& geometry);  // 0 or TPM_RIGHTALIGN
POINT ChildSearchPoint(const CaptionGeometry& geometry, const ButtonLayout& layout);
