// What a host tells its user of how a command went: one line of plain words
// for each last error the hosting calls set.
#include "vorlinthosting.h"

extern "C" const wchar_t* VorlintOutcomeText(DWORD lastError)
{
    switch (lastError) {
    case ERROR_SUCCESS: return L"done";
    case ERROR_TIMEOUT: return L"the window is busy: this takes effect when it answers again";
    case ERROR_INVALID_WINDOW_HANDLE: return L"not a window, or the window has closed";
    case ERROR_ACCESS_DENIED: return L"the window belongs to an elevated process";
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
        return L"the window belongs to a process of a machine type (such as ARM64) "
               L"this library is not built for";
    case ERROR_PIPE_NOT_CONNECTED: return L"the bridge for windows of the other width is not running";
    default: return L"failed";
    }
}
