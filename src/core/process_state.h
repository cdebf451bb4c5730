// The library's private state in one process: one part per owner. Each field
// starts at its load-time value; the attach step resets the whole state in one
// statement.
#pragma once
#include <windows.h>
#include "button/caches.h"
#include "subclass/subclass_data.h"

enum ButtonBitmapSlot {
    SLOT_START_FILL, SLOT_STOP_FILL, SLOT_START_LEFT,
    SLOT_STOP_LEFT, SLOT_START_ARROW, SLOT_STOP_ARROW,
    BUTTON_BITMAP_COUNT
};

// Sizes at BASE_DPI (100 %); a window of another DPI gets them scaled.
enum {
    BASE_DPI = 96,
    INITIAL_BUTTON_WIDTH = 90,
    BUTTON_HEIGHT = 18,
};

typedef HIMC (WINAPI *ImmGetContextFunction)(HWND);
typedef BOOL (WINAPI *ImmGetOpenStatusFunction)(HIMC);
typedef BOOL (WINAPI *ImmSetOpenStatusFunction)(HIMC, BOOL);
typedef BOOL (WINAPI *ImmReleaseContextFunction)(HWND, HIMC);

enum {
    MAX_HOOKED_THREADS = 64,  // threads of one process that keep a caption hook at once
    MAX_STRAY_HOOKS = 4,      // unproven hook handles kept beside a thread's own
};

// A trigger or command that reached the caption hook procedure.
struct HookCall {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool echoed;  // a second hook of ours handed the same call on to us
};

// One hooked thread of this process. It keeps one caption hook, shared by the
// windows decorated there by command, and removed with the last of them.
struct ThreadHook {
    volatile LONG thread = 0;                // thread id; 0: a free slot
    HHOOK hook = nullptr;                    // the thread's caption hook
    HHOOK strays[MAX_STRAY_HOOKS] = {};      // other handles that came, removed with it
    int strayCount = 0;
    int calls = 0;                           // calls being carried out on the thread
    bool passingOn = false;                  // passing is being handed down the chain
    HookCall passing = {};
    bool echoed = false;                     // passing came back through a second hook
};

// The hook procedures' part (caption hook and IME-off hook).
struct HookState {
    HHOOK nextHook = nullptr;        // handed to CallNextHookEx; this process's own
    bool followActivation = false;   // decorate windows as they are created or activated
    ThreadHook threads[MAX_HOOKED_THREADS];
};

// The library's module in this process.
struct ModuleState {
    HINSTANCE moduleInstance = nullptr;  // source of every resource
};

// The caption button's part: its size, the bitmap cache, the faces composed
// from it and the caption's metrics.
struct ButtonState {
    LONG buttonWidth = INITIAL_BUTTON_WIDTH;          // set once the label is measured
    UINT measuredDpi = BASE_DPI;                      // the DPI buttonWidth was measured at
    LONG buttonHeight = BUTTON_HEIGHT;                // the bitmaps' height; never changes
    HBITMAP buttonBitmaps[BUTTON_BITMAP_COUNT] = {};  // loaded at the first paint
    volatile LONG cacheInUse = 0;                     // 1 while a thread fills or paints with it
    ComposedFace faces[COMPOSED_FACE_SLOTS] = {};     // under cacheInUse too
    LONG composedFaces = 0;                           // faces composed so far
    CaptionMetricsCache metrics;
};

// The SubclassRegistry; registryLock guards the three lists and the index.
struct RegistryState {
    HANDLE processHeap = nullptr;          // where the pool blocks come from
    subclassData* activeList = nullptr;    // records in use, largest handle first
    subclassData* freeList = nullptr;      // records to hand out, from the front
    RecordPoolBlock* poolBlocks = nullptr; // newest first
    LiveWindow liveIndex[LIVE_INDEX_SLOTS] = {};  // beside activeList, which stays the truth
    CRITICAL_SECTION registryLock = {};    // initialised by StartRegistry
    bool registryLockReady = false;        // a failed attach never initialised the lock
};

// The IME-off service's part.
struct ImeState {
    HMODULE imeModule = nullptr;                        // imm32, loaded at the first request
    ImmGetContextFunction imeGetContext = nullptr;
    ImmGetOpenStatusFunction imeGetOpenStatus = nullptr;
    ImmSetOpenStatusFunction imeSetOpenStatus = nullptr;
    ImmReleaseContextFunction imeReleaseContext = nullptr;  // optional
    bool imeResolved = false;                           // the three above were all found
    LONG savedImeOpenStatus = -1;                       // -1: nothing saved yet
    HWND imeWindow = nullptr;                           // whose IME was closed last
};

// Teardown order (the detach step): the IME first, then the threads' caption
// hooks (so that windows of other threads can answer without our hook), then
// the recorded window procedures (which need the registry and its lock), then
// the bitmaps, and the registry's pool and lock last. Nothing may use the
// registry after that.
struct ProcessState {
    HookState hook;
    ModuleState module;
    ButtonState button;
    RegistryState registry;
    ImeState ime;
};

extern ProcessState processState;
