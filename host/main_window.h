// The host's main window, which every target's notifications are sent to:
// hidden, of a class of its own, made on the calling thread.
#pragma once
#include <windows.h>

HWND CreateHostWindow(const wchar_t* className, const wchar_t* title, WNDPROC procedure);
