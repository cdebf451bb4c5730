// The accessible button's per-process state: the library's own thread that
// serves assistive technology and the system functions it loaded; each
// window's entry stands in its record (subclass/record_side.h). Part of
// ProcessState (core/process_state.h).
#pragma once
#include <windows.h>
#include "access/button_view.h"

// Answers made and not yet taken by the thread that asked for them.
enum { MAX_UNTAKEN_ANSWERS = 8 };

class ButtonAccessible;
class TitleBarAccessible;

// The functions of ole32, oleaut32 and oleacc, loaded by the access thread at
// its first start and kept loaded: nothing of the process pays for them
// before a client asks.
struct AccessFunctions {
    // Interface pointers as void*: this header stays free of the COM headers.
    HRESULT(WINAPI* coInitializeEx)(void*, DWORD) = nullptr;
    void(WINAPI* coUninitialize)() = nullptr;
    HRESULT(WINAPI* coDisconnectObject)(void* unknown, DWORD) = nullptr;
    HRESULT(WINAPI* coLockObjectExternal)(void* unknown, BOOL lock, BOOL lastUnlockReleases) =
        nullptr;
    wchar_t*(WINAPI* sysAllocString)(const wchar_t*) = nullptr;
    LRESULT(WINAPI* lresultFromObject)(const GUID& iid, WPARAM, void* unknown) = nullptr;
    HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, const GUID& iid, void**) = nullptr;
    HRESULT(WINAPI* objectFromLresult)(LRESULT, const GUID& iid, WPARAM, void**) = nullptr;
};

// An answer to WM_GETOBJECT (a marshalled reference), from its making on the
// access thread until the asking thread takes it, or the access thread takes
// it back once that thread has given up.
struct AccessAnswer {
    volatile LONG_PTR answer = 0;  // 0: a free slot
    DWORD madeAt = 0;              // GetTickCount
};

// A window a client asked about, its objects living on the access thread;
// or one only told of so far, with no objects.
struct AccessEntry {
    HWND window = nullptr;                 // null: a free slot
    ButtonAccessible* button = nullptr;    // the button, in either mode
    TitleBarAccessible* titleBar = nullptr;  // frame mode's title bar, made at its first request
    ButtonView told = {};                  // what the last event told (the window's thread)
};

struct AccessState {
    SRWLOCK lock = SRWLOCK_INIT;           // the entries and the thread's fields; the
                                           // registry's lock is never taken under it
    HANDLE thread = nullptr;               // the running one, or the last that ran
    DWORD threadId = 0;
    HWND server = nullptr;                 // its message window; null while none runs
    HANDLE startReady = nullptr;           // set by a starting thread: access.server is final
    volatile LONG starting = 0;            // a thread started and not ready yet
    DWORD startedAt = 0;                   // when (GetTickCount); under the lock
    HANDLE leftOurCode = nullptr;          // set by the thread just before it frees its hold
    ATOM windowClass = 0;
    bool loaded = false;                   // functions below loaded
    volatile LONG watched = 0;             // some entry is in use: windows tell their changes
    volatile LONG systemChildren = -1;     // children of the system's title bar; -1 not yet known
    AccessFunctions functions;
    LONG entriesInUse = 0;                 // entries with a window; under the lock
    AccessAnswer answers[MAX_UNTAKEN_ANSWERS];
};
