// What the caption button keeps between paints: the caption's system metrics
// as read for a DPI, and each face of the button composed in a bitmap of its
// own. Plain data; geometry.cpp and paint.cpp own the caches.
#pragma once
#include <windows.h>
#include "button/caption_buttons.h"

struct CaptionMetrics {
    int cxSize;       // SM_CXSIZE
    int cxFrame;      // SM_CXFRAME
    int cyFrame;      // SM_CYFRAME
    int cxDlgFrame;   // SM_CXDLGFRAME
    int cyDlgFrame;   // SM_CYDLGFRAME
    int cyCaption;    // SM_CYCAPTION
};

enum { METRICS_CACHE_SLOTS = 4 };  // windows of this many DPIs at once keep theirs

struct CachedMetrics {
    UINT dpi;  // 0: an empty slot
    CaptionMetrics metrics;
};

// Each read is a server round trip, so they are read once per DPI, and again
// once the system says they changed (generation moves on then).
struct CaptionMetricsCache {
    CachedMetrics slots[METRICS_CACHE_SLOTS] = {};
    int nextSlot = 0;                // replaced next when all are taken
    volatile LONG generation = 0;    // a read begun before a change is not kept
    volatile LONG inUse = 0;         // 1 while a thread looks or stores
    LONG reads = 0;                  // times the system was asked
};

// Where the system says a composed caption's buttons are: asked when the
// window changes (its overlay follows it), not at every paint or click, and
// kept in the window's record (subclass/record_side.h). A report holds for
// the window's size it was asked at (the buttons stand at the far end, which
// moves with the width), and until the system's looks change (generation).
struct CachedReport {
    HWND window;      // whose report; null: nothing kept
    SIZE size;        // the window's when asked
    LONG generation;  // CaptionReports' when asked
    CaptionButtonsReport report;
};

struct KeptReport {
    volatile LONG inUse;  // 1 while a thread looks or stores
    CachedReport kept;
};

struct CaptionReports {
    volatile LONG generation = 0;  // moves on when the system's looks change
    volatile LONG reads = 0;       // times the system was asked
};

// Where the pieces go, relative to the DC they are painted in: the fill
// stretched over the button, the left cap at its corner, the arrow end flush
// right, the label between. The ends are as wide as their bitmaps at the
// window's DPI and as high as the button.
struct ButtonPlacement {
    RECT fill;
    POINT leftCap;
    POINT arrow;
    RECT label;
    SIZE capSize;
    SIZE arrowSize;
};

// Everything a face's pixels depend on beyond the module's bitmaps and texts.
struct FaceKey {
    LONG stop;                 // 1: the stop face, 0: the start face
    const char* languageCode;  // one of the language code's constants, or null
    HINSTANCE module;          // where the bitmaps and the label come from
    UINT dpi;
    BOOL mirrored;             // composed as a mirrored window DC paints it
    ButtonPlacement placement; // relative to the button's top-left corner
};

// One face, composed: the bitmap stays selected in its own memory DC, ready
// to be blitted. dc null: nothing composed.
struct ComposedFace {
    FaceKey key;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;  // the memory DC's own, given back when it goes
};

// A face for each face and direction, so that windows of both directions
// do not compose each other's faces away.
enum { COMPOSED_FACE_SLOTS = 4 };
