// The settings block that every process mapping the library sees in common.
#pragma once
#include <stddef.h>
#include <windows.h>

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
static_assert(sizeof(SharedSettings) == 32, "the shared block is 32 bytes");

// Lives in the ".shared" section, mapped once for all processes.
extern SharedSettings sharedSettings;

// Hosts and tests read the block by these offsets.
static_assert(offsetof(SharedSettings, hookMessage) == 0, "field order");
static_assert(offsetof(SharedSettings, mainWindow) == 4, "field order");
static_assert(offsetof(SharedSettings, shareState) == 8, "field order");
static_assert(offsetof(SharedSettings, pauseItemEnabled) == 12, "field order");
static_assert(offsetof(SharedSettings, windowToggleDisabled) == 16, "field order");
static_assert(offsetof(SharedSettings, captionMessage) == 20, "field order");
static_assert(offsetof(SharedSettings, lastHookedWindow) == 24, "field order");
static_assert(offsetof(SharedSettings, buttonMargin) == 28, "field order");
