// The width of the process that owns a window, which decides where a command
// goes.
#pragma once
#include <windows.h>

// 32 or 64: the width of the process that owns the window; 0 for no window.
// A process that cannot be asked is taken to be of the caller's width.
int WindowWidth(HWND window);
// The width of this program.
enum { OWN_WIDTH = 8 * sizeof(void*) };
