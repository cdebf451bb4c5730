// The width of the process that owns a window.
#include "target_width.h"

static bool IsWow64(HANDLE process)
{
    BOOL wow64 = FALSE;
    return IsWow64Process(process, &wow64) && wow64;
}

int WindowWidth(HWND window)
{
    DWORD pid = 0;
    if (!IsWindow(window) || GetWindowThreadProcessId(window, &pid) == 0)
        return 0;
    // A 32-bit program runs under WOW64 exactly when the system is 64-bit.
    const bool system64 = OWN_WIDTH == 64 || IsWow64(GetCurrentProcess());
    if (!system64)
        return 32;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return OWN_WIDTH;
    BOOL wow64 = FALSE;
    const bool known = IsWow64Process(process, &wow64) != FALSE;
    CloseHandle(process);
    if (!known)
        return OWN_WIDTH;
    return wow64 ? 32 : 64;
}
