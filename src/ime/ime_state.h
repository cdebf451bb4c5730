// The IME-off service's per-process state: imm32's functions, found at the
// first request, and the open status it saved. Part of ProcessState
// (core/process_state.h).
#pragma once
#include <windows.h>

typedef HIMC (WINAPI *ImmGetContextFunction)(HWND);
typedef BOOL (WINAPI *ImmGetOpenStatusFunction)(HIMC);
typedef BOOL (WINAPI *ImmSetOpenStatusFunction)(HIMC, BOOL);
typedef BOOL (WINAPI *ImmReleaseContextFunction)(HWND, HIMC);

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
