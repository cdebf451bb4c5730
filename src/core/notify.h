// The notification channel to the host's main window.
#pragma once
#include <windows.h>

// A host that does not answer within this bound is given up; a hung one at once.
enum { NOTIFY_TIMEOUT_MS = 3000 };

void NotifyHost(int code, HWND window);
