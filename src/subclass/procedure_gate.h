// The entry gate that WindowProc and ChildWindowProc both open with, and the
// way both hand a message on to the window's original procedure.
#pragma once
#include <windows.h>
#include "core/settings_checks.h"
#include "subclass/registry.h"
#include "subclass/subclass_data.h"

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
// The gate's steps after the lookup (procedure_gate.cpp).
subclassData* EnterProcedureFound(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  ProcedureKind kind, subclassData* record, bool exists,
                                  LRESULT* answer);
// Inline, up to a message passed straight on: most messages take no other
// step of ours, and pay no call of ours but the original procedure's.
inline subclassData* EnterProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    ProcedureKind kind, bool untouched, LRESULT* answer)
{
    bool exists = false;
    subclassData* record = FindRecordForProcedure(window, message == WM_NCDESTROY, &exists);
    // The one read more such a message pays: the share state, since share
    // state 0 releases the window at any message.
    if (untouched && record != nullptr && record->state != RECORD_PASSING_ON && ShareState() != 0) {
        *answer = PassThrough(*record, message, wParam, lParam);
        return nullptr;
    }
    return EnterProcedureFound(window, message, wParam, lParam, kind, record, exists, answer);
}
