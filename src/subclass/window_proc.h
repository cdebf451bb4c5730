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

// The entry gate of both procedures. Returns the window's record when the
// message is the procedure's to route. Otherwise null, with *answer what the
// procedure returns: a window that no longer exists is let go (UnSubclass), a
// window without a record gets 0, a passing-on record hands the message on
// (and gets its original back once ours is on top again), and every message
// while the share state is 0 releases the window (a top-level one with its
// caption hook), as does a message that looks at the host (host_watch.h)
// and finds it gone; that message then goes on to the window's own procedure.
// An untouched message (PassesUntouched) of a window whose record is its
// own, while the share is on, goes on at once, with nothing more read.
enum ProcedureKind { PROCEDURE_TOP_LEVEL, PROCEDURE_CHILD };
subclassData* EnterProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             ProcedureKind kind, bool untouched, LRESULT* answer);

// Shared by both procedures: a message passed on to the window's original
// procedure. Inline, as most messages take no other step of ours.
inline LRESULT PassOn(const subclassData& record, UINT message, WPARAM wParam, LPARAM lParam)
{
    return record.callProc(record.originalProc, record.window, message, wParam, lParam);
}
// The pass-through rule for a window that the procedure's lookup has just
// found to exist. No second IsWindow: nothing has run on the window's thread
// since the lookup found it, and only that thread can destroy it.
inline LRESULT PassThrough(const subclassData& record, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record.originalProc == nullptr || record.window == nullptr)
        return 0;
    return PassOn(record, message, wParam, lParam);
}

// Numbers of two window-manager messages that repaint the caption.
enum { WM_UNNAMED_00AE = 0x00AE, WM_UNNAMED_0D00 = 0x0D00 };
