// Reads the settings block of a loaded vorlinthook.dll from outside: the
// user's named block for that library file, opened by the name that the
// library's own pure function gives (core/block_choice.h). The view is
// checked field by field against the library's SharedSettings (shared_test.cpp).
#pragma once
#include <windows.h>
#include <string.h>

#include "core/block_choice.h"

struct SharedBlockView {
    UINT hookMessage;
    HWND mainWindow;
    LONG shareState;
    LONG pauseItemEnabled;
    BYTE windowToggleDisabled;
    BYTE pad[3];
    UINT captionMessage;
    HWND lastHookedWindow;
    LONG buttonMargin;
};

// The block's word after the settings, and the process that made it.
struct SharedBlockTail {
    LONG state;
    DWORD maker;
};

// This process's user, as the library reads it.
inline bool ProcessUserSid(BYTE (&sid)[SECURITY_MAX_SID_SIZE])
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    const bool ok = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
                    CopySid(SECURITY_MAX_SID_SIZE, sid, ((TOKEN_USER*)buffer)->User.Sid);
    CloseHandle(token);
    return ok;
}

// The block's name for a library file of this program's width.
inline bool SharedBlockName(const wchar_t* libraryPath, wchar_t (&name)[SETTINGS_BLOCK_NAME_CAPACITY])
{
    BYTE sid[SECURITY_MAX_SID_SIZE];
    return ProcessUserSid(sid) && SettingsBlockName((const SID*)sid, (int)sizeof(void*) * 8,
                                                    libraryPath, name, SETTINGS_BLOCK_NAME_CAPACITY);
}

inline bool SharedBlockNameOf(HMODULE module, wchar_t (&name)[SETTINGS_BLOCK_NAME_CAPACITY])
{
    wchar_t path[1024];
    const DWORD length = GetModuleFileNameW(module, path, 1024);
    return length != 0 && length < 1024 && SharedBlockName(path, name);
}

// The block of a loaded library, mapped once per name for the rest of this
// process (a test's view stays valid after it frees the library).
inline volatile SharedBlockView* SharedBlockOf(HMODULE module)
{
    wchar_t name[SETTINGS_BLOCK_NAME_CAPACITY];
    if (!module || !SharedBlockNameOf(module, name))
        return nullptr;
    static struct { wchar_t name[SETTINGS_BLOCK_NAME_CAPACITY]; void* view; } seen[8];
    for (auto& entry : seen)
        if (entry.view && wcscmp(entry.name, name) == 0)
            return (volatile SharedBlockView*)entry.view;
    HANDLE block = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
    if (!block)
        return nullptr;
    void* view = MapViewOfFile(block, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0);
    CloseHandle(block);  // the view keeps the block
    if (!view)
        return nullptr;
    for (auto& entry : seen)
        if (!entry.view) {
            wcscpy(entry.name, name);
            entry.view = view;
            break;
        }
    return (volatile SharedBlockView*)view;
}

inline volatile SharedBlockTail* SharedBlockTailOf(volatile SharedBlockView* block)
{
    return (volatile SharedBlockTail*)(block + 1);
}
