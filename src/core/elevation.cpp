// The host's level and the message filter of its main window. The filter is
// set through user32's export, looked up at run time: a system without it has
// no isolation to let the notifications through.
#include "core/elevation.h"

bool HostElevated(const TokenLevel& level)
{
    if (level.elevationKnown && level.elevated)
        return true;
    return level.integrityKnown && level.integrity > SECURITY_MANDATORY_MEDIUM_RID;
}

namespace {

typedef BOOL(WINAPI* ChangeWindowMessageFilterExFn)(HWND, UINT, DWORD, void*);

// The label's SID is read as the plain data it is: its last sub-authority is the level.
bool IntegrityOf(HANDLE token, DWORD* integrity)
{
    union {
        TOKEN_MANDATORY_LABEL label;
        BYTE bytes[128];
        DWORD_PTR align;
    } buffer;
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenIntegrityLevel, &buffer, sizeof(buffer), &size))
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
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return level;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    level.elevationKnown =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) != FALSE;
    level.elevated = level.elevationKnown && elevation.TokenIsElevated != 0;
    level.integrityKnown = IntegrityOf(token, &level.integrity);
    CloseHandle(token);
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
