// The bounded wait for an overlapped operation on a pipe, one for the host's
// side of the bridge and for the bridge itself.
#pragma once
#include <windows.h>

enum PipeWait {
    PIPE_DONE,       // completed, and moved all that was asked
    PIPE_TIMED_OUT,  // not within the bound: cancelled
    PIPE_STOPPED,    // the stop handle was signalled first: cancelled
    PIPE_FAILED,     // did not start, failed, or moved less
};

// Waits for the operation that `started` (the answer of ReadFile, WriteFile
// or ConnectNamedPipe on `overlapped`) began, at most timeoutMs, and gives up
// early when stop (a process, or null) is signalled. An operation given up
// is cancelled and finished before this returns, so that its buffer is free.
PipeWait PipeAwait(HANDLE pipe, OVERLAPPED* overlapped, BOOL started, HANDLE stop,
                   DWORD timeoutMs, DWORD* bytes);

// One read or write of exactly size bytes, waited for as above.
PipeWait PipeTransfer(HANDLE pipe, HANDLE event, bool write, void* data, DWORD size, HANDLE stop,
                      DWORD timeoutMs);
