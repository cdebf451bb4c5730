// vorlintbridge: carries a host's commands to windows of this program's width.
// A host of the other width starts it on demand and gives it an inheritable
// handle of the host's own process; the bridge serves the pipe named after
// its own process id, acts only on requests that come from that process, and
// ends as soon as that process ends.
//
//   vorlintbridge64 <host process handle>
#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

#include "bridge_protocol.h"
#include "vorlinthook.h"

namespace {

// IME-off hooks this bridge installed, one per thread.
enum { MAX_IME_HOOKS = 256 };
struct ImeHook {
    DWORD thread;
    HHOOK hook;
};
ImeHook imeHooks[MAX_IME_HOOKS];

HMODULE Library()
{
    return GetModuleHandleW(VORLINT_LIBRARY_FILE);
}

// The procedure's own address in the library: the system hooks a thread of
// another process with the procedure's offset in the module.
HOOKPROC ImeHookProcedure()
{
    return (HOOKPROC)(void*)GetProcAddress(Library(), VORLINT_IME_HOOK_PROC_NAME);
}

LRESULT SetImeHook(HWND window)
{
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread == 0)
        return 0;  // thread 0 would hook every thread of the desktop
    ImeHook* free = nullptr;
    for (ImeHook& entry : imeHooks) {
        if (entry.hook && entry.thread == thread)
            return 1;
        if (!entry.hook && !free)
            free = &entry;
    }
    HOOKPROC procedure = ImeHookProcedure();
    if (!free || !procedure)
        return 0;
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, procedure, Library(), thread);
    if (!hook)
        return 0;
    TalmorSetHookHandle(hook);
    *free = ImeHook{thread, hook};
    return 1;
}

LRESULT RemoveImeHook(HWND window)
{
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    for (ImeHook& entry : imeHooks) {
        if (entry.hook && entry.thread == thread) {
            UnhookWindowsHookEx(entry.hook);
            entry = ImeHook{};
            return 1;
        }
    }
    return 0;
}

BridgeReply Execute(const BridgeRequest& request, bool* quit)
{
    BridgeReply reply = {BRIDGE_DONE, 0, 0};
    HWND window = BridgeWindow(request.window);
    switch (request.command) {
    case BRIDGE_PING: break;
    case BRIDGE_SET_MAIN_WINDOW: TalmorSetMainWindow(window); break;
    case BRIDGE_SET_SHARE_STATE: TalmorSetGlobalScreenShareState(request.value); break;
    case BRIDGE_SET_FLAGS:
        // No window: the settings are written and nothing is hooked.
        TalmorSetHookWindow(nullptr, 0, request.windowToggleDisabled, request.pauseItemEnabled);
        break;
    case BRIDGE_SET_HOOK_WINDOW:
        reply.result = TalmorSetHookWindow(window, request.followActivation,
                                           request.windowToggleDisabled, request.pauseItemEnabled);
        break;
    case BRIDGE_UNHOOK_WINDOW: reply.result = TalmorUnHookWindow(window); break;
    case BRIDGE_SET_IME_HOOK: reply.result = SetImeHook(window); break;
    case BRIDGE_REMOVE_IME_HOOK: reply.result = RemoveImeHook(window); break;
    case BRIDGE_QUIT: *quit = true; break;
    default: reply.status = BRIDGE_UNKNOWN; break;
    }
    return reply;
}

// Waits for an overlapped operation, at most timeoutMs, and gives up early
// when the host ends. True when it completed.
bool Await(HANDLE pipe, OVERLAPPED* overlapped, HANDLE host, DWORD timeoutMs, bool* hostGone)
{
    HANDLE waits[2] = {overlapped->hEvent, host};
    DWORD which = WaitForMultipleObjects(2, waits, FALSE, timeoutMs);
    if (which == WAIT_OBJECT_0 + 1)
        *hostGone = true;
    DWORD bytes = 0;
    if (which != WAIT_OBJECT_0) {
        CancelIo(pipe);
        GetOverlappedResult(pipe, overlapped, &bytes, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, overlapped, &bytes, FALSE) != FALSE;
}

bool Begun(BOOL started)
{
    return started || GetLastError() == ERROR_IO_PENDING;
}

// One connection: the request, the sender's check, the reply, and a wait for
// the client to close its end so that the reply is not discarded.
void Serve(HANDLE pipe, HANDLE event, HANDLE host, DWORD hostPid, bool* quit, bool* hostGone)
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event;
    BridgeRequest request = {};
    DWORD bytes = 0;
    if (!Begun(ReadFile(pipe, &request, sizeof(request), &bytes, &overlapped)) ||
        !Await(pipe, &overlapped, host, BRIDGE_IO_TIMEOUT_MS, hostGone))
        return;
    if (!GetOverlappedResult(pipe, &overlapped, &bytes, FALSE) || bytes != sizeof(request))
        return;
    ULONG sender = 0;
    BridgeReply reply = {BRIDGE_REFUSED, 0, 0};
    if (GetNamedPipeClientProcessId(pipe, &sender) && sender == hostPid)
        reply = Execute(request, quit);
    overlapped = OVERLAPPED{};
    overlapped.hEvent = event;
    if (!Begun(WriteFile(pipe, &reply, sizeof(reply), &bytes, &overlapped)) ||
        !Await(pipe, &overlapped, host, BRIDGE_IO_TIMEOUT_MS, hostGone))
        return;
    char rest = 0;
    overlapped = OVERLAPPED{};
    overlapped.hEvent = event;
    if (Begun(ReadFile(pipe, &rest, 1, &bytes, &overlapped)))
        Await(pipe, &overlapped, host, BRIDGE_IO_TIMEOUT_MS, hostGone);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    HANDLE host = (HANDLE)(ULONG_PTR)wcstoull(argv[1], nullptr, 0);
    const DWORD hostPid = GetProcessId(host);
    if (hostPid == 0 || WaitForSingleObject(host, 0) != WAIT_TIMEOUT)
        return 3;
    wchar_t name[64];
    BridgePipeName(GetCurrentProcessId(), name, sizeof(name) / sizeof(name[0]));
    // One instance, ours from the start: nobody else can serve this name.
    HANDLE pipe = CreateNamedPipeW(
        name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        sizeof(BridgeReply), sizeof(BridgeRequest), 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        CloseHandle(host);
        return 4;
    }
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool quit = false, hostGone = false;
    while (event && !quit && !hostGone) {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = event;
        BOOL connected = ConnectNamedPipe(pipe, &overlapped);
        if (!connected && GetLastError() == ERROR_IO_PENDING) {
            HANDLE waits[2] = {event, host};
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                CancelIo(pipe);
                break;  // the host ended
            }
            DWORD bytes = 0;
            connected = GetOverlappedResult(pipe, &overlapped, &bytes, FALSE);
        } else if (!connected && GetLastError() == ERROR_PIPE_CONNECTED) {
            connected = TRUE;
        }
        if (connected)
            Serve(pipe, event, host, hostPid, &quit, &hostGone);
        DisconnectNamedPipe(pipe);
        if (WaitForSingleObject(host, 0) != WAIT_TIMEOUT)
            hostGone = true;
    }
    for (ImeHook& entry : imeHooks)
        if (entry.hook)
            UnhookWindowsHookEx(entry.hook);
    if (event)
        CloseHandle(event);
    CloseHandle(pipe);
    CloseHandle(host);
    return 0;
}
