// The host's level and the message filter of its main window. The token is
// read through advapi32 and the filter set through user32's export, both
// looked up at run time: the library imports neither, and a system without
// the filter has no isolation to let the notifications through.
#include "core/elevation.h"

#include "core/system_library.h"

bool HostElevated(const TokenLevel& level)
{
    if (level.elevationKnown && level.elevated)
        return true;
    return level.integrityKnown && level.integrity > SECURITY_MANDATORY_MEDIUM_RID;
}

namespace {

typedef BOOL(WINAPI* OpenProcessTokenFn)(HANDLE, DWORD, PHANDLE);
typedef BOOL(WINAPI* GetTokenInformationFn)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD,
                                            PDWORD);
typedef BOOL(WINAPI* ChangeWindowMessageFilterExFn)(HWND, UINT, DWORD, void*);

// The label's SID is read as the plain data it is: its last sub-authority is the level.
bool IntegrityOf(HANDLE token, GetTokenInformationFn getInformation, DWORD* integrity)
{
    union {
        TOKEN_MANDATORY_LABEL label;
        BYTE bytes[128];
        DWORD_PTR align;
    } buffer;
    DWORD size = 0;
    if (!getInformation(token, TokenIntegrityLevel, &buffer, sizeof(buffer), &size))
        return false;
    const SID* sid = (const SID*)buffer.label.Label.Sid;
    if (sid == nullptr || sid->SubAuthorityCount == 0)
        return false;
    *integrity = sid->SubAuthority[sid->SubAuthorityCount - 1];
    return true;
}

}  // namespace

TokenLevel ProcessTokenLevel()
{
    TokenLevel level = {};
    HMODULE advapi = LoadSystemLibrary(L"advapi32.dll");
    if (!advapi)
        return level;
    auto openToken = (OpenProcessTokenFn)(void*)GetProcAddress(advapi, "OpenProcessToken");
    auto getInformation =
        (GetTokenInformationFn)(void*)GetProcAddress(advapi, "GetTokenInformation");
    HANDLE token = nullptr;
    if (openToken && getInformation && openToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        TOKEN_ELEVATION elevation = {};
        DWORD size = 0;
        level.elevationKnown =
            getInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) != FALSE;
        level.elevated = level.elevationKnown && elevation.TokenIsElevated != 0;
        level.integrityKnown = IntegrityOf(token, getInformation, &level.integrity);
        CloseHandle(token);
    }
    FreeLibrary(advapi);
    return level;
}

void LetNotificationsThrough(HWND mainWindow)
{
    if (mainWindow == nullptr || !HostElevated(ProcessTokenLevel()))
        return;
    HMODULE user = GetModuleHandleW(L"user32.dll");  // imported: loaded while we are
    auto changeFilter = user ? (ChangeWindowMessageFilterExFn)(void*)GetProcAddress(
                                   user, "ChangeWindowMessageFilterEx")
                             : nullptr;
    if (changeFilter)
        changeFilter(mainWindow, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
}
