// The sample target process of the cross-process tests (peer.exe target).
// Its control window answers these queries; the decorated windows are its
// main window and a child laid over the caption's right end.
//   peer target <title> [children] [corner: in the desktop's lock-free corner]
#pragma once
#include <windows.h>
#include "core/module_hold.h"
#include "subclass/record_side.h"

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
    TARGET_FREE_LIBRARY,                // FreeLibrary until unmapped, more often than the
                                        // platform loaded it; returns times freed
    TARGET_HANG,                        // post it: the thread sleeps wParam ms
    TARGET_NEW_WINDOW,                  // creates another captioned window, returns it
    TARGET_LAST_NCPAINT,                // wParam window: wParam of its last WM_NCPAINT
    TARGET_CLEAR,                       // forget the counts
    TARGET_CREATE_OBJECTS,              // 1 if a brush and a menu can still be made
    TARGET_THREAD_WINDOW,               // a captioned window on a second thread
    TARGET_POOL_BLOCKS,                 // heap blocks of the registry's size
    TARGET_NEW_KIND,                    // wParam TargetKind: a window of that kind on the main
                                        // thread, with a child over its caption row; returns it
    TARGET_KIND_CHILD,                  // the child of the last TARGET_NEW_KIND window
    TARGET_THREAD_NEW_WINDOW,           // another captioned window on the second thread
    TARGET_WINDOW_COUNT,                // wParam window, lParam message: times it reached the
                                        // window's own procedure
    TARGET_OWN_PROC,                    // wParam window: 1 while its procedure is its own
    TARGET_SUBCLASS_ON_TOP,             // wParam window: another party subclasses it on top of
                                        // whatever it runs now
    TARGET_MAKE_WINDOW_HERE,            // (to a target window) a captioned window on its thread
    TARGET_IME,                         // main window's IME: wParam 0 close, 1 open, 2 leave;
                                        // returns its open status
    TARGET_OVERLAY_CLASS,               // 1 while the library's overlay class is registered
                                        // here (with the module seen loaded last)
    TARGET_HOOK_PASSING_NOTHING,        // wParam 1: a WH_CALLWNDPROCRET hook on the main thread
                                        // that never calls the next hook; 0: removed again
    TARGET_NEW_WINDOW_AT,               // wParam MAKEWPARAM(x, y), lParam MAKELPARAM(width,
                                        // height): a captioned window there, shown, no focus
    TARGET_GDI_OBJECTS,                 // GDI objects this process holds (gdi_count.h)
    TARGET_NEW_W10,                     // wParam: StandInAnswers | W10Variant << 8: a window
                                        // drawn and answered for as Windows 10 would; returns it
    TARGET_STANDIN_LOADED,              // 1 when dwmapi.dll here is the suite's stand-in
    TARGET_DWMAPI_FROM_OWN_FOLDER,      // 1 when a dwmapi.dll beside the program is loaded
    TARGET_FREE_ONCE,                   // one FreeLibrary, as the platform drops the hook's
                                        // module; returns 1 if it was mapped
    TARGET_MODAL_AT_CLICK,              // wParam window, lParam ModalKind: its next
                                        // WM_NCLBUTTONDOWN opens that modal loop in its own
                                        // procedure
    TARGET_MODAL_OPEN,                  // 1 while such a loop (or TARGET_MESSAGE_BOX's) is open
    TARGET_END_MODAL,                   // (to the window itself) ends the loop open on its thread
    TARGET_FOREIGN_ON_TOP,              // wParam window: 1 while the other party's procedure is
                                        // its current one
    TARGET_FOREIGN_COUNT,               // wParam window, lParam message: times it reached the
                                        // other party's procedure
    TARGET_FOREIGN_OFF,                 // wParam window: the other party restores what it saved
    TARGET_KEPT_THREAD_WINDOW,          // a captioned window on a thread of its own
    TARGET_END_KEPT_THREADS,            // those threads end without destroying their windows;
                                        // returns how many ended
    TARGET_MESSAGE_BOX,                 // post it: a message box owned by the main window
    TARGET_APARTMENT,                   // the main thread's COM apartment: what
                                        // CoInitializeEx(multithreaded) answers there (undone)
    TARGET_MEMORY_KB,                   // wParam TargetMemory: that figure of this process, in KB
    TARGET_KEYPAD_DISCARDED,            // wParam virtual key (0: any): key presses the
                                        // "keypad" hook discarded
    TARGET_DEEPEST_COMMANDS,            // the deepest the host's commands came inside one
                                        // another on any thread here (1: never nested)
    TARGET_HUNG_CHILD,                  // wParam a window of any process: a second thread makes
                                        // a child of it over its caption's right end, then
                                        // waits, answering nothing; returns the child
    TARGET_LOADER_WINDOWS,              // wParam n: a new thread makes n small captioned
                                        // windows; returns how many it made
    TARGET_LOADER_WINDOW,               // wParam i: the i-th of them
    TARGET_TIMED_UNLOAD,                // that thread held in the loader, FreeLibrary until
                                        // unmapped (as TARGET_FREE_LIBRARY); returns the
                                        // longest call's microseconds, or -1 if it stayed
    TARGET_SHARE_ENTRIES,               // wParam window: entries of ours in its system menu
    TARGET_REFUSE_OVERLAYS,             // wParam 1: the main thread's own CBT hook refuses
                                        // to create a window of the overlay class; 0: no more
};
// What TARGET_MEMORY_KB reads, as the system reports it of the process.
enum TargetMemory { MEMORY_PRIVATE, MEMORY_RESIDENT };
// Options of "peer target": "sta" or "mta" initialises COM on the main thread first.
// "keypad": the main thread's own WH_GETMESSAGE hook discards every keypad key
// (VK_NUMPAD0 to VK_DIVIDE, down and up) by turning its message into WM_NULL,
// as the hook's documentation says to, wParam left as the virtual key.

// Started with "standin", the target loads the suite's stand-in dwmapi.dll
// (standin\dwmapi.dll beside it) by full path before it makes a window. What
// each window gets answered, as the property STANDIN_PROPERTY of the window:
enum StandInAnswers {
    STANDIN_WINDOW_MANAGER = 1,  // the stand-in answers the window manager's attributes
    STANDIN_TITLE_BAR = 2,       // the window's procedure answers WM_GETTITLEBARINFOEX
};
#define STANDIN_PROPERTY L"VorlintStandIn"
#define W10_CLASS L"VorlintTargetWindows10"
#define STANDIN_FOLDER L"standin\\"
enum W10Variant {
    W10_STANDARD,    // WS_OVERLAPPEDWINDOW
    W10_MIRRORED,    // the same, WS_EX_LAYOUTRTL
    W10_CLOSE_ONLY,  // a sizable frame with the system menu, no boxes
    W10_WITH_HELP,   // a dialog frame with the system menu and WS_EX_CONTEXTHELP
    W10_TOOL,        // WS_EX_TOOLWINDOW
};
enum { W10_NARROW = 0x10000 };  // with a variant: 250 pixels wide at 96 DPI, scaled

// Longer than the library takes to drop its own reference once nothing of
// ours runs: a few of its looks at where the threads are.
enum { LIBRARY_SETTLE_WAIT_MS = 2 * MODULE_LOOK_AGAIN_MS + 2 * MODULE_LOOK_LONGEST_MS };

enum ModalKind { MODAL_MESSAGE_BOX = 1, MODAL_MENU };
#define TARGET_MODAL_TITLE L"Vorlint modal"

enum TargetKind {
    KIND_CAPTIONED,     // decoratable
    KIND_NO_CAPTION,    // popup with a border
    KIND_TOOL,          // tool window
    KIND_EMPTY_TITLE,
    KIND_HASH_TITLE,    // title begins with '#'
    KIND_PLAIN_CHILD,   // child of the main window, no caption
    KIND_MIRRORED,      // decoratable, WS_EX_LAYOUTRTL
    // Captions the application draws itself (no child over them): the frame
    // removed through WM_NCCALCSIZE, its own band and caption buttons painted
    // at the client's top right, where WM_GETTITLEBARINFOEX says they are...
    KIND_OWN_CAPTION_TELLS,
    KIND_OWN_CAPTION_SILENT,       // ...or the same, unanswered
    KIND_OWN_CLASS_SILENT,         // a known self-drawn class, the system's frame
    KIND_OWN_CLASS_TELLS,          // the same, answering with buttons in its client
    KIND_OWN_CAPTION_TELLS_MIRRORED,  // the first, WS_EX_LAYOUTRTL
};
// The own caption's band and buttons, in client pixels from its top right.
enum { OWN_BAND_HEIGHT = 32, OWN_BUTTON_WIDTH = 46, OWN_BUTTONS = 3 };
#define OWN_CAPTION_CLASS L"VorlintTargetOwnCaption"
#define KNOWN_OWN_CAPTION_CLASS L"Chrome_WidgetWin_1"
// A link and 126 records of eight pointer-sized fields (4036 bytes with 32-bit
// pointers), and the 126 records' sides after them, in one heap block.
enum { POOL_BLOCK_BYTES = sizeof(RecordPoolBlockWithSides) };

int RunTarget(int argc, wchar_t** argv);
