// The library's private state in one process.
#pragma once
#include <windows.h>
#include "subclass/subclass_data.h"

enum ButtonBitmapSlot {
    SLOT_START_FILL, SLOT_STOP_FILL, SLOT_START_LEFT,
    SLOT_STOP_LEFT, SLOT_START_ARROW, SLOT_STOP_ARROW,
    BUTTON_BITMAP_COUNT
};

typedef HIMC (WINAPI *ImmGetContextFunction)(HWND);
typedef BOOL (WINAPI *ImmGetOpenStatusFunction)(HIMC);
typedef BOOL (WINAPI *ImmSetOpenStatusFunction)(HIMC, BOOL);
typedef BOOL (WINAPI *ImmReleaseContextFunction)(HWND, HIMC);

// Teardown order (the detach step): the IME is given its status back and
// imm32 freed first, then every recorded window procedure is put back (which
// needs the registry and its lock), then the bitmaps are deleted, the pool
// blocks freed, and the lock deleted last. Nothing may use the registry
// after that.
struct ProcessState {
    HHOOK nextHook;
    bool followActivation;
    HINSTANCE moduleInstance;
    HANDLE processHeap;
    LONG buttonWidth;
    LONG buttonHeight;
    HBITMAP buttonBitmaps[BUTTON_BITMAP_COUNT];

    // The SubclassRegistry; registryLock guards the three lists.
    subclassData* activeList;
    subclassData* freeList;
    RecordPoolBlock* poolBlocks;
    CRITICAL_SECTION registryLock;
    bool registryLockReady;  // a failed attach never initialised the lock

    HMODULE imeModule;
    ImmGetContextFunction imeGetContext;
    ImmGetOpenStatusFunction imeGetOpenStatus;
    ImmSetOpenStatusFunction imeSetOpenStatus;
    ImmReleaseContextFunction imeReleaseContext;  // optional
    bool imeResolved;
    LONG savedImeOpenStatus;
    HWND imeWindow;
};

extern ProcessState processState;

enum {
    INITIAL_BUTTON_WIDTH = 90,
    BUTTON_HEIGHT = 18,
};
