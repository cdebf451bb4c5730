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

// The entry gate of both procedures. Returns the window's record when the
// message is the procedure's to route. Otherwise null, with *answer what the
// procedure returns: a window that no longer exists is let go (UnSubclass), a
// window without a record gets 0, a passing-on record hands the message on
// (and gets its original back once ours is on top again), and every message
// while the share state is 0 releases the window (a top-level one with its
// caption hook), as does a message that looks at the host (host_watch.h)
// and finds it gone; that message then goes on to the window's own procedure.
enum ProcedureKind { PROCEDURE_TOP_LEVEL, PROCEDURE_CHILD };
subclassData* EnterProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             ProcedureKind kind, LRESULT* answer);

// Shared by both procedures. PassThrough is the pass-through rule for a window
// that the procedure's lookup has just found to exist.
LRESULT PassOn(const subclassData& record, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PassThrough(const subclassData& record, UINT message, WPARAM wParam, LPARAM lParam);

// Numbers of two window-manager messages that repaint the caption.
enum { WM_UNNAMED_00AE = 0x00AE, WM_UNNAMED_0D00 = 0x0D00 };
