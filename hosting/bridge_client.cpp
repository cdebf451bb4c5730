// The host's side of the bridge: starting it beside the host, one request at a
// time over its pipe, ending it.
#include "bridge_client.h"

#include <wchar.h>

#include "pipe_wait.h"

namespace {

DWORD Remaining(DWORD start, DWORD timeoutMs)
{
    const DWORD spent = GetTickCount() - start;
    return spent >= timeoutMs ? 0 : timeoutMs - spent;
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

// The request goes and the reply is awaited without handling sent messages:
// a target that waits on this thread with a notification still answers the
// bridge's sends, and no call of the host can run inside another. A bridge
// that ends meanwhile is given up at once.
bool Exchange(const BridgeClient& bridge, HANDLE pipe, const BridgeRequest& request,
              BridgeReply* reply, DWORD start, DWORD timeoutMs)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        return false;
    BridgeRequest sent = request;
    const bool answered =
        PipeTransfer(pipe, event, true, &sent, sizeof(sent), bridge.process,
                     Remaining(start, timeoutMs)) == PIPE_DONE &&
        PipeTransfer(pipe, event, false, reply, sizeof(*reply), bridge.process,
                     Remaining(start, timeoutMs)) == PIPE_DONE;
    CloseHandle(event);
    return answered;
}

// An inheritable handle of this process, which the bridge waits on and serves only.
HANDLE InheritableSelf()
{
    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return nullptr;
    return self;
}

// A job that kills the bridge when the host's last handle to it closes,
// when the host dies too.
HANDLE KillOnCloseJob()
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    }
    return job;
}

// Starts the bridge suspended. It inherits the host's handle and nothing
// else: none of the host's pipes, which would keep whoever reads them waiting.
bool Launch(const wchar_t* path, HANDLE self, PROCESS_INFORMATION* info)
{
    // Handle values are 32-bit numbers in processes of either width.
    wchar_t commandLine[MAX_PATH + 32];
    swprintf(commandLine, sizeof(commandLine) / sizeof(wchar_t), L"\"%ls\" %lu", path,
             (unsigned long)(ULONG_PTR)self);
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
    const BOOL created = CreateProcessW(
        path, commandLine, nullptr, nullptr, TRUE,
        CREATE_SUSPENDED | CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr,
        nullptr, &startup.StartupInfo, info);
    if (initialised)
        DeleteProcThreadAttributeList(attributes);
    if (attributes)
        HeapFree(GetProcessHeap(), 0, attributes);
    return created != FALSE;
}

// Puts the started bridge in its job and lets it run. Without the job (a host
// in a job that forbids it) the bridge still ends by itself when it sees this
// process end.
void Adopt(BridgeClient* bridge, const PROCESS_INFORMATION& info)
{
    if (bridge->job && !AssignProcessToJobObject(bridge->job, info.hProcess)) {
        CloseHandle(bridge->job);
        bridge->job = nullptr;
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    bridge->process = info.hProcess;
    bridge->pid = info.dwProcessId;
    BridgePipeName(bridge->pid, bridge->pipe, sizeof(bridge->pipe) / sizeof(wchar_t));
}

}  // namespace

bool BridgeRunning(const BridgeClient& bridge)
{
    return bridge.process && WaitForSingleObject(bridge.process, 0) == WAIT_TIMEOUT;
}

bool BridgeStart(BridgeClient* bridge, const wchar_t* path)
{
    BridgeStop(bridge);
    HANDLE self = InheritableSelf();
    if (!self)
        return false;
    bridge->job = KillOnCloseJob();
    PROCESS_INFORMATION info = {};
    const bool launched = Launch(path, self, &info);
    CloseHandle(self);
    if (!launched) {
        BridgeStop(bridge);
        return false;
    }
    Adopt(bridge, info);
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
    BridgeReply received = {};
    const bool answered = Exchange(*bridge, pipe, request, &received, start, timeoutMs);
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
