// The host's hook commands: the bound on each send to a target, and the targets
// refused.
#pragma once
#include <windows.h>

#include "vorlinthook.h"

// Bound on each send from the host to a target window; a hung target is
// given up at once.
enum { HOST_SEND_TIMEOUT_MS = VORLINT_SEND_TIMEOUT_MS };

// Handles that no command goes to: none, the broadcast handles, the desktop
// window (its thread is the shell's) and anything that is not a window.
bool RefusedTarget(HWND window);

// What came of one send of a command to its target: answered in time; late
// (busy or hung, still there: the command goes on without waiting); refused
// by the system while the window exists (a window of a process at a higher
// integrity level, which user interface privilege isolation shields); gone.
enum SendOutcome { SEND_ANSWERED, SEND_LATE, SEND_REFUSED, SEND_GONE };

// sent: the send returned in time; error: the last error a send that did not
// left; windowExists: whether the window was still there after it.
SendOutcome SendOutcomeOf(bool sent, DWORD error, bool windowExists);

// The last error a command sets for how its sends went: 0, ERROR_TIMEOUT,
// ERROR_ACCESS_DENIED or ERROR_INVALID_WINDOW_HANDLE.
DWORD CommandLastError(SendOutcome outcome);

// Whether the hook a decorate command put on the target's thread stays: only
// for a window that took the command or takes it later, so that a refused or
// gone one keeps nothing of ours.
bool CommandKeepsHook(SendOutcome outcome);
