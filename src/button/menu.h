// The caption button's drop-down menu.
#pragma once
#include <windows.h>
#include "button/geometry.h"

enum { MENU_ITEM_INFO_SIZE = 48 };

void DrawMenu(HWND window, const CaptionGeometry& geometry);
