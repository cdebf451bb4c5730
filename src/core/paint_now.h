// NcPaintNow: a whole-frame repaint of a window, bounded so that a hung window
// holds nobody.
#pragma once
#include <windows.h>

#include "vorlinthook.h"

enum { NCPAINT_TIMEOUT_MS = VORLINT_REPAINT_TIMEOUT_MS };

// Has the whole frame of a window repainted at once; a hung or slow window
// holds the caller up for at most NCPAINT_TIMEOUT_MS.
LRESULT NcPaintNow(HWND window);
