// Whether a window shows its button in its frame or in an overlay of its own.
// Where the system composes the frame (the desktop window manager draws the
// caption and its buttons), GDI painting into the non-client area is hidden
// beneath it or costs the window its composed look, so the button goes into a
// small window of the library's own above the caption instead.
#pragma once
#include <windows.h>
#include "button/system_answers.h"

enum ButtonMode { MODE_FRAME, MODE_OVERLAY };

// Pure. A caption the application draws itself has no frame to paint into;
// otherwise composition decides, unless the window's own rendering answers no.
ButtonMode ChooseButtonMode(const CompositionAnswers& answers);

// What the system answers for the window, and whether it draws its own caption.
CompositionAnswers ReadCompositionAnswers(HWND window);
