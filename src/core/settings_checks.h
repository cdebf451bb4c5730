// Every process that maps the library can write the settings block, so a
// target checks each field it reads before it uses it, and a value that fails
// is taken as the field's initial value for that read. The checks are pure;
// the readers below load a field once and check what they loaded.
#pragma once
#include <windows.h>
#include "core/shared_settings.h"

// RegisterWindowMessageW hands out numbers from this range only.
enum { REGISTERED_MESSAGE_FIRST = 0xC000, REGISTERED_MESSAGE_LAST = 0xFFFF };

// What the system says about a handle read from the block.
struct HandleFacts {
    bool isWindow;   // IsWindow
    bool isDesktop;  // GetDesktopWindow
};

UINT CheckHookMessage(UINT value);
// Inline, as every message a procedure of ours takes asks the two fields.
inline UINT CheckCaptionMessage(UINT value)  // nothing assigns it: only WM_NULL passes
{
    return value == WM_NULL ? value : (UINT)WM_NULL;
}
inline LONG CheckShareState(LONG value)
{
    return value == 0 || value == 1 || value == 2 ? value : (LONG)DEFAULT_SHARE_STATE;
}
LONG CheckPauseItemEnabled(LONG value);
BYTE CheckWindowToggleDisabled(BYTE value);  // a boolean byte: 0 or 1
// At most the window's width, and not negative.
LONG CheckButtonMargin(LONG value, LONG windowWidth);
// A window, never the desktop or a broadcast handle; null otherwise.
HWND CheckWindowHandle(HWND value, const HandleFacts& facts);

// The block's fields as a target may use them.
UINT HookMessage();
inline UINT CaptionMessage()
{
    return CheckCaptionMessage(*(volatile UINT*)&sharedSettings.captionMessage);
}
inline LONG ShareState()
{
    return CheckShareState(*(volatile LONG*)&sharedSettings.shareState);
}
LONG PauseItemEnabled();
BYTE WindowToggleDisabled();
HWND MainWindow();
// MainWindow without asking whether it is a window: for another process's
// window that question is a round trip to the window server, and a send to
// a handle that is not one fails anyway (NotifyHost asks then).
HWND MainWindowToSend();
HWND LastHookedWindow();
LONG ButtonMargin(LONG windowWidth);
