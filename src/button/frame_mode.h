// Whether a window shows its button in its frame or in an overlay of its own.
// Where the system composes the frame (the desktop window manager draws the
// caption and its buttons), GDI painting into the non-client area is hidden
// beneath it or costs the window its composed look, so the button goes into a
// small window of the library's own above the caption instead.
#pragma once
#include <windows.h>

enum ButtonMode { MODE_FRAME, MODE_OVERLAY };

// What a window attribute query said: not answered (no such function, or the
// system does not implement the attribute), or a yes or no.
enum AttributeAnswer { ANSWER_NONE, ANSWER_NO, ANSWER_YES };

struct CompositionAnswers {
    bool dwmPresent;             // dwmapi.dll could be loaded
    AttributeAnswer composition; // DwmIsCompositionEnabled
    AttributeAnswer ncRendering; // DWMWA_NCRENDERING_ENABLED of the window
    bool ownCaption;             // the application draws its caption itself
};

// Pure. A caption the application draws itself has no frame to paint into;
// otherwise composition decides, unless the window's own rendering answers no.
ButtonMode ChooseButtonMode(const CompositionAnswers& answers);

// The thin readers. dwmapi is looked up at run time, so that the library
// loads where it is missing; each reader loads and frees it itself.
CompositionAnswers ReadCompositionAnswers(HWND window);
// DWMWA_CLOAKED where it answers; false where it does not.
bool WindowCloaked(HWND window);
// DWMWA_CAPTION_BUTTON_BOUNDS (window-relative) where it answers, with
// dwmapi as an overlay holds it loaded; false where it does not.
bool CaptionButtonBounds(HWND window, RECT* bounds);
