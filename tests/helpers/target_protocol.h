// The sample target process of the cross-process tests (peer.exe target).
// Its control window answers these queries; the decorated windows are its
// main window and a child laid over the caption's right end.
//   peer target <title> [children] [corner: in the desktop's lock-free corner]
#pragma once
#include <windows.h>

#define TARGET_CLASS L"VorlintTarget"
#define TARGET_CONTROL_CLASS L"VorlintTargetControl"
enum {
    TARGET_MAIN = WM_APP + 20,          // the main window
    TARGET_CHILD,                       // the child under the button corner
    TARGET_COUNT,                       // wParam message: times it reached main's own procedure
    TARGET_CHILD_COUNT,                 // the same for the child
    TARGET_ORIGINAL_PROCS,              // bit 0 main, 1 child, 2 second thread's window:
                                        // its own procedure installed
    TARGET_MODULE_LOADED,               // vorlinthook.dll mapped here
    TARGET_FREE_LIBRARY,                // FreeLibrary until unmapped; returns times freed
    TARGET_HANG,                        // post it: the thread sleeps wParam ms
    TARGET_NEW_WINDOW,                  // creates another captioned window, returns it
    TARGET_LAST_NCPAINT,                // wParam window: wParam of its last WM_NCPAINT
    TARGET_CLEAR,                       // forget the counts
    TARGET_CREATE_OBJECTS,              // 1 if a brush and a menu can still be made
    TARGET_THREAD_WINDOW,               // a captioned window on a second thread
    TARGET_POOL_BLOCKS,                 // heap blocks of the registry's size (4036 bytes)
};

int RunTarget(int argc, wchar_t** argv);
