// NotifyHost: one WM_COPYDATA to the host's main window, bounded.
#include "core/notify.h"

#include "core/settings_checks.h"
#include "core/trace.h"

bool NotifyHost(int code, HWND window)
{
    // Never the desktop or every window on it: such a value reads as none.
    HWND host = MainWindowToSend();
    if (host == nullptr) {
        Trace("MAINWINDOW IS NULL !!!!");
        return true;
    }
    COPYDATASTRUCT data = {};
    data.dwData = (ULONG_PTR)code;
    data.cbData = 0;
    data.lpData = nullptr;
    Trace("----Sending Copy data message : %d from %x", code, window);
    // Bounded, so a hung or dead host never freezes the window we live in.
    DWORD_PTR ignored = 0;
    if (SendMessageTimeoutW(host, WM_COPYDATA, (WPARAM)window, (LPARAM)&data, SMTO_ABORTIFHUNG,
                            NOTIFY_TIMEOUT_MS, &ignored))
        return true;
    // A main window that is not a window reads as none, as MainWindow()
    // reads it: asked only once the send failed.
    return IsWindow(host) == FALSE;
}
