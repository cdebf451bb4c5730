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
