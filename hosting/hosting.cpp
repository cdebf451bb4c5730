// The host's one way to windows of either width: windows of this program's
// width through its own same-width half (the library loaded here), the others
// through the bridge, the other width's half. Both are handed the same requests.
#include "vorlinthosting.h"

#include "vorlinthook.h"
#include "bridge_client.h"
#include "module_path.h"
#include "same_width.h"
#include "target_width.h"

namespace {

// The other width's bridge: found beside the library, or where the package
// and the build put it, in the 64-bit library's x64 folder or above it.
#ifdef _WIN64
const wchar_t BRIDGE_FILE[] = L"vorlintbridge32.exe";
const wchar_t BRIDGE_FOLDER[] = L"..\\";
#else
const wchar_t BRIDGE_FILE[] = L"vorlintbridge64.exe";
const wchar_t BRIDGE_FOLDER[] = L"x64\\";
#endif

// The bridge answers a command within the sends it makes to the target, each
// bounded as in the library, plus the time of the pipe itself.
enum {
    SETTINGS_REPLY_MS = 2 * BRIDGE_IO_TIMEOUT_MS,
    SET_HOOK_REPLY_MS = VORLINT_SEND_TIMEOUT_MS + SETTINGS_REPLY_MS,
    UNHOOK_REPLY_MS = VORLINT_UNHOOK_SENDS * VORLINT_SEND_TIMEOUT_MS + SETTINGS_REPLY_MS,
};

struct Hosting {
    SameWidth own;  // own.library is null until started
    wchar_t bridgePath[MAX_PATH];

    // The settings, one set for both widths; a new bridge is given them first.
    HWND mainWindow;
    int shareState;
    bool flagsSet;
    BYTE windowToggleDisabled;
    BYTE pauseItemEnabled;

    BridgeClient bridge;
};

Hosting hosting;

bool OtherWidth(int width)
{
    return (width == 32 || width == 64) && width != OWN_WIDTH;
}

// A window of a machine we build nothing for: nothing of ours goes there.
LRESULT UnsupportedMachine()
{
    SetLastError(ERROR_EXE_MACHINE_TYPE_MISMATCH);
    return 0;
}

// No bridge of the other width to carry the command.
LRESULT NoBridge()
{
    SetLastError(ERROR_PIPE_NOT_CONNECTED);
    return 0;
}

// A request with the flags that every hook command carries.
BridgeRequest Request(BridgeCommand command, HWND window, int value = 0)
{
    BridgeRequest request = {};
    request.command = command;
    request.value = value;
    request.window = BridgeWindowValue(window);
    request.windowToggleDisabled = hosting.windowToggleDisabled;
    request.pauseItemEnabled = hosting.pauseItemEnabled;
    return request;
}

LRESULT Here(const BridgeRequest& request)
{
    return (LRESULT)SameWidthExecute(&hosting.own, request).result;
}

// The bridge's answer, with the last error the library there set.
LRESULT There(const BridgeRequest& request, DWORD timeoutMs)
{
    BridgeReply reply = {};
    if (!BridgeCall(&hosting.bridge, request, timeoutMs, &reply) || reply.status != BRIDGE_DONE)
        return NoBridge();
    SetLastError(reply.lastError);
    return (LRESULT)reply.result;
}

// To the running bridge, if any; the last error stays what the library here set.
void ThereIfRunning(const BridgeRequest& request)
{
    if (!BridgeRunning(hosting.bridge))
        return;
    const DWORD error = GetLastError();
    There(request, SETTINGS_REPLY_MS);
    SetLastError(error);
}

// Starts the bridge at first need; a bridge's block starts from the
// library's initial values, so it is given the settings first.
bool EnsureBridge()
{
    if (BridgeRunning(hosting.bridge))
        return true;
    if (hosting.bridgePath[0] == 0 || !BridgeStart(&hosting.bridge, hosting.bridgePath))
        return false;
    There(Request(BRIDGE_SET_MAIN_WINDOW, hosting.mainWindow), SETTINGS_REPLY_MS);
    if (hosting.flagsSet)
        There(Request(BRIDGE_SET_FLAGS, nullptr), SETTINGS_REPLY_MS);
    There(Request(BRIDGE_SET_SHARE_STATE, nullptr, hosting.shareState), SETTINGS_REPLY_MS);
    return true;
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
    ModuleFolder(hosting.own.library, folder);
    if ((JoinPath(candidate, folder, L"", BRIDGE_FILE) && FileExists(candidate)) ||
        (JoinPath(candidate, folder, BRIDGE_FOLDER, BRIDGE_FILE) && FileExists(candidate)))
        lstrcpyW(hosting.bridgePath, candidate);
}

// A command for one window: here or through the bridge, by the window's
// width; to a window of no machine of ours, nowhere.
LRESULT ForWindow(const BridgeRequest& request, int width, DWORD timeoutMs, bool startsBridge)
{
    if (width == VORLINT_WIDTH_UNSUPPORTED)
        return UnsupportedMachine();
    if (!OtherWidth(width))
        return Here(request);
    // Without a running bridge no hook of ours is left on that thread to act.
    if (startsBridge ? !EnsureBridge() : !BridgeRunning(hosting.bridge))
        return NoBridge();
    return There(request, timeoutMs);
}

LRESULT ForWindow(const BridgeRequest& request, DWORD timeoutMs, bool startsBridge)
{
    return ForWindow(request, WindowWidth(BridgeWindow(request.window)), timeoutMs, startsBridge);
}

}  // namespace

extern "C" BOOL VorlintStart(const wchar_t* libraryPath, const wchar_t* bridgePath)
{
    VorlintStop();
    if (!SameWidthLoad(&hosting.own, libraryPath))
        return FALSE;
    hosting.shareState = SHARE_STATE_SHARING;  // the block's initial value
    hosting.pauseItemEnabled = 1;
    FindBridge(bridgePath);
    return TRUE;
}

extern "C" void VorlintStop(void)
{
    BridgeStop(&hosting.bridge);
    SameWidthFree(&hosting.own);
    hosting = Hosting{};
}

extern "C" void VorlintSetMainWindow(HWND window)
{
    if (!hosting.own.library)
        return;
    hosting.mainWindow = window;
    Here(Request(BRIDGE_SET_MAIN_WINDOW, window));
    ThereIfRunning(Request(BRIDGE_SET_MAIN_WINDOW, window));
}

extern "C" void VorlintSetGlobalScreenShareState(int state)
{
    if (!hosting.own.library)
        return;
    hosting.shareState = state;
    Here(Request(BRIDGE_SET_SHARE_STATE, nullptr, state));
    ThereIfRunning(Request(BRIDGE_SET_SHARE_STATE, nullptr, state));
}

extern "C" LRESULT VorlintSetHookWindow(HWND window, BYTE followActivation,
                                        BYTE windowToggleDisabled, BYTE pauseItemEnabled)
{
    if (!hosting.own.library)
        return 0;
    // A hook command writes share state 1 and the flags for every window.
    hosting.shareState = SHARE_STATE_SHARING;
    hosting.flagsSet = true;
    hosting.windowToggleDisabled = windowToggleDisabled;
    hosting.pauseItemEnabled = pauseItemEnabled ? 1 : 0;
    BridgeRequest request = Request(BRIDGE_SET_HOOK_WINDOW, window);
    request.followActivation = followActivation;
    const int width = WindowWidth(window);
    if (width != VORLINT_WIDTH_UNSUPPORTED && !OtherWidth(width)) {
        const LRESULT answer = Here(request);
        ThereIfRunning(Request(BRIDGE_SET_FLAGS, nullptr));
        return answer;
    }
    Here(Request(BRIDGE_SET_FLAGS, nullptr));
    if (width == VORLINT_WIDTH_UNSUPPORTED) {
        // Refused, but the settings are written for both widths all the same.
        ThereIfRunning(Request(BRIDGE_SET_FLAGS, nullptr));
        return UnsupportedMachine();
    }
    return ForWindow(request, width, SET_HOOK_REPLY_MS, true);
}

extern "C" LRESULT VorlintUnHookWindow(HWND window)
{
    if (!hosting.own.library)
        return 0;
    return ForWindow(Request(BRIDGE_UNHOOK_WINDOW, window), UNHOOK_REPLY_MS, false);
}

extern "C" BOOL VorlintSetImeHook(HWND window)
{
    if (!hosting.own.library)
        return FALSE;
    return ForWindow(Request(BRIDGE_SET_IME_HOOK, window), SETTINGS_REPLY_MS, true) != 0;
}

extern "C" BOOL VorlintRemoveImeHook(HWND window)
{
    if (!hosting.own.library)
        return FALSE;
    return ForWindow(Request(BRIDGE_REMOVE_IME_HOOK, window), SETTINGS_REPLY_MS, false) != 0;
}

extern "C" int VorlintWindowWidth(HWND window)
{
    return WindowWidth(window);
}

extern "C" DWORD VorlintBridgeProcessId(void)
{
    return BridgeRunning(hosting.bridge) ? hosting.bridge.pid : 0;
}
