// The user-interface language code.
#include <gtest/gtest.h>

#include <string>

#include "locale/language_code.h"

namespace {

// Packs the language into the low 10 bits and the sublanguage into the 6 above: primary 4 with sub
// 1 gives 0x0404.
LANGID Lang(unsigned primary, unsigned sub) { return (LANGID)((sub << 10) | primary); }

TEST(LanguageCode, WholeDomainAgainstTheTable)
{
    struct Listed {
        unsigned primary;
        const char* code;
    } listed[] = {{5, "cs"},  {6, "da"},  {7, "de"},  {9, "en"},  {10, "es"}, {11, "fi"},
                  {12, "fr"}, {14, "hu"}, {16, "it"}, {17, "ja"}, {18, "ko"}, {19, "nl"},
                  {20, "no"}, {21, "pl"}, {22, "pt"}, {25, "ru"}, {29, "sv"}, {31, "tr"}};
    // 1024 primaries times 64 sublanguages cover all 65,536 values of a LANGID.
    for (unsigned primary = 0; primary < 1024; ++primary) {
        for (unsigned sub = 0; sub < 64; ++sub) {
            std::string expected = "xu";
            for (const Listed& l : listed)
                if (l.primary == primary)
                    expected = l.code;
            // Chinese is the one language here whose code depends on the sublanguage: 0x0404
            // expects zh-TW, 0x0804 expects zh-CN, and so does sub 0.
            if (primary == 4)
                expected = (sub == 1 || sub == 3 || sub == 5) ? "zh-TW" : "zh-CN";
            ASSERT_EQ(LanguageCodeFromLangId(Lang(primary, sub)), expected)
                << "primary " << primary << " sub " << sub;
        }
    }
}

TEST(LanguageCode, VersionTest)
{
    // Platform 2 is the NT line, accepted here from major 5; platform 1 is accepted at 4.90 but
    // not at 4.10 or 5.0.
    struct Case {
        DWORD platform, major, minor;
        bool ui;
    } cases[] = {
        {2, 5, 1, true},  {2, 10, 0, true}, {2, 4, 0, false},  {1, 4, 90, true},
        {1, 4, 10, false}, {1, 5, 0, false}, {0, 6, 0, false},  {3, 10, 0, false},
    };
    for (const Case& c : cases) {
        OSVERSIONINFOW v = {};
        v.dwOSVersionInfoSize = sizeof(v);
        v.dwPlatformId = c.platform;
        v.dwMajorVersion = c.major;
        v.dwMinorVersion = c.minor;
        EXPECT_EQ(KnowsUILanguage(v), c.ui) << c.platform << " " << c.major << "." << c.minor;
    }
    // Five DWORDs make 20 bytes and the 128 wide characters 256, together 276.
    EXPECT_EQ(sizeof(OSVERSIONINFOW), 276u);
}

}  // namespace
