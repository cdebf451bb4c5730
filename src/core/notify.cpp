// NotifyHost: one WM_COPYDATA to the host's main window, bounded.
#include "core/notify.h"

#include "core/shared_settings.h"
#include "core/trace.h"

bool NotifyHost(int code, HWND window)
{
    HWND host = sharedSettings.mainWindow;
    if (host == nullptr) {
        Trace("MAINWINDOW IS NULL !!!!");
        return true;
    }
    if (IsBroadcastHandle(host))
        return false;  // never every window on the desktop
    COPYDATASTRUCT data = {};
    data.dwData = (ULONG_PTR)code;
    data.cbData = 0;
    data.lpData = nullptr;
    Trace("----Sending Copy data message : %d from %x", code, window);
    // Bounded, so a hung or dead host never freezes the window we live in.
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(host, WM_COPYDATA, (WPARAM)window, (LPARAM)&data,
                               SMTO_ABORTIFHUNG, NOTIFY_TIMEOUT_MS, &ignored) != 0;
}
