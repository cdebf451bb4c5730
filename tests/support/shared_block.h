// Reads the settings block of a loaded vorlinthook.dll from outside, by
// locating its ".shared" section in the module's PE headers. The view is
// checked field by field against the library's SharedSettings (shared_test.cpp).
#pragma once
#include <windows.h>
#include <string.h>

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

inline volatile SharedBlockView* SharedBlockOf(HMODULE module)
{
    if (!module)
        return nullptr;
    BYTE* base = (BYTE*)module;
    IMAGE_DOS_HEADER* dos = (IMAGE_DOS_HEADER*)base;
    IMAGE_NT_HEADERS32* nt = (IMAGE_NT_HEADERS32*)(base + dos->e_lfanew);
    IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (memcmp(section->Name, ".shared", 8) == 0)
            return (volatile SharedBlockView*)(base + section->VirtualAddress);
    }
    return nullptr;
}

inline DWORD SharedSectionFlags(HMODULE module)
{
    BYTE* base = (BYTE*)module;
    IMAGE_NT_HEADERS32* nt = (IMAGE_NT_HEADERS32*)(base + ((IMAGE_DOS_HEADER*)base)->e_lfanew);
    IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        if (memcmp(section->Name, ".shared", 8) == 0)
            return section->Characteristics;
    return 0;
}
