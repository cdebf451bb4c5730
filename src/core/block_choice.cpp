// The settings block's pure choices (core/block_choice.h).
#include "core/block_choice.h"

// Appends text, keeping room for the terminator.
static bool Append(wchar_t* out, size_t capacity, size_t* used, const wchar_t* text)
{
    for (; *text; ++text) {
        if (*used + 1 >= capacity)
            return false;
        out[(*used)++] = *text;
    }
    out[*used] = 0;
    return true;
}

static bool AppendNumber(wchar_t* out, size_t capacity, size_t* used, unsigned long long value,
                         unsigned base)
{
    wchar_t digits[24];
    int n = 0;
    do {
        const unsigned digit = (unsigned)(value % base);
        digits[n++] = (wchar_t)(digit < 10 ? L'0' + digit : L'a' + digit - 10);
        value /= base;
    } while (value != 0);
    wchar_t text[25];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = 0;
    return Append(out, capacity, used, text);
}

// FNV-1a over the path, ASCII letters folded to lower case.
static DWORD PathHash(const wchar_t* path)
{
    DWORD hash = 2166136261u;
    for (; *path; ++path) {
        wchar_t c = *path;
        if (c >= L'A' && c <= L'Z')
            c = (wchar_t)(c - L'A' + L'a');
        hash = (hash ^ (DWORD)c) * 16777619u;
    }
    return hash;
}

bool SettingsBlockName(const SID* user, int width, const wchar_t* modulePath, wchar_t* out,
                       size_t capacity)
{
    if (user == nullptr || user->Revision != SID_REVISION ||
        user->SubAuthorityCount > SID_MAX_SUB_AUTHORITIES || (width != 32 && width != 64) ||
        modulePath == nullptr || out == nullptr || capacity == 0)
        return false;
    wchar_t name[SETTINGS_BLOCK_NAME_CAPACITY];
    size_t used = 0;
    // The SID's string form: S-1-<authority>-<sub authority>...
    unsigned long long authority = 0;
    for (int i = 0; i < 6; ++i)
        authority = (authority << 8) | user->IdentifierAuthority.Value[i];
    bool ok = Append(name, SETTINGS_BLOCK_NAME_CAPACITY, &used, SETTINGS_BLOCK_PREFIX) &&
              AppendNumber(name, SETTINGS_BLOCK_NAME_CAPACITY, &used, (unsigned)width, 10) &&
              Append(name, SETTINGS_BLOCK_NAME_CAPACITY, &used, L".S-") &&
              AppendNumber(name, SETTINGS_BLOCK_NAME_CAPACITY, &used, user->Revision, 10) &&
              Append(name, SETTINGS_BLOCK_NAME_CAPACITY, &used, L"-") &&
              AppendNumber(name, SETTINGS_BLOCK_NAME_CAPACITY, &used, authority, 10);
    for (BYTE i = 0; ok && i < user->SubAuthorityCount; ++i)
        ok = Append(name, SETTINGS_BLOCK_NAME_CAPACITY, &used, L"-") &&
             AppendNumber(name, SETTINGS_BLOCK_NAME_CAPACITY, &used, user->SubAuthority[i], 10);
    ok = ok && Append(name, SETTINGS_BLOCK_NAME_CAPACITY, &used, L".") &&
         AppendNumber(name, SETTINGS_BLOCK_NAME_CAPACITY, &used, PathHash(modulePath), 16);
    if (!ok || used + 1 > capacity)
        return false;
    for (size_t i = 0; i <= used; ++i)
        out[i] = name[i];
    return true;
}

bool EntryLetsOthersWrite(BYTE aceType, ACCESS_MASK mask, bool forUser)
{
    if (aceType == ACCESS_DENIED_ACE_TYPE || aceType == ACCESS_DENIED_OBJECT_ACE_TYPE ||
        aceType == ACCESS_DENIED_CALLBACK_ACE_TYPE ||
        aceType == ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE)
        return false;  // takes rights away
    if (aceType != ACCESS_ALLOWED_ACE_TYPE)
        return true;  // not read here
    return !forUser && (mask & ~(ACCESS_MASK)SETTINGS_BLOCK_READING_RIGHTS) != 0;
}

bool TrustedBlock(const BlockFacts& facts)
{
    return facts.ownerIsUser && facts.daclPresent && !facts.othersMayWrite && facts.labelled &&
           facts.labelLevel >= SECURITY_MANDATORY_MEDIUM_RID;
}

InitMove NextInitMove(LONG state, bool makerAlive, bool pastBound)
{
    switch (state) {
    case BLOCK_READY: return INIT_USE;
    case BLOCK_FRESH: return INIT_MAKE;
    case BLOCK_INITIALISING:
        if (!makerAlive)
            return INIT_TAKE_OVER;
        return pastBound ? INIT_GIVE_UP : INIT_WAIT;
    default: return INIT_GIVE_UP;
    }
}
