// vorlintbridge: carries a host's commands to windows of this program's width.
// A host of the other width starts it on demand and gives it an inheritable
// handle of the host's own process; the bridge serves the pipe named after
// its own process id, acts only on requests that come from that process, and
// ends as soon as that process ends. What it carries out is the host's own
// same-width half, with the library beside this program.
//
//   vorlintbridge32 <host process handle>    (or vorlintbridge64)
#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

#include "bridge_protocol.h"
#include "pipe_wait.h"
#include "same_width.h"

namespace {

struct Bridge {
    SameWidth half;
    HANDLE host;  // the process that started this one
    DWORD hostPid;
    HANDLE pipe;
    HANDLE event;
    bool quit;
    bool hostGone;
};

BridgeReply Execute(Bridge* bridge, const BridgeRequest& request)
{
    switch (request.command) {
    case BRIDGE_PING: return BridgeReply{BRIDGE_DONE, 0, 0};
    case BRIDGE_QUIT: bridge->quit = true; return BridgeReply{BRIDGE_DONE, 0, 0};
    default: return SameWidthExecute(&bridge->half, request);
    }
}

// One bounded step of a connection; false when it did not complete.
bool Step(Bridge* bridge, bool write, void* data, DWORD size)
{
    const PipeWait result = PipeTransfer(bridge->pipe, bridge->event, write, data, size,
                                         bridge->host, BRIDGE_IO_TIMEOUT_MS);
    if (result == PIPE_STOPPED)
        bridge->hostGone = true;
    return result == PIPE_DONE;
}

// One connection: the request, the sender's check, the reply, and a wait for
// the client to close its end so that the reply is not discarded.
void Serve(Bridge* bridge)
{
    BridgeRequest request = {};
    if (!Step(bridge, false, &request, sizeof(request)))
        return;
    ULONG sender = 0;
    BridgeReply reply = {BRIDGE_REFUSED, 0, 0};
    if (GetNamedPipeClientProcessId(bridge->pipe, &sender) && sender == bridge->hostPid)
        reply = Execute(bridge, request);
    if (!Step(bridge, true, &reply, sizeof(reply)))
        return;
    char rest = 0;
    Step(bridge, false, &rest, 1);
}

// The host's handle from the command line, the library beside this program,
// and the pipe: one instance, ours from the start, so that nobody else can
// serve this name. 0 when all is there.
int Open(Bridge* bridge, int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    bridge->host = (HANDLE)(ULONG_PTR)wcstoull(argv[1], nullptr, 0);
    bridge->hostPid = GetProcessId(bridge->host);
    if (bridge->hostPid == 0 || WaitForSingleObject(bridge->host, 0) != WAIT_TIMEOUT)
        return 3;
    if (!SameWidthLoad(&bridge->half, nullptr))
        return 5;
    wchar_t name[64];
    BridgePipeName(GetCurrentProcessId(), name, sizeof(name) / sizeof(name[0]));
    bridge->pipe = CreateNamedPipeW(
        name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        sizeof(BridgeReply), sizeof(BridgeRequest), 0, nullptr);
    if (bridge->pipe == INVALID_HANDLE_VALUE)
        return 4;
    bridge->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return bridge->event ? 0 : 6;
}

// Connections one at a time, until the host quits us or ends. Waiting for the
// next one is bounded by the host's life.
void Run(Bridge* bridge)
{
    while (!bridge->quit && !bridge->hostGone) {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = bridge->event;
        DWORD bytes = 0;
        const PipeWait connected =
            PipeAwait(bridge->pipe, &overlapped, ConnectNamedPipe(bridge->pipe, &overlapped),
                      bridge->host, INFINITE, &bytes);
        if (connected == PIPE_STOPPED)
            break;
        if (connected == PIPE_DONE)
            Serve(bridge);
        else
            Sleep(1);  // a client that came and went before the connect began
        DisconnectNamedPipe(bridge->pipe);
        if (WaitForSingleObject(bridge->host, 0) != WAIT_TIMEOUT)
            bridge->hostGone = true;
    }
}

void Close(Bridge* bridge)
{
    SameWidthFree(&bridge->half);
    if (bridge->event)
        CloseHandle(bridge->event);
    if (bridge->pipe && bridge->pipe != INVALID_HANDLE_VALUE)
        CloseHandle(bridge->pipe);
    if (bridge->host)
        CloseHandle(bridge->host);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Bridge bridge = {};
    const int status = Open(&bridge, argc, argv);
    if (status == 0)
        Run(&bridge);
    Close(&bridge);
    return status;
}
