// NcPaintNow: a whole-frame repaint of a window that never waits on another
// thread.
#pragma once
#include <windows.h>

#include "vorlinthook.h"

enum { NCPAINT_TIMEOUT_MS = VORLINT_REPAINT_TIMEOUT_MS };

// A window of the calling thread has its whole frame repainted at once (the
// send is a call into its procedure, bounded all the same). Any other
// window's frame is invalidated and painted at that window's own next paint:
// its thread may be waiting on ours, and a wait here would let that thread's
// sends, the host's next command among them, in while it lasts. Nonzero when
// the frame was repainted or invalidated; 0 where the window is gone (or,
// of this thread, did not answer in time).
LRESULT NcPaintNow(HWND window);
