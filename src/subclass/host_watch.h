// Whether the host that decorated this process's windows is gone: its main
// window no longer exists, or the handle now names a window of another
// process. A host that ends without releasing (a crash, an exit) leaves no
// one to take the buttons away; each window then releases itself.
#pragma once
#include <windows.h>

// What the target knows about the host, read without a message or a wait.
struct HostFacts {
    bool seen;           // a main window was seen in the block here before
    bool inBlock;        // MainWindow(): set, and a window
    bool inBlockIsSeen;  // it is the handle seen before
    bool seenStands;     // the handle seen is a window of the process that owned it then
};
enum HostVerdict {
    HOST_NEVER_SET,  // no main window ever: kept as before, never released for it
    HOST_NEW,        // a main window not seen before: it is the host from now on
    HOST_PRESENT,
    HOST_GONE,
};
HostVerdict JudgeHost(const HostFacts& facts);

// The messages at which a window looks at its host: those that paint,
// activate, move or hit-test it, as the user's use of the window brings.
// The first look is the frame paint that ends each decoration, while the
// decorating host is in the block.
// Inline: every message asks it.
inline bool LooksAtHost(UINT message)
{
    switch (message) {
    case WM_NCPAINT:
    case WM_PAINT:
    case WM_SYNCPAINT:
    case WM_NCACTIVATE:
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE:
    case WM_NCHITTEST:
    case WM_WINDOWPOSCHANGED: return true;
    default: return false;
    }
}

// Reads the facts and judges them; a new main window is remembered.
HostVerdict LookAtHost();
