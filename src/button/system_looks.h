// The system's looks: its metrics, theme, DPI or display. What was read
// from the system or composed with them is forgotten when they change.
#pragma once
#include <windows.h>

// Messages that say the system's metrics, theme, DPI or display changed:
// the caption metrics and the composed faces kept from before are forgotten.
// Inline: every message asks it.
inline bool ChangesSystemLooks(UINT message)
{
    switch (message) {
    case WM_SETTINGCHANGE:
    case WM_DPICHANGED:
    case WM_THEMECHANGED:
    case WM_DISPLAYCHANGE: return true;
    default: return false;
    }
}
void ForgetSystemLooks();
