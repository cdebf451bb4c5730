// Procedures installed in place of a decorated window's own.
#pragma once
#include <windows.h>
#include "button/system_looks.h"
#include "subclass/subclass_data.h"

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Which handler WindowProc gives a message of a window that is visible,
// captioned and not minimized. HANDLER_NONE: the pass-through rule, as for
// every message of a window in any other state, so such a message needs no
// read of the window's state.
enum WindowHandler {
    HANDLER_NONE,
    HANDLER_CLOSE_AND_DESTROY,
    HANDLER_NAIVE,
    HANDLER_SET_TEXT,
    HANDLER_MOUSE_ACTIVATE,
    HANDLER_NC_PAINT,
    HANDLER_BUTTON,
    HANDLER_FOLLOW,        // only an overlay has anything to do: it follows the window
    HANDLER_MODE_CHANGED,  // composition or the frame's rendering changed
};
WindowHandler HandlerFor(UINT message);

// ChildWindowProc's, for a visible child that is not minimized.
enum ChildHandler { CHILD_NONE, CHILD_REPAINT_PARENT, CHILD_BUTTON };
ChildHandler ChildHandlerFor(UINT message);

// Messages that nothing of the procedure's looks at in any state of the
// window, and that do not look at the host: most of what a window gets.
bool PassesUntouched(UINT message);       // WindowProc's
bool ChildPassesUntouched(UINT message);  // ChildWindowProc's

// Numbers of two window-manager messages that repaint the caption.
enum { WM_UNNAMED_00AE = 0x00AE, WM_UNNAMED_0D00 = 0x0D00 };
