// Painting the caption button into a window's non-client area.
#pragma once
#include <windows.h>
#include "button/geometry.h"
#include "button/button_state.h"

enum { TEXT_BUFFER_CHARS = 128 };

struct LabelFont {
    const wchar_t* face;
    int height;
};

LabelFont SelectLabelFontFor(const char* languageCode);  // null code allowed
LabelFont SelectLabelFont();
HFONT CreateLabelFont(UINT dpi = BASE_DPI);  // the height scaled to dpi
HFONT CreateLabelFontFor(const char* languageCode, UINT dpi);

// The set and label for a record's state: 1 the stop set, anything else the start set.
struct ButtonFace {
    ButtonBitmapSlot fill, leftCap, arrow;
    UINT label;  // string id
};
ButtonFace ChooseButtonFace(LONG recordState);
// The label that fixes buttonWidth: the one with more characters, the stop label on a tie.
const wchar_t* LongerLabel(const wchar_t* startLabel, const wchar_t* stopLabel);

// Where the pieces go (ButtonPlacement), window-relative.
ButtonPlacement PlaceButton(const CaptionGeometry& geometry, const ButtonLayout& layout,
                            LONG arrowWidth, LONG capWidth);
// The geometry moved so that the button's top-left corner lies at `at`.
CaptionGeometry GeometryWithButtonAt(const CaptionGeometry& geometry, const ButtonLayout& layout,
                                     POINT at);
bool SameFace(const FaceKey& a, const FaceKey& b);
// The composed face a face of this state and direction is kept in.
int ComposedFaceSlot(LONG recordState, BOOL mirrored);

// The painters take the window's values and look nothing up. Each paints the
// whole button, as the window shows it at geometry's DPI and direction, with
// its top-left corner at `at` in dc's logical coordinates (for a window DC,
// ButtonPosX and ButtonPosY), and returns whether it painted.
// PaintComposedFace blits the face composed for these values, composing it
// first when none is kept for them; dc is a window DC or a memory DC with a
// colour bitmap selected, mirrored or not: the pixels are the window's own.
bool PaintComposedFace(HDC dc, POINT at, const CaptionGeometry& geometry, LONG recordState,
                       const char* languageCode);
// The face painted piece by piece straight into dc: what a face is composed of.
bool PaintFaceDirectly(HDC dc, POINT at, const CaptionGeometry& geometry, LONG recordState,
                       const char* languageCode);
// The window's button, composed, in the user's language.
void PaintButton(HWND window, const CaptionGeometry& geometry, LONG recordState);
// The door for a caller that holds no record: looks the window's up first.
void DrawButton(HWND window, const CaptionGeometry& geometry);

// The bitmaps loaded and the label measured at the window's DPI, so that the
// button's size is known before anything paints it (an overlay is placed
// before it paints); returns the button's window-relative rectangle.
RECT PrepareButton(HWND window, const CaptionGeometry& geometry);

// Composed faces are composed again at their next paint: the system's
// looks changed. Waits for a painter that is using them.
void ForgetComposedFaces();
void DeleteButtonBitmaps();  // detach step; the composed faces go with them
