// Runs library code in a fresh process, for what depends on how the process
// was started (its locale).
//   probe language          print the user-interface language code
//   probe expect <code>     exit 0 when the code is that one ("none": no code)
//   probe expect-texts <langid>  the library's texts are that language's
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "vorlinthook.h"
#include "locale/language_code.h"
#include "resource.h"
#include "language_texts.h"

// Loads the built library and compares the texts that the loaders pick, with
// no language named, against one language's table.
static int ExpectTexts(LANGID langId)
{
    const LanguageTexts* expected = nullptr;
    for (const LanguageTexts& t : kLanguageTexts)
        if (t.langId == langId)
            expected = &t;
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    wcscpy(wcsrchr(path, L'\\') + 1, L"..\\" VORLINT_LIBRARY_FILE);
    HMODULE module = LoadLibraryW(path);
    if (!expected || !module)
        return 3;
    int failures = 0;
    for (UINT id = 300; id <= 305; ++id) {
        wchar_t text[128] = {};
        LoadStringW(module, id, text, 128);
        if (wcscmp(text, expected->strings[id - 300]) != 0) {
            printf("string %u differs\n", id);
            ++failures;
        }
    }
    HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(IDR_BUTTON_MENU));
    HMENU popup = GetSubMenu(menu, 0);
    const UINT commands[] = {IDM_PAUSE_RESUME, IDM_CHOOSE_WINDOW, IDM_TOGGLE_WINDOW,
                             IDM_STOP_SHARING, IDM_HELP};
    for (int i = 0; i < 5; ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(popup, commands[i], text, 128, MF_BYCOMMAND);
        if (wcscmp(text, expected->menu[i]) != 0) {
            printf("menu item %u differs\n", commands[i]);
            ++failures;
        }
    }
    DestroyMenu(menu);
    FreeLibrary(module);
    return failures ? 1 : 0;
}

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "language") == 0) {
        const char* code = GetUILanguageCode();
        printf("code=%s\n", code ? code : "(none)");
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "expect") == 0) {
        const char* code = GetUILanguageCode();
        const char* shown = code ? code : "none";
        if (strcmp(shown, argv[2]) != 0) {
            printf("language code %s, expected %s\n", shown, argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "expect-texts") == 0)
        return ExpectTexts((LANGID)atoi(argv[2]));
    return 2;
}
