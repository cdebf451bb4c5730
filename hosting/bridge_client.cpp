// The host's side of the bridge: starting it beside the host, one request at a
// time over its pipe, ending it.
#include "bridge_client.h"

#include <wchar.h>

namespace {

DWORD Remaining(DWORD start, DWORD timeoutMs)
{
    const DWORD spent = GetTickCount() - start;
    return spent >= timeoutMs ? 0 : timeoutMs - spent;
}

// The reply is awaited without handling sent messages: a target that waits
// on this thread with a notification still answers the bridge's sends, and
// no call of the host can run inside another.
bool Await(HANDLE pipe, OVERLAPPED* overlapped, DWORD timeoutMs)
{
    DWORD bytes = 0;
    if (WaitForSingleObject(overlapped->hEvent, timeoutMs) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        GetOverlappedResult(pipe, overlapped, &bytes, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, overlapped, &bytes, FALSE) && bytes > 0;
}

bool Transfer(HANDLE pipe, HANDLE event, bool write, void* data, DWORD size, DWORD timeoutMs)
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event;
    DWORD bytes = 0;
    BOOL started = write ? WriteFile(pipe, data, size, &bytes, &overlapped)
                         : ReadFile(pipe, data, size, &bytes, &overlapped);
    if (!started && GetLastError() != ERROR_IO_PENDING)
        return false;
    return Await(pipe, &overlapped, timeoutMs);
}

// Connects to the bridge's pipe; the server must be the bridge we started,
// not a process that took the name first.
HANDLE Connect(const BridgeClient& bridge, DWORD start, DWORD timeoutMs)
{
    for (;;) {
        HANDLE pipe = CreateFileW(bridge.pipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            ULONG server = 0;
            DWORD mode = PIPE_READMODE_MESSAGE;
            if (GetNamedPipeServerProcessId(pipe, &server) && server == bridge.pid &&
                SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr))
                return pipe;
            CloseHandle(pipe);
            return INVALID_HANDLE_VALUE;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_PIPE_BUSY && error != ERROR_FILE_NOT_FOUND)
            return INVALID_HANDLE_VALUE;
        // Between two connections, or not open yet after the start.
        const DWORD remaining = Remaining(start, timeoutMs);
        if (WaitForSingleObject(bridge.process, 0) != WAIT_TIMEOUT || remaining == 0)
            return INVALID_HANDLE_VALUE;
        if (error == ERROR_FILE_NOT_FOUND ||
            !WaitNamedPipeW(bridge.pipe, remaining < 50 ? remaining : 50))
            Sleep(1);
    }
}

}  // namespace

bool BridgeRunning(const BridgeClient& bridge)
{
    return bridge.process && WaitForSingleObject(bridge.process, 0) == WAIT_TIMEOUT;
}

bool BridgeStart(BridgeClient* bridge, const wchar_t* path)
{
    BridgeStop(bridge);
    HANDLE self = nullptr;
    // The bridge waits on this handle and serves only this process.
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return false;
    // Handle values are 32-bit numbers in processes of either width.
    wchar_t commandLine[MAX_PATH + 32];
    swprintf(commandLine, sizeof(commandLine) / sizeof(wchar_t), L"\"%ls\" %lu", path,
             (unsigned long)(ULONG_PTR)self);

    bridge->job = CreateJobObjectW(nullptr, nullptr);
    if (bridge->job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(bridge->job, JobObjectExtendedLimitInformation, &limits,
                                sizeof(limits));
    }
    // The bridge inherits the host's handle and nothing else: none of the
    // host's pipes, which would keep whoever reads them waiting.
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    LPPROC_THREAD_ATTRIBUTE_LIST attributes =
        (LPPROC_THREAD_ATTRIBUTE_LIST)HeapAlloc(GetProcessHeap(), 0, size);
    const bool initialised =
        attributes && InitializeProcThreadAttributeList(attributes, 1, 0, &size);
    const bool listed = initialised &&
                        UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  &self, sizeof(self), nullptr, nullptr);
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;  // no standard handles
    startup.lpAttributeList = listed ? attributes : nullptr;
    PROCESS_INFORMATION info = {};
    const BOOL created = CreateProcessW(
        path, commandLine, nullptr, nullptr, TRUE,
        CREATE_SUSPENDED | CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr,
        nullptr, &startup.StartupInfo, &info);
    if (initialised)
        DeleteProcThreadAttributeList(attributes);
    if (attributes)
        HeapFree(GetProcessHeap(), 0, attributes);
    CloseHandle(self);
    if (!created) {
        BridgeStop(bridge);
        return false;
    }
    // Without the job (a host in a job that forbids it) the bridge still ends
    // by itself when it sees this process end.
    if (bridge->job && !AssignProcessToJobObject(bridge->job, info.hProcess)) {
        CloseHandle(bridge->job);
        bridge->job = nullptr;
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    bridge->process = info.hProcess;
    bridge->pid = info.dwProcessId;
    BridgePipeName(bridge->pid, bridge->pipe, sizeof(bridge->pipe) / sizeof(wchar_t));
    BridgeReply reply;
    const BridgeRequest ping = {BRIDGE_PING, 0, 0, 0, 0, 0, {}};
    if (!BridgeCall(bridge, ping, BRIDGE_START_TIMEOUT_MS, &reply)) {
        BridgeStop(bridge);
        return false;
    }
    return true;
}

bool BridgeCall(BridgeClient* bridge, const BridgeRequest& request, DWORD timeoutMs,
                BridgeReply* reply)
{
    if (!BridgeRunning(*bridge))
        return false;
    const DWORD start = GetTickCount();
    HANDLE pipe = Connect(*bridge, start, timeoutMs);
    if (pipe == INVALID_HANDLE_VALUE)
        return false;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    BridgeRequest sent = request;
    BridgeReply received = {};
    const bool answered =
        event && Transfer(pipe, event, true, &sent, sizeof(sent), Remaining(start, timeoutMs)) &&
        Transfer(pipe, event, false, &received, sizeof(received), Remaining(start, timeoutMs));
    if (event)
        CloseHandle(event);
    CloseHandle(pipe);
    if (!answered)
        return false;
    *reply = received;
    return true;
}

void BridgeStop(BridgeClient* bridge)
{
    if (BridgeRunning(*bridge)) {
        BridgeReply reply;
        const BridgeRequest quit = {BRIDGE_QUIT, 0, 0, 0, 0, 0, {}};
        if (!BridgeCall(bridge, quit, BRIDGE_IO_TIMEOUT_MS, &reply) ||
            WaitForSingleObject(bridge->process, BRIDGE_IO_TIMEOUT_MS) != WAIT_OBJECT_0)
            TerminateProcess(bridge->process, 1);
    }
    if (bridge->process)
        CloseHandle(bridge->process);
    if (bridge->job)
        CloseHandle(bridge->job);
    bridge->process = nullptr;
    bridge->job = nullptr;
    bridge->pid = 0;
}
