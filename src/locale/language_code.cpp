// The user-interface language code, from the language id the system reports.
#include "locale/language_code.h"

// Maps a Windows language id to a short code and chooses which id to map. GetUILanguageCode reads
// the system version first: one that KnowsUILanguage accepts has its user-interface language
// looked up in kernel32 at run time, while a refused or unreadable version falls back to the
// system default language id. Both ids go through the same switch, where an unlisted language
// gives "xu". Null comes back only when the kernel32 lookup fails.
const char* LanguageCodeFromLangId(LANGID langId)
{
    const unsigned primary = langId & 0x3FF;
    const unsigned sub = langId >> 10;
    switch (primary) {
    // The low ten bits are the language, the rest the regional variant: 0x0404 splits into 0x04
    // and 1, giving zh-TW, while 0x0804 has variant 2 and gives zh-CN.
    case 0x04: return (sub == 1 || sub == 3 || sub == 5) ? "zh-TW" : "zh-CN";
    case 0x05: return "cs";
    case 0x06: return "da";
    case 0x07: return "de";
    case 0x09: return "en";
    case 0x0A: return "es";
    case 0x0B: return "fi";
    case 0x0C: return "fr";
    case 0x0E: return "hu";
    case 0x10: return "it";
    case 0x11: return "ja";
    case 0x12: return "ko";
    case 0x13: return "nl";
    case 0x14: return "no";
    case 0x15: return "pl";
    case 0x16: return "pt";
    case 0x19: return "ru";
    case 0x1D: return "sv";
    case 0x1F: return "tr";
    default: return "xu";
    }
}

// The two platform lines number their versions separately, so each has its own threshold: 4.10 on
// the second is refused, 4.90 accepted.
bool KnowsUILanguage(const OSVERSIONINFOW& version)
{
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return version.dwMajorVersion >= 5;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return version.dwMajorVersion == 4 && version.dwMinorVersion >= 90;
    return false;
}

typedef LANGID (WINAPI *GetUserDefaultUILanguageFunction)(void);

const char* GetUILanguageCode()
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    if (!GetVersionExW(&version) || !KnowsUILanguage(version))
        return LanguageCodeFromLangId(GetSystemDefaultLangID());
    // Every process has kernel32 loaded: no file is looked for at all.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr)
        return nullptr;
    GetUserDefaultUILanguageFunction getLanguage = (GetUserDefaultUILanguageFunction)
        (void*)GetProcAddress(kernel, "GetUserDefaultUILanguage");
    if (getLanguage == nullptr)
        return nullptr;
    return LanguageCodeFromLangId(getLanguage());
}
