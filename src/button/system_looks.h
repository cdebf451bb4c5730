// The system's looks: its metrics, theme, DPI or display. What was read
// from the system or composed with them is forgotten when they change.
#pragma once
#include <windows.h>

// Messages that say the system's metrics, theme, DPI or display changed:
// the caption metrics and the composed faces kept from before are forgotten.
bool ChangesSystemLooks(UINT message);
void ForgetSystemLooks();
