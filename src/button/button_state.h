// The caption button's per-process state: its measured size, the cache of its
// six bitmaps, the faces composed from them and the caption's metrics. Part of
// ProcessState (core/process_state.h).
#pragma once
#include <windows.h>
#include "button/caches.h"

enum ButtonBitmapSlot {
    SLOT_START_FILL, SLOT_STOP_FILL, SLOT_START_LEFT,
    SLOT_STOP_LEFT, SLOT_START_ARROW, SLOT_STOP_ARROW,
    BUTTON_BITMAP_COUNT
};

// Sizes at BASE_DPI (100 %); a window of another DPI gets them scaled.
enum {
    BASE_DPI = 96,
    INITIAL_BUTTON_WIDTH = 90,
    BUTTON_HEIGHT = 18,
};

struct ButtonState {
    LONG buttonWidth = INITIAL_BUTTON_WIDTH;          // set once the label is measured
    UINT measuredDpi = BASE_DPI;                      // the DPI buttonWidth was measured at
    LONG buttonHeight = BUTTON_HEIGHT;                // the bitmaps' height; never changes
    HBITMAP buttonBitmaps[BUTTON_BITMAP_COUNT] = {};  // loaded at the first paint
    volatile LONG cacheInUse = 0;                     // 1 while a thread fills or paints with it
    ComposedFace faces[COMPOSED_FACE_SLOTS] = {};     // under cacheInUse too
    LONG composedFaces = 0;                           // faces composed so far
    CaptionMetricsCache metrics;
    CaptionReports reports;
    HMODULE windowManager = nullptr;  // dwmapi.dll from the system folder, kept once loaded
    volatile LONG boundsUnit = BOUNDS_UNDECIDED;  // of the caption-button bounds, once a window showed it
};
