// The host's hook commands: the bound on each send to a target, and the targets
// refused.
#pragma once
#include <windows.h>

// Bound on each send from the host to a target window; a hung target is
// given up at once.
enum { HOST_SEND_TIMEOUT_MS = 5000 };

// Handles that no command goes to: none, the broadcast handles, the desktop
// window (its thread is the shell's) and anything that is not a window.
bool RefusedTarget(HWND window);
