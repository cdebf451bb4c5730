// The IME-off hook: closes the addressed window's IME on request and gives the
// saved status back at unload.
#include "ime/ime_hook.h"

#include <windows.h>

#include "vorlinthook.h"
#include "core/module_hold.h"
#include "core/process_state.h"
#include "core/system_library.h"

static LRESULT PassToNext(int code, WPARAM wParam, LPARAM lParam)
{
    if (processState.hook.nextHook == nullptr)
        return 0;
    return CallNextHookEx(processState.hook.nextHook, code, wParam, lParam);
}

static bool IsImeRequest(const MSG* message)
{
    return message != nullptr && message->message == IME_REQUEST_MESSAGE &&
           message->lParam == IME_REQUEST_LPARAM;
}

// Loads imm32 at most once it has yielded an entry point; a failed load is
// tried again at the next request.
static bool ResolveImeFunctions()
{
    ImeState& s = processState.ime;
    if (s.imeGetContext || s.imeGetOpenStatus || s.imeSetOpenStatus)
        return s.imeResolved;
    UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    s.imeModule = LoadSystemLibrary(L"imm32.dll");
    SetErrorMode(previousMode);
    if (s.imeModule == nullptr)
        return false;
    s.imeGetContext = (ImmGetContextFunction)(void*)GetProcAddress(s.imeModule, "ImmGetContext");
    s.imeGetOpenStatus =
        (ImmGetOpenStatusFunction)(void*)GetProcAddress(s.imeModule, "ImmGetOpenStatus");
    s.imeSetOpenStatus =
        (ImmSetOpenStatusFunction)(void*)GetProcAddress(s.imeModule, "ImmSetOpenStatus");
    // Taken contexts are released when the system offers the call.
    s.imeReleaseContext =
        (ImmReleaseContextFunction)(void*)GetProcAddress(s.imeModule, "ImmReleaseContext");
    s.imeResolved = s.imeGetContext && s.imeGetOpenStatus && s.imeSetOpenStatus;
    if (!s.imeGetContext && !s.imeGetOpenStatus && !s.imeSetOpenStatus) {
        // The next request loads again; do not pile up references meanwhile.
        FreeLibrary(s.imeModule);
        s.imeModule = nullptr;
    }
    return s.imeResolved;
}

static void ReleaseContext(HWND window, HIMC context)
{
    if (processState.ime.imeReleaseContext)
        processState.ime.imeReleaseContext(window, context);
}

static void CloseIme(HWND window)
{
    ImeState& s = processState.ime;
    HIMC context = s.imeGetContext(window);
    if (context == nullptr)
        return;
    if (s.savedImeOpenStatus == -1)
        s.savedImeOpenStatus = s.imeGetOpenStatus(context) & 0xF;
    s.imeSetOpenStatus(context, FALSE);
    ReleaseContext(window, context);
    s.imeWindow = window;
}

extern "C" LRESULT CALLBACK TalmorWindowHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    OurCall ours;
    if (code > 0)
        return 0;
    const MSG* message = (const MSG*)lParam;
    if (code < 0 || !IsImeRequest(message))
        return PassToNext(code, wParam, lParam);
    if (ResolveImeFunctions() && message->wParam == IME_OFF)
        CloseIme(message->hwnd);
    return 0;
}

// Under the loader lock: only a window of this thread gets its status back.
// Setting another thread's status goes to that thread's IME window, and the
// thread may be waiting for the lock this step holds; its IME stays closed.
void RestoreImeAtUnload()
{
    ImeState& s = processState.ime;
    const bool ownThread = s.imeWindow != nullptr &&
                           GetWindowThreadProcessId(s.imeWindow, nullptr) == GetCurrentThreadId();
    if (s.savedImeOpenStatus != -1 && s.imeResolved && ownThread) {
        HIMC context = s.imeGetContext(s.imeWindow);
        if (context) {
            s.imeSetOpenStatus(context, s.savedImeOpenStatus != 0 ? TRUE : FALSE);
            ReleaseContext(s.imeWindow, context);
        }
    }
    if (s.imeModule) {
        FreeLibrary(s.imeModule);
        s.imeModule = nullptr;
    }
}
