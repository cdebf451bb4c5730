// The settings block's fields checked (pure), and the readers that load each once.
#include "core/settings_checks.h"

#include "core/shared_settings.h"

// Each setting has a check that works only on its arguments and a reader that passes the shared
// field through it. The volatile cast makes the reader load the field once, so the value tested is
// the value returned even while another process writes. Nothing is written back: a bad value stays
// in the block and is replaced again at each read.
UINT CheckHookMessage(UINT value)
{
    return value >= REGISTERED_MESSAGE_FIRST && value <= REGISTERED_MESSAGE_LAST
               ? value
               : (UINT)DEFAULT_HOOK_MESSAGE;
}

LONG CheckPauseItemEnabled(LONG value)
{
    return value == 0 || value == 1 ? value : (LONG)DEFAULT_PAUSE_ITEM_ENABLED;
}

// The host stores the byte it is passed: any byte is a boolean.
BYTE CheckWindowToggleDisabled(BYTE value)
{
    return value != 0 ? 1 : 0;
}

LONG CheckButtonMargin(LONG value, LONG windowWidth)
{
    // Both ends pass: at width 100, a margin of 100 is kept, while 101 or -1 gives 2.
    return value >= 0 && value <= windowWidth ? value : (LONG)DEFAULT_BUTTON_MARGIN;
}

HWND CheckWindowHandle(HWND value, const HandleFacts& facts)
{
    // The desktop needs its own test because IsWindow accepts it.
    if (value == nullptr || IsBroadcastHandle(value) || facts.isDesktop || !facts.isWindow)
        return nullptr;
    return value;
}

// One load of the field: another process may write it between two.
static HWND CheckedHandle(volatile HWND* field)
{
    const HWND value = *field;
    if (value == nullptr || IsBroadcastHandle(value))
        return nullptr;
    // These facts hold only for this moment; the window can be destroyed before the caller uses
    // the handle.
    const HandleFacts facts = {IsWindow(value) != FALSE, value == GetDesktopWindow()};
    return CheckWindowHandle(value, facts);
}

UINT HookMessage() { return CheckHookMessage(*(volatile UINT*)&sharedSettings.hookMessage); }
LONG PauseItemEnabled()
{
    return CheckPauseItemEnabled(*(volatile LONG*)&sharedSettings.pauseItemEnabled);
}
BYTE WindowToggleDisabled()
{
    return CheckWindowToggleDisabled(*(volatile BYTE*)&sharedSettings.windowToggleDisabled);
}
HWND MainWindow() { return CheckedHandle((volatile HWND*)&sharedSettings.mainWindow); }
HWND MainWindowToSend()
{
    const HWND value = *(volatile HWND*)&sharedSettings.mainWindow;
    const HandleFacts facts = {true, value == GetDesktopWindow()};
    return CheckWindowHandle(value, facts);
}
HWND LastHookedWindow()
{
    return CheckedHandle((volatile HWND*)&sharedSettings.lastHookedWindow);
}
LONG ButtonMargin(LONG windowWidth)
{
    return CheckButtonMargin(*(volatile LONG*)&sharedSettings.buttonMargin, windowWidth);
}
