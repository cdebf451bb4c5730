// NcPaintNow: a whole-frame repaint of a window that never waits on another
// thread.
#include "core/paint_now.h"

LRESULT NcPaintNow(HWND window)
{
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
        // No RDW_UPDATENOW or RDW_ERASENOW: those would send to its thread.
        return RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE) ? 1 : 0;
    }
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(window, WM_NCPAINT, 1, 0, SMTO_ABORTIFHUNG,
                               NCPAINT_TIMEOUT_MS, &ignored);
}
