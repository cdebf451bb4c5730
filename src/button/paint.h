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

// The set and label for a record's state: 1 the stop set, anything else the start set.
struct ButtonFace {
    ButtonBitmapSlot fill, leftCap, arrow;
    UINT label;  // string id
};
ButtonFace ChooseButtonFace(LONG recordState);
// The label that fixes buttonWidth: the one with more characters, the stop label on a tie.
const wchar_t* LongerLabel(const wchar_t* startLabel, const wchar_t* stopLabel);

// Where the pieces go, window-relative: the fill stretched over the button,
// the left cap at its corner, the arrow end flush right, the label between.
// The ends are as wide as their bitmaps at the window's DPI and as high as
// the button.
struct ButtonPlacement {
    RECT fill;
    POINT leftCap;
    POINT arrow;
    RECT label;
    SIZE capSize;
    SIZE arrowSize;
};
ButtonPlacement PlaceButton(const CaptionGeometry& geometry, const ButtonLayout& layout,
                            LONG arrowWidth, LONG capWidth);

void DrawButton(HWND window, const CaptionGeometry& geometry);
void DeleteButtonBitmaps();  // detach step
