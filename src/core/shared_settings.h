// The settings block that every process of one user's session mapping the
// library sees in common.
#pragma once
#include <stddef.h>
#include <windows.h>

// The block's initial values, which a target also takes for a value that
// fails its check (core/settings_checks.h).
enum {
    DEFAULT_HOOK_MESSAGE = 0,  // not registered: no hook command is recognised
    DEFAULT_SHARE_STATE = 1,
    DEFAULT_PAUSE_ITEM_ENABLED = 1,
    DEFAULT_WINDOW_TOGGLE_DISABLED = 0,
    DEFAULT_BUTTON_MARGIN = 2,
};

struct SharedSettings {
    UINT hookMessage;           // "MSG_HOOK", registered by the first process
    HWND mainWindow;            // receives every notification
    LONG shareState;            // 0 off, 1 sharing, 2 paused
    LONG pauseItemEnabled;      // 0 or 1
    BYTE windowToggleDisabled;  // grays the per-window menu entry
    UINT captionMessage;        // never assigned: always WM_NULL
    HWND lastHookedWindow;      // window subclassed last, in any process
    LONG buttonMargin;          // gap right of the button, pixels
};
// 32 bytes with 32-bit pointers; the 64-bit library has a block of its own.
static_assert(sizeof(SharedSettings) == 16 + 4 * sizeof(HWND), "the shared block's size");

// HWND_BROADCAST and -1 (which Wine treats alike) address every top-level
// window: never a target of ours, nor the host's window.
inline bool IsBroadcastHandle(HWND window)
{
    return window == HWND_BROADCAST || window == (HWND)-1;
}

// The block with its initial values, as a fresh mapped block is made.
extern const SharedSettings initialSettings;
// The block of this process alone: what it reads until the session's block
// is mapped (core/settings_block.h), and after; test programs that link the
// library's objects use it throughout.
extern SharedSettings privateSettings;
// What the library reads: the session's block once mapped, else the private one.
extern SharedSettings* sharedSettingsView;
// Where the library's own writes go: the same block, or, in a process that
// could map it for reading only, a block that nobody reads.
extern SharedSettings* sharedSettingsWrites;
#define sharedSettings (*sharedSettingsView)

// The mapped block: the settings, then how far they were made and by which
// process (core/block_choice.h).
struct SettingsBlockLayout {
    SharedSettings settings;
    LONG state;   // BLOCK_READY once made; anything else, not yet
    DWORD maker;  // the process that claimed it, 0 while fresh
};

// Hosts and tests read the block by these offsets; handles are pointer-sized.
static_assert(offsetof(SharedSettings, hookMessage) == 0, "field order");
static_assert(offsetof(SharedSettings, mainWindow) == sizeof(HWND), "field order");
static_assert(offsetof(SharedSettings, shareState) == 2 * sizeof(HWND), "field order");
static_assert(offsetof(SharedSettings, pauseItemEnabled) == 2 * sizeof(HWND) + 4, "field order");
static_assert(offsetof(SharedSettings, windowToggleDisabled) == 2 * sizeof(HWND) + 8, "field order");
static_assert(offsetof(SharedSettings, captionMessage) == 2 * sizeof(HWND) + 12, "field order");
static_assert(offsetof(SharedSettings, lastHookedWindow) == 2 * sizeof(HWND) + 16, "field order");
static_assert(offsetof(SharedSettings, buttonMargin) == 3 * sizeof(HWND) + 16, "field order");
