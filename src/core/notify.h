// The notification channel to the host's main window.
#pragma once
#include <windows.h>

#include "vorlinthook.h"

// A host that does not answer within this bound is given up; a hung one at once.
enum { NOTIFY_TIMEOUT_MS = VORLINT_NOTIFY_TIMEOUT_MS };

// False when a host window is set but did not take the notification in time
// (busy, hung or gone): the host never heard of it. True when it was handled,
// and when no host window is set at all.
bool NotifyHost(int code, HWND window);
