// The DPI a window is drawn at, as the target and the stand-in window
// manager read it: the window's own where the system has it, the screen's
// otherwise.
#pragma once
#include <windows.h>

inline UINT WindowDpi(HWND window)
{
    typedef UINT(WINAPI * DpiForWindow)(HWND);
    DpiForWindow dpiFor =
        (DpiForWindow)(void*)GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    UINT dpi = dpiFor ? dpiFor(window) : 0;
    if (dpi == 0) {
        HDC dc = GetDC(nullptr);
        dpi = (UINT)GetDeviceCaps(dc, LOGPIXELSX);
        ReleaseDC(nullptr, dc);
    }
    return dpi;
}
