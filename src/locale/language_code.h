// The user-interface language as a short code. Depends on nothing of ours.
#pragma once
#include <windows.h>

const char* LanguageCodeFromLangId(LANGID langId);  // never null
bool KnowsUILanguage(const OSVERSIONINFOW& version);
const char* GetUILanguageCode();                     // null: no code
