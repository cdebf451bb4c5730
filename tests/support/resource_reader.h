// Reads resources of a module as the loaders see them, for one language.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Decodes string tables and menu templates straight from a module's resource bytes, so that a test
// can check one exact language. ResourceBytes finds the block; StringOfLanguage and MenuOfLanguage
// then walk it word by word, and each step relies on the previous entry having been consumed
// completely. An absent resource gives "(missing)" or a MenuTemplate whose found stays false.
struct MenuItemEntry {
    WORD flags;
    WORD id;
    std::wstring text;
};

struct MenuTemplate {
    bool found = false;
    WORD version = 0xFFFF, headerSize = 0xFFFF;
    WORD popupFlags = 0;
    std::wstring popupText;
    int topLevelItems = 0;
    std::vector<MenuItemEntry> items;
};

// The pointer leads into the loaded module, so it is not freed and is valid only while the module
// stays loaded. size is written only when the resource is found.
inline const BYTE* ResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID lang,
                                 DWORD* size)
{
    HRSRC found = FindResourceExW(module, type, name, lang);
    if (!found)
        return nullptr;
    *size = SizeofResource(module, found);
    return (const BYTE*)LockResource(LoadResource(module, found));
}

// The string with this id from the table of this exact language, or "(missing)".
inline std::wstring StringOfLanguage(HMODULE module, UINT id, LANGID lang)
{
    DWORD size = 0;
    // Strings are stored in blocks of 16, numbered from 1: id 35 is entry 3 of block 3.
    const WORD* p = (const WORD*)ResourceBytes(module, (LPCWSTR)RT_STRING,
                                               MAKEINTRESOURCEW(id / 16 + 1), lang, &size);
    if (!p)
        return L"(missing)";
    // An entry is a length word and that many characters without a terminator; an unused one is
    // just a zero word.
    for (UINT i = 0; i < id % 16; ++i)
        p += 1 + *p;
    if (*p == 0)
        return L"(missing)";
    return std::wstring((const wchar_t*)(p + 1), *p);
}

inline MenuTemplate MenuOfLanguage(HMODULE module, UINT id, LANGID lang)
{
    MenuTemplate menu;
    DWORD size = 0;
    const WORD* p =
        (const WORD*)ResourceBytes(module, (LPCWSTR)RT_MENU, MAKEINTRESOURCEW(id), lang, &size);
    if (!p)
        return menu;
    menu.found = true;
    menu.version = *p++;
    menu.headerSize = *p++;
    // Reads a null-terminated text and moves p past its terminator to the next entry.
    auto text = [&p]() {
        std::wstring s((const wchar_t*)p);
        p += s.size() + 1;
        return s;
    };
    for (;;) {  // top-level items
        WORD flags = *p++;
        ++menu.topLevelItems;
        if (flags & MF_POPUP) {
            menu.popupFlags = flags;
            menu.popupText = text();
            for (;;) {
                MenuItemEntry item;
                item.flags = *p++;
                // A popup entry has no id word, so reading one would swallow the start of its
                // text.
                item.id = (item.flags & MF_POPUP) ? 0 : *p++;
                item.text = text();
                menu.items.push_back(item);
                // MF_END marks the last entry of its own level; the outer loop tests the popup's
                // own flags separately.
                if (item.flags & MF_END)
                    break;
            }
        } else {
            // A plain top-level item has an id word before its text; both are skipped, and only
            // the item is counted.
            ++p;
            text();
        }
        if (flags & MF_END)
            break;
    }
    return menu;
}
