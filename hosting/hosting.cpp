// The host's one way to windows of either width: windows of this program's
// width through the library loaded here, the others through the bridge.
#include "vorlinthosting.h"

#include "vorlinthook.h"
#include "bridge_client.h"
#include "subclass/hook_commands.h"
#include "target_width.h"

namespace {

#ifdef _WIN64
const wchar_t BRIDGE_FILE[] = L"vorlintbridge32.exe";
const wchar_t BRIDGE_FOLDER[] = L"x86\\";
#else
const wchar_t BRIDGE_FILE[] = L"vorlintbridge64.exe";
const wchar_t BRIDGE_FOLDER[] = L"x64\\";
#endif

// The bridge answers a command within the sends it makes to the target, each
// bounded as in the library, plus the time of the pipe itself.
enum {
    SETTINGS_REPLY_MS = 2 * BRIDGE_IO_TIMEOUT_MS,
    SET_HOOK_REPLY_MS = HOST_SEND_TIMEOUT_MS + SETTINGS_REPLY_MS,
    UNHOOK_REPLY_MS = 3 * HOST_SEND_TIMEOUT_MS + SETTINGS_REPLY_MS,
};

enum { MAX_IME_HOOKS = 256 };
struct ImeHook {
    DWORD thread;
    HHOOK hook;
};

struct Hosting {
    HMODULE library;
    TalmorSetMainWindowFn setMainWindow;
    TalmorSetGlobalScreenShareStateFn setShareState;
    TalmorSetHookWindowFn setHookWindow;
    TalmorUnHookWindowFn unHookWindow;
    TalmorSetHookHandleFn setHookHandle;
    HOOKPROC imeHookProc;
    wchar_t bridgePath[MAX_PATH];

    // The settings, one set for both widths; a new bridge is given them first.
    HWND mainWindow;
    int shareState;
    bool flagsSet;
    BYTE windowToggleDisabled;
    BYTE pauseItemEnabled;

    ImeHook imeHooks[MAX_IME_HOOKS];  // on threads of this width
    BridgeClient bridge;
};

Hosting hosting;

bool OtherWidth(HWND window)
{
    const int width = WindowWidth(window);
    return width != 0 && width != OWN_WIDTH;
}

BridgeRequest Request(BridgeCommand command, HWND window)
{
    BridgeRequest request = {};
    request.command = command;
    request.window = BridgeWindowValue(window);
    request.windowToggleDisabled = hosting.windowToggleDisabled;
    request.pauseItemEnabled = hosting.pauseItemEnabled;
    return request;
}

LRESULT Ask(const BridgeRequest& request, DWORD timeoutMs)
{
    BridgeReply reply = {};
    if (!BridgeCall(&hosting.bridge, request, timeoutMs, &reply) || reply.status != BRIDGE_DONE)
        return 0;
    return (LRESULT)reply.result;
}

void AskSettings(BridgeCommand command, HWND window, int value)
{
    BridgeRequest request = Request(command, window);
    request.value = value;
    Ask(request, SETTINGS_REPLY_MS);
}

// Starts the bridge at first need; a bridge's block starts from the
// library's initial values, so it is given the settings first.
bool EnsureBridge()
{
    if (BridgeRunning(hosting.bridge))
        return true;
    if (hosting.bridgePath[0] == 0 || !BridgeStart(&hosting.bridge, hosting.bridgePath))
        return false;
    AskSettings(BRIDGE_SET_MAIN_WINDOW, hosting.mainWindow, 0);
    if (hosting.flagsSet)
        AskSettings(BRIDGE_SET_FLAGS, nullptr, 0);
    AskSettings(BRIDGE_SET_SHARE_STATE, nullptr, hosting.shareState);
    return true;
}

bool Exists(const wchar_t* path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// folder + name into out; false when it does not fit.
bool Join(wchar_t* out, const wchar_t* folder, const wchar_t* subfolder, const wchar_t* name)
{
    const int n = lstrlenW(folder), s = lstrlenW(subfolder), f = lstrlenW(name);
    if (n + s + f >= MAX_PATH)
        return false;
    lstrcpyW(out, folder);
    lstrcpyW(out + n, subfolder);
    lstrcpyW(out + n + s, name);
    return true;
}

// The folder of a module's file, with its trailing separator.
void ModuleFolder(HMODULE module, wchar_t* folder)
{
    DWORD n = GetModuleFileNameW(module, folder, MAX_PATH);
    if (n >= MAX_PATH)
        n = 0;
    folder[n] = 0;
    while (n > 0 && folder[n - 1] != L'\\' && folder[n - 1] != L'/')
        folder[--n] = 0;
}

void FindBridge(const wchar_t* bridgePath)
{
    hosting.bridgePath[0] = 0;
    if (bridgePath) {
        if (lstrlenW(bridgePath) < MAX_PATH)
            lstrcpyW(hosting.bridgePath, bridgePath);
        return;
    }
    wchar_t folder[MAX_PATH], candidate[MAX_PATH];
    ModuleFolder(hosting.library, folder);
    if ((Join(candidate, folder, L"", BRIDGE_FILE) && Exists(candidate)) ||
        (Join(candidate, folder, BRIDGE_FOLDER, BRIDGE_FILE) && Exists(candidate)))
        lstrcpyW(hosting.bridgePath, candidate);
}

template <typename F> bool Resolve(F* function, const char* name)
{
    *function = (F)(void*)GetProcAddress(hosting.library, name);
    return *function != nullptr;
}

ImeHook* ImeHookOf(DWORD thread)
{
    for (ImeHook& entry : hosting.imeHooks)
        if (entry.hook && entry.thread == thread)
            return &entry;
    return nullptr;
}

BOOL SetOwnImeHook(HWND window)
{
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread == 0)
        return FALSE;  // thread 0 would hook every thread of the desktop
    if (ImeHookOf(thread))
        return TRUE;
    for (ImeHook& entry : hosting.imeHooks) {
        if (entry.hook)
            continue;
        HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, hosting.imeHookProc, hosting.library, thread);
        if (!hook)
            return FALSE;
        hosting.setHookHandle(hook);
        entry = ImeHook{thread, hook};
        return TRUE;
    }
    return FALSE;
}

}  // namespace

extern "C" BOOL VorlintStart(const wchar_t* libraryPath, const wchar_t* bridgePath)
{
    VorlintStop();
    wchar_t path[MAX_PATH];
    if (libraryPath == nullptr) {
        wchar_t folder[MAX_PATH];
        ModuleFolder(nullptr, folder);
        if (!Join(path, folder, L"", VORLINT_LIBRARY_FILE))
            return FALSE;
        libraryPath = path;
    }
    hosting.library = LoadLibraryW(libraryPath);
    if (hosting.library == nullptr)
        return FALSE;
    if (!Resolve(&hosting.setMainWindow, "TalmorSetMainWindow") ||
        !Resolve(&hosting.setShareState, "TalmorSetGlobalScreenShareState") ||
        !Resolve(&hosting.setHookWindow, "TalmorSetHookWindow") ||
        !Resolve(&hosting.unHookWindow, "TalmorUnHookWindow") ||
        !Resolve(&hosting.setHookHandle, "TalmorSetHookHandle") ||
        !Resolve(&hosting.imeHookProc, VORLINT_IME_HOOK_PROC_NAME)) {
        VorlintStop();
        return FALSE;
    }
    hosting.shareState = SHARE_STATE_SHARING;  // the block's initial value
    hosting.pauseItemEnabled = 1;
    FindBridge(bridgePath);
    return TRUE;
}

extern "C" void VorlintStop(void)
{
    BridgeStop(&hosting.bridge);
    for (ImeHook& entry : hosting.imeHooks)
        if (entry.hook)
            UnhookWindowsHookEx(entry.hook);
    if (hosting.library)
        FreeLibrary(hosting.library);
    hosting = Hosting{};
}

extern "C" void VorlintSetMainWindow(HWND window)
{
    if (!hosting.library)
        return;
    hosting.mainWindow = window;
    hosting.setMainWindow(window);
    if (BridgeRunning(hosting.bridge))
        AskSettings(BRIDGE_SET_MAIN_WINDOW, window, 0);
}

extern "C" void VorlintSetGlobalScreenShareState(int state)
{
    if (!hosting.library)
        return;
    hosting.shareState = state;
    hosting.setShareState(state);
    if (BridgeRunning(hosting.bridge))
        AskSettings(BRIDGE_SET_SHARE_STATE, nullptr, state);
}

extern "C" LRESULT VorlintSetHookWindow(HWND window, BYTE followActivation,
                                        BYTE windowToggleDisabled, BYTE pauseItemEnabled)
{
    if (!hosting.library)
        return 0;
    // A hook command writes share state 1 and the flags for every window.
    hosting.shareState = SHARE_STATE_SHARING;
    hosting.flagsSet = true;
    hosting.windowToggleDisabled = windowToggleDisabled;
    hosting.pauseItemEnabled = pauseItemEnabled ? 1 : 0;
    if (OtherWidth(window)) {
        // No window: the settings are written here and nothing is hooked.
        hosting.setHookWindow(nullptr, 0, windowToggleDisabled, pauseItemEnabled);
        if (!EnsureBridge())
            return 0;
        BridgeRequest request = Request(BRIDGE_SET_HOOK_WINDOW, window);
        request.followActivation = followActivation;
        return Ask(request, SET_HOOK_REPLY_MS);
    }
    LRESULT answer =
        hosting.setHookWindow(window, followActivation, windowToggleDisabled, pauseItemEnabled);
    if (BridgeRunning(hosting.bridge))
        AskSettings(BRIDGE_SET_FLAGS, nullptr, 0);
    return answer;
}

extern "C" LRESULT VorlintUnHookWindow(HWND window)
{
    if (!hosting.library)
        return 0;
    if (!OtherWidth(window))
        return hosting.unHookWindow(window);
    // Without a running bridge no hook of ours is left on that thread to act.
    if (!BridgeRunning(hosting.bridge))
        return 0;
    return Ask(Request(BRIDGE_UNHOOK_WINDOW, window), UNHOOK_REPLY_MS);
}

extern "C" BOOL VorlintSetImeHook(HWND window)
{
    if (!hosting.library)
        return FALSE;
    if (!OtherWidth(window))
        return SetOwnImeHook(window);
    if (!EnsureBridge())
        return FALSE;
    return Ask(Request(BRIDGE_SET_IME_HOOK, window), SETTINGS_REPLY_MS) != 0;
}

extern "C" BOOL VorlintRemoveImeHook(HWND window)
{
    if (!hosting.library)
        return FALSE;
    if (OtherWidth(window)) {
        if (!BridgeRunning(hosting.bridge))
            return FALSE;
        return Ask(Request(BRIDGE_REMOVE_IME_HOOK, window), SETTINGS_REPLY_MS) != 0;
    }
    ImeHook* entry = ImeHookOf(GetWindowThreadProcessId(window, nullptr));
    if (!entry)
        return FALSE;
    UnhookWindowsHookEx(entry->hook);
    *entry = ImeHook{};
    return TRUE;
}

extern "C" int VorlintWindowWidth(HWND window)
{
    return WindowWidth(window);
}

extern "C" DWORD VorlintBridgeProcessId(void)
{
    return BridgeRunning(hosting.bridge) ? hosting.bridge.pid : 0;
}
