// NcPaintNow: a whole-frame repaint of a window, bounded.
#include "core/paint_now.h"

LRESULT NcPaintNow(HWND window)
{
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(window, WM_NCPAINT, 1, 0, SMTO_ABORTIFHUNG,
                               NCPAINT_TIMEOUT_MS, &ignored);
}
