// The bounded wait for an overlapped pipe operation, shared by the host's side
// of the bridge and the bridge.
#include "pipe_wait.h"

// The caller issues the operation first and passes its answer as started, with nothing between
// them that could change the last error read here.
PipeWait PipeAwait(HANDLE pipe, OVERLAPPED* overlapped, BOOL started, HANDLE stop,
                   DWORD timeoutMs, DWORD* bytes)
{
    *bytes = 0;
    if (!started) {
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_CONNECTED)
            return PIPE_DONE;  // a client came before the connect began
        if (error != ERROR_IO_PENDING)
            return PIPE_FAILED;
    }
    // The operation's event stands first because the wait reports the lowest signalled index: a
    // completion that coincides with the stop still counts as done.
    HANDLE waits[2] = {overlapped->hEvent, stop};
    const DWORD which = WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, timeoutMs);
    if (which != WAIT_OBJECT_0) {
        CancelIo(pipe);
        // CancelIo merely asks for the end. The TRUE waits for it, because PipeTransfer keeps its
        // OVERLAPPED on the stack and must not return while it is in use.
        GetOverlappedResult(pipe, overlapped, bytes, TRUE);
        return which == WAIT_OBJECT_0 + 1 ? PIPE_STOPPED : PIPE_TIMED_OUT;
    }
    return GetOverlappedResult(pipe, overlapped, bytes, FALSE) ? PIPE_DONE : PIPE_FAILED;
}

PipeWait PipeTransfer(HANDLE pipe, HANDLE event, bool write, void* data, DWORD size, HANDLE stop,
                      DWORD timeoutMs)
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event;
    DWORD bytes = 0;
    const BOOL started = write ? WriteFile(pipe, data, size, &bytes, &overlapped)
                               : ReadFile(pipe, data, size, &bytes, &overlapped);
    const PipeWait result = PipeAwait(pipe, &overlapped, started, stop, timeoutMs, &bytes);
    return result == PIPE_DONE && bytes != size ? PIPE_FAILED : result;
}
