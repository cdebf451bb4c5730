// Painting the caption button into a window's non-client area.
#pragma once
#include <windows.h>
#include "button/geometry.h"

enum { TEXT_BUFFER_CHARS = 128 };

struct LabelFont {
    const wchar_t* face;
    int height;
};

LabelFont SelectLabelFontFor(const char* languageCode);  // null code allowed
LabelFont SelectLabelFont();
HFONT CreateLabelFont();

void DrawButton(HWND window, const CaptionGeometry& geometry);
void DeleteButtonBitmaps();  // detach step
