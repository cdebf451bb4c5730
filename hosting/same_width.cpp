// The host's half of one width: the library of that width loaded here, the
// calls into it, and the IME-off hooks installed with it.
#include "same_width.h"

#include "module_path.h"

namespace {

// GetProcAddress has one return type for every export; the step through void* lets the same
// template fill a pointer of any signature.
template <typename F> bool Resolve(HMODULE library, F* function, const char* name)
{
    *function = (F)(void*)GetProcAddress(library, name);
    return *function != nullptr;
}

// The chain stops at the first export that is missing and leaves the later pointers null, so a
// half that fails here must not be used; SameWidthLoad frees it.
bool ResolveAll(SameWidth* half)
{
    const HMODULE l = half->library;
    return Resolve(l, &half->setMainWindow, "TalmorSetMainWindow") &&
           Resolve(l, &half->setShareState, "TalmorSetGlobalScreenShareState") &&
           Resolve(l, &half->setHookWindow, "TalmorSetHookWindow") &&
           Resolve(l, &half->unHookWindow, "TalmorUnHookWindow") &&
           Resolve(l, &half->setHookHandle, "TalmorSetHookHandle") &&
           Resolve(l, &half->imeHookProc, VORLINT_IME_HOOK_PROC_NAME);
}

// An entry counts as used while its hook is set, so a cleared entry is skipped even when thread is
// 0, the answer for a window that is gone.
ImeHook* ImeHookOf(SameWidth* half, DWORD thread)
{
    for (ImeHook& entry : half->imeHooks)
        if (entry.hook && entry.thread == thread)
            return &entry;
    return nullptr;
}

// Hooks are kept per thread, not per window. A second window of the same thread gets TRUE without
// a new hook, and one removal through either window ends it for both.
BOOL SetImeHook(SameWidth* half, HWND window)
{
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread == 0)
        return FALSE;  // thread 0 would hook every thread of the desktop
    if (ImeHookOf(half, thread))
        return TRUE;
    // The slot is found before the hook is installed, so a full table refuses the request instead
    // of leaving a hook that nothing could remove later.
    ImeHook* free = nullptr;
    for (ImeHook& entry : half->imeHooks)
        if (!entry.hook && !free)
            free = &entry;
    if (!free)
        return FALSE;
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, half->imeHookProc, half->library, thread);
    if (!hook)
        return FALSE;
    half->setHookHandle(hook);
    *free = ImeHook{thread, hook};
    return TRUE;
}

BOOL RemoveImeHook(SameWidth* half, HWND window)
{
    ImeHook* entry = ImeHookOf(half, GetWindowThreadProcessId(window, nullptr));
    if (!entry)
        return FALSE;
    // The entry is cleared whatever the unhook answers, which frees the slot for another thread.
    UnhookWindowsHookEx(entry->hook);
    *entry = ImeHook{};
    return TRUE;
}

}  // namespace

// The old contents are overwritten, not released, so a loaded half must go through SameWidthFree
// first; VorlintStart does that by calling VorlintStop.
bool SameWidthLoad(SameWidth* half, const wchar_t* libraryPath)
{
    *half = SameWidth{};
    wchar_t path[MAX_PATH];
    if (libraryPath == nullptr) {
        wchar_t folder[MAX_PATH];
        ModuleFolder(nullptr, folder);
        if (!JoinPath(path, folder, L"", VORLINT_LIBRARY_FILE))
            return false;
        libraryPath = path;
    }
    half->library = LoadLibraryW(libraryPath);
    if (half->library && ResolveAll(half))
        return true;
    SameWidthFree(half);
    return false;
}

void SameWidthFree(SameWidth* half)
{
    // The hooks go before the library, since their procedure lies in it. Null entries and a null
    // library are passed over, so a half that failed to load can be freed too.
    for (ImeHook& entry : half->imeHooks)
        if (entry.hook)
            UnhookWindowsHookEx(entry.hook);
    if (half->library)
        FreeLibrary(half->library);
    *half = SameWidth{};
}

BridgeReply SameWidthExecute(SameWidth* half, const BridgeRequest& request)
{
    BridgeReply reply = {BRIDGE_DONE, 0, 0};
    const HWND window = BridgeWindow(request.window);
    switch (request.command) {
    case BRIDGE_SET_MAIN_WINDOW: half->setMainWindow(window); break;
    case BRIDGE_SET_SHARE_STATE: half->setShareState(request.value); break;
    case BRIDGE_SET_FLAGS:
        // No window: the settings are written and nothing is hooked.
        half->setHookWindow(nullptr, 0, request.windowToggleDisabled, request.pauseItemEnabled);
        break;
    case BRIDGE_SET_HOOK_WINDOW:
        reply.result = half->setHookWindow(window, request.followActivation,
                                           request.windowToggleDisabled, request.pauseItemEnabled);
        break;
    case BRIDGE_UNHOOK_WINDOW: reply.result = half->unHookWindow(window); break;
    case BRIDGE_SET_IME_HOOK: reply.result = SetImeHook(half, window); break;
    case BRIDGE_REMOVE_IME_HOOK: reply.result = RemoveImeHook(half, window); break;
    default: reply.status = BRIDGE_UNKNOWN; return reply;
    }
    reply.lastError = GetLastError();
    return reply;
}
