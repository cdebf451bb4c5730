// The resources as the built library carries them, read back from the DLL.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resource.h"
#include "design_colours.h"
#include "language_texts.h"
#include "resource_reader.h"
#include "test_support.h"

namespace {

// Opens the built DLL as a data file and compares its menus, strings, bitmaps and manifest with
// expected values, largely from shared tables. SetUp maps the module before each test and TearDown
// frees it, so what a test reads through module_ is valid only within that test. Language coverage
// is checked by enumerating a resource's languages into a set, and contents by fetching one
// language at a time. Bitmap tests go through BitmapHeader for the header and PixelOf for single
// pixels.
class Resources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mapped as data, the DLL runs no DllMain and loads no imports. The handle serves resource
        // lookups, not GetProcAddress.
        module_ = LoadLibraryExW(LibraryPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override { FreeLibrary(module_); }
    HMODULE module_ = nullptr;
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR out)
{
    ((std::set<LANGID>*)out)->insert(lang);
    // Returning FALSE would stop the enumeration after the first language.
    return TRUE;
}

// A type or name that does not exist leaves the set empty, so the comparison fails instead of the
// test crashing.
std::set<LANGID> Languages(HMODULE module, LPCWSTR type, LPCWSTR name)
{
    std::set<LANGID> langs;
    EnumResourceLanguagesW(module, type, name, CollectLanguage, (LONG_PTR)&langs);
    return langs;
}

TEST_F(Resources, FourteenLanguagesOfMenuAndStrings)
{
    std::set<LANGID> expected;
    for (const LanguageTexts& t : kLanguageTexts)
        expected.insert(t.langId);
    // The set merges duplicates, so 14 also proves that no language is listed twice in the table.
    EXPECT_EQ(expected.size(), 14u);
    EXPECT_EQ(Languages(module_, (LPCWSTR)RT_MENU, MAKEINTRESOURCEW(IDR_BUTTON_MENU)), expected);
    // String resources are stored in blocks of 16, named id / 16 + 1. Block 19 holds 288 to 303
    // and block 20 holds 304 to 319, so the strings from 300 to 308 need both checks.
    EXPECT_EQ(Languages(module_, (LPCWSTR)RT_STRING, MAKEINTRESOURCEW(300 / 16 + 1)), expected);
    EXPECT_EQ(Languages(module_, (LPCWSTR)RT_STRING, MAKEINTRESOURCEW(304 / 16 + 1)), expected);
    for (int id = IDB_START_FILL; id <= IDB_STOP_ARROW; ++id)
        EXPECT_EQ(Languages(module_, (LPCWSTR)RT_BITMAP, MAKEINTRESOURCEW(id)),
                  std::set<LANGID>{1033}) << id;
    EXPECT_EQ(Languages(module_, (LPCWSTR)RT_MANIFEST, MAKEINTRESOURCEW(2)), std::set<LANGID>{1033});
}

TEST_F(Resources, StringsOfEveryLanguage)
{
    for (const LanguageTexts& t : kLanguageTexts) {
        for (UINT id = 300; id <= 305; ++id)
            EXPECT_EQ(StringOfLanguage(module_, id, t.langId), t.strings[id - 300])
                << "language " << t.langId << " string " << id;
        // Only 300 to 308 exist.
        EXPECT_EQ(StringOfLanguage(module_, 299, t.langId), L"(missing)");
        // Both probes land in blocks that exist, 299 in block 19 and 309 in block 20, so they test
        // empty slots, not absent blocks.
        EXPECT_EQ(StringOfLanguage(module_, 309, t.langId), L"(missing)");
    }
    // A shorter table would simply make the loop below check fewer languages, so the count is
    // fixed first.
    ASSERT_EQ(sizeof(kAccessTexts) / sizeof(kAccessTexts[0]), 14u);
    for (const AccessTexts& t : kAccessTexts)
        for (UINT id = 306; id <= 308; ++id)
            EXPECT_EQ(StringOfLanguage(module_, id, t.langId), t.strings[id - 306])
                << "language " << t.langId << " string " << id;
}

TEST_F(Resources, MenuOfEveryLanguage)
{
    const WORD ids[] = {IDM_PAUSE_RESUME, 0, IDM_CHOOSE_WINDOW, IDM_TOGGLE_WINDOW,
                        IDM_STOP_SHARING, 0, IDM_HELP};
    // Runs parallel to ids: -1 marks a separator, other values index t.menu. Item 4,
    // IDM_STOP_SHARING, takes t.menu[3] because one separator comes before it.
    const int textIndex[] = {0, -1, 1, 2, 3, -1, 4};
    for (const LanguageTexts& t : kLanguageTexts) {
        MenuTemplate menu = MenuOfLanguage(module_, IDR_BUTTON_MENU, t.langId);
        ASSERT_TRUE(menu.found) << t.langId;
        EXPECT_EQ(menu.version, 0);
        EXPECT_EQ(menu.headerSize, 0);
        EXPECT_EQ(menu.topLevelItems, 1);
        // The popup is the only top-level entry, so it is also the last of its level and carries
        // MF_END.
        EXPECT_EQ(menu.popupFlags, MF_POPUP | MF_END) << t.langId;
        EXPECT_EQ(menu.popupText, t.popupCaption);
        // Must stop the test on a mismatch, because the loop indexes items 0 to 6 directly.
        ASSERT_EQ(menu.items.size(), 7u) << t.langId;
        for (int i = 0; i < 7; ++i) {
            const MenuItemEntry& item = menu.items[i];
            EXPECT_EQ(item.id, ids[i]) << t.langId << " item " << i;
            // Only the last item ends the list. Separators have flags 0 too, and are told apart by
            // id 0 and empty text.
            EXPECT_EQ(item.flags, i == 6 ? MF_END : 0) << t.langId << " item " << i;
            EXPECT_EQ(item.text, textIndex[i] < 0 ? L"" : t.menu[textIndex[i]])
                << t.langId << " item " << i;
        }
    }
}

// Returns a pixel as 0xRRGGBB, with row 0 at the top. It expects an uncompressed 24-bit bottom-up
// bitmap and does not check row or column against the size.
unsigned PixelOf(const BITMAPINFOHEADER* header, int row, int column)
{
    const BYTE* bits = (const BYTE*)(header + 1);
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets a stride of
    // 16.
    const int stride = (header->biWidth * 3 + 3) & ~3;
    const BYTE* p = bits + (header->biHeight - 1 - row) * stride + column * 3;  // bottom-up
    return (p[2] << 16) | (p[1] << 8) | p[0];
}

// A bitmap resource has no file header in front, so its bytes start with the info header. Callers
// check for null before reading it.
const BITMAPINFOHEADER* BitmapHeader(HMODULE module, int id)
{
    DWORD size = 0;
    return (const BITMAPINFOHEADER*)ResourceBytes(module, (LPCWSTR)RT_BITMAP,
                                                  MAKEINTRESOURCEW(id), 1033, &size);
}

TEST_F(Resources, BitmapHeadersAndRowColours)
{
    for (const DesignColumn* column : kDesignColumns) {
        const DesignColumn& b = *column;
        const BITMAPINFOHEADER* h = BitmapHeader(module_, b.id);
        ASSERT_NE(h, nullptr) << b.id;
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, b.width) << b.id;
        EXPECT_EQ(h->biHeight, DESIGN_HEIGHT);  // positive: bottom-up
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, 24);
        EXPECT_EQ(h->biCompression, (DWORD)BI_RGB);
        EXPECT_EQ(h->biXPelsPerMeter, 7872);
        EXPECT_EQ(h->biYPelsPerMeter, 7872);
        // No colour table, which PixelOf relies on when it takes the pixels to start right after
        // the header.
        EXPECT_EQ(h->biClrUsed, 0u);
        for (int row = 0; row < DESIGN_HEIGHT; ++row)
            EXPECT_EQ(PixelOf(h, row, b.column), b.rows[row])
                << "bitmap " << b.id << " row " << row << " column " << b.column;
    }
}

TEST_F(Resources, ArrowTriangleIsWhiteInBothSets)
{
    for (int id : {IDB_START_ARROW, IDB_STOP_ARROW}) {
        const BITMAPINFOHEADER* h = BitmapHeader(module_, id);
        ASSERT_NE(h, nullptr);
        for (int i = 0; i < 4; ++i) {
            const int row = kTriangleFirstRow + i;
            for (int column = 2; column <= 16; ++column) {
                // Both bounds are inclusive. Comparing whiteness with this flag catches a missing
                // triangle pixel as well as a stray white one beside it.
                bool inside = column >= kTriangleFirstColumn[i] && column <= kTriangleLastColumn[i];
                EXPECT_EQ(PixelOf(h, row, column) == WHITE, inside)
                    << id << " row " << row << " column " << column;
            }
        }
    }
}

TEST_F(Resources, ManifestDeclaresOnlyTheExecutionLevel)
{
    DWORD size = 0;
    const char* bytes = (const char*)ResourceBytes(module_, (LPCWSTR)RT_MANIFEST,
                                                   MAKEINTRESOURCEW(2), 1033, &size);
    ASSERT_NE(bytes, nullptr);
    // Built with the explicit size, because resource data need not end in a null character.
    std::string text(bytes, size);
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    EXPECT_EQ(text.find("dependency"), std::string::npos);
    const char* inOrder[] = {
        "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">",
        "<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">", "<security>",
        "<requestedPrivileges>",
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\">",
        "</requestedPrivileges>", "</security>", "</trustInfo>", "</assembly>"};
    size_t at = 0;
    for (const char* piece : inOrder) {
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece;
        // The next search starts behind this match, so the pieces must appear in the listed order,
        // not merely somewhere in the text.
        at = found + strlen(piece);
    }
}

}  // namespace
