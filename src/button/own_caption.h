// Whether an application draws its caption itself: it takes the caption into
// its client area and paints its own caption buttons there, so the system's
// caption metrics say nothing about where its controls are.
#pragma once
#include <windows.h>

struct CaptionReading {
    DWORD style;          // GWL_STYLE
    LONG clientTop;       // the client area's top edge, window-relative
    LONG captionBottom;   // where the system's caption would end, window-relative
    bool iconic;          // a minimized window shows no client to measure
    bool knownClass;      // of a window class known to draw its own caption
};

// Pure. Any of: nothing above the client although the window has a caption;
// a client that reaches into the caption band (the frame taken away through
// WM_NCCALCSIZE); a class known to draw its own caption.
bool DrawsOwnCaption(const CaptionReading& reading);
// Pure. Class names compared as the system compares them, without case.
bool IsOwnCaptionClass(const wchar_t* className);
// The thin reader; the style, the window's rectangle and captionBottom are
// what the caption geometry has already read.
CaptionReading ReadCaption(HWND window, DWORD style, const RECT& windowRect, LONG captionBottom);
