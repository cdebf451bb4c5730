#pragma once
#include <windows.h>

// Bound on each send from the host to a target window; a hung target is
// given up at once.
enum { HOST_SEND_TIMEOUT_MS = 5000 };
