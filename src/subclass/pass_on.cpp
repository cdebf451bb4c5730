// Passing a message on to the window's original procedure.
#include "subclass/window_proc.h"

LRESULT PassOn(const subclassData& record, UINT message, WPARAM wParam, LPARAM lParam)
{
    return record.callProc(record.originalProc, record.window, message, wParam, lParam);
}

// No second IsWindow: nothing has run on the window's thread since the lookup
// found it, and only that thread can destroy it.
LRESULT PassThrough(const subclassData& record, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record.originalProc == nullptr || record.window == nullptr)
        return 0;
    return PassOn(record, message, wParam, lParam);
}
