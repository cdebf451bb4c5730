// Whether the host runs above the level of the applications it decorates,
// and letting their notifications through to its window when it does.
#pragma once
#include <windows.h>

// What the host's token says of its level; a part it would not tell is not known.
struct TokenLevel {
    bool elevationKnown;
    bool elevated;  // TokenElevation
    bool integrityKnown;
    DWORD integrity;  // the integrity label's RID, SECURITY_MANDATORY_*_RID
};

// Elevated, or at an integrity level above medium: the system then keeps the
// messages of ordinary applications from the host's windows.
bool HostElevated(const TokenLevel& level);

// What this process's token says.
TokenLevel ProcessTokenLevel();

// For a host above the applications' level: lets WM_COPYDATA through to this
// one window from processes below it. The host's own checks of each
// notification (its code, its window) stay its own.
void LetNotificationsThrough(HWND mainWindow);
