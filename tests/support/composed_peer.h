// The sample target under a name of its own, which Wine runs as Windows 10:
// there the system composes the frames, so the library gives the button an
// overlay by the platform's own answer.
#pragma once
#include <windows.h>

#include <string>

#define COMPOSED_PEER L"composed_peer.exe"

// Wine reads a program's version at its start, from its own key first.
inline bool ReportWindows10For(const wchar_t* program)
{
    const std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + program;
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS)
        return false;
    static const wchar_t version[] = L"win10";
    const LONG set = RegSetValueExW(opened, L"Version", 0, REG_SZ, (const BYTE*)version,
                                    sizeof(version));
    RegCloseKey(opened);
    return set == ERROR_SUCCESS;
}
