// The resources as the built library carries them, read back from the DLL.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resource.h"
#include "language_texts.h"
#include "resource_reader.h"
#include "test_support.h"

namespace {

class Resources : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryExW(LibraryPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override { FreeLibrary(module_); }
    HMODULE module_ = nullptr;
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR out)
{
    ((std::set<LANGID>*)out)->insert(lang);
    return TRUE;
}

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
    EXPECT_EQ(expected.size(), 14u);
    EXPECT_EQ(Languages(module_, (LPCWSTR)RT_MENU, MAKEINTRESOURCEW(IDR_BUTTON_MENU)), expected);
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
        // Only 300 to 305 exist.
        EXPECT_EQ(StringOfLanguage(module_, 299, t.langId), L"(missing)");
        EXPECT_EQ(StringOfLanguage(module_, 306, t.langId), L"(missing)");
    }
}

TEST_F(Resources, MenuOfEveryLanguage)
{
    const WORD ids[] = {IDM_PAUSE_RESUME, 0, IDM_CHOOSE_WINDOW, IDM_TOGGLE_WINDOW,
                        IDM_STOP_SHARING, 0, IDM_HELP};
    const int textIndex[] = {0, -1, 1, 2, 3, -1, 4};
    for (const LanguageTexts& t : kLanguageTexts) {
        MenuTemplate menu = MenuOfLanguage(module_, IDR_BUTTON_MENU, t.langId);
        ASSERT_TRUE(menu.found) << t.langId;
        EXPECT_EQ(menu.version, 0);
        EXPECT_EQ(menu.headerSize, 0);
        EXPECT_EQ(menu.topLevelItems, 1);
        EXPECT_EQ(menu.popupFlags, MF_POPUP | MF_END) << t.langId;
        EXPECT_EQ(menu.popupText, t.popupCaption);
        ASSERT_EQ(menu.items.size(), 7u) << t.langId;
        for (int i = 0; i < 7; ++i) {
            const MenuItemEntry& item = menu.items[i];
            EXPECT_EQ(item.id, ids[i]) << t.langId << " item " << i;
            EXPECT_EQ(item.flags, i == 6 ? MF_END : 0) << t.langId << " item " << i;
            EXPECT_EQ(item.text, textIndex[i] < 0 ? L"" : t.menu[textIndex[i]])
                << t.langId << " item " << i;
        }
    }
}

struct BitmapRows {
    int id;
    int width;
    int column;           // column sampled for the row colours
    unsigned rows[18];    // top to bottom, 0xRRGGBB
};

// Row colours of the design: fill, a face column of the cap, cap column 1, arrow face.
const BitmapRows kRows[] = {
    {IDB_START_FILL, 1, 0, {0x508E5A, 0xCCE2CF, 0xB1D3B6, 0xACD0B2, 0x9EC8A5, 0x97C49E, 0x8FC097,
      0x87BB8F, 0x7EB687, 0x75B17E, 0x6FAE79, 0x67A971, 0x62A66D, 0x5DA468, 0x5CA367, 0x5CA367,
      0xC0DBC4, 0x508E5A}},
    {IDB_START_LEFT, 6, 3, {0x508E5A, 0xF0F6F1, 0xB0D2B5, 0xABCFB1, 0x9EC8A5, 0x95C39C, 0x8CBE94,
      0x86BB8E, 0x7DB686, 0x75B17E, 0x6CAC76, 0x67A971, 0x61A66C, 0x5DA468, 0x5CA367, 0x5CA367,
      0xC0DBC4, 0x508E5A}},
    {IDB_START_LEFT, 6, 1, {0x589362, 0x508E5A, 0xF0F6F1, 0xF0F6F1, 0xE8F2EA, 0xE1EEE3, 0xD9E9DC,
      0xD0E4D3, 0xC8E0CC, 0xC3DDC7, 0xC0DBC4, 0xC0DBC4, 0xC0DBC4, 0xC0DBC4, 0xC0DBC4, 0xC0DBC4,
      0x508E5A, 0x53905D}},
    {IDB_START_ARROW, 19, 14, {0x508E5A, 0xC0DBC4, 0xAFD2B4, 0xABCFB1, 0x9DC8A4, 0x94C29B,
      0x8CBE94, 0x83B98B, 0x7AB483, 0x73B07D, 0x6CAC76, 0x66A971, 0x61A66C, 0x5DA468, 0x5CA367,
      0x5CA367, 0xC0DBC4, 0x508E5A}},
    {IDB_STOP_FILL, 1, 0, {0xB12803, 0xFFD8D7, 0xFF8E78, 0xFF8E78, 0xFE8B76, 0xFC8470, 0xFA7A67,
      0xF76F5E, 0xF36253, 0xF05549, 0xED483D, 0xE83B32, 0xE52D26, 0xE2211C, 0xDF1512, 0xDD0C0A,
      0xFF8E8E, 0xB12803}},
    {IDB_STOP_LEFT, 6, 3, {0xB12803, 0xFFE3E3, 0xFF8E78, 0xFF8E78, 0xFF8E78, 0xFF8E78, 0xFF8A75,
      0xFC836F, 0xF97967, 0xF66E5D, 0xF46253, 0xF05547, 0xEC473C, 0xE83A30, 0xE52D25, 0xE2201B,
      0xFF8E8E, 0xB12803}},
    {IDB_STOP_LEFT, 6, 1, {0xBD4A2B, 0xB12803, 0xFFE3E3, 0xFFE3E3, 0xFFD6D6, 0xFFC9C9, 0xFFBBBB,
      0xFFACAC, 0xFF9E9E, 0xFF9493, 0xFF8E8E, 0xFF8E8E, 0xFF8E8E, 0xFF8E8E, 0xFF8E8E, 0xFF8E8E,
      0xB12803, 0xB12803}},
    {IDB_STOP_ARROW, 19, 14, {0xB12803, 0xFF8E8E, 0xFD8872, 0xFB7E6B, 0xF56958, 0xF25B4D, 0xEE4F42,
      0xEA4137, 0xE6332B, 0xE32720, 0xE01B17, 0xDE100D, 0xDB0706, 0xD90101, 0xD90000, 0xD90000,
      0xFF8E8E, 0xB12803}},
};

unsigned PixelOf(const BITMAPINFOHEADER* header, int row, int column)
{
    const BYTE* bits = (const BYTE*)(header + 1);
    const int stride = (header->biWidth * 3 + 3) & ~3;
    const BYTE* p = bits + (header->biHeight - 1 - row) * stride + column * 3;  // bottom-up
    return (p[2] << 16) | (p[1] << 8) | p[0];
}

const BITMAPINFOHEADER* BitmapHeader(HMODULE module, int id)
{
    DWORD size = 0;
    return (const BITMAPINFOHEADER*)ResourceBytes(module, (LPCWSTR)RT_BITMAP,
                                                  MAKEINTRESOURCEW(id), 1033, &size);
}

TEST_F(Resources, BitmapHeadersAndRowColours)
{
    for (const BitmapRows& b : kRows) {
        const BITMAPINFOHEADER* h = BitmapHeader(module_, b.id);
        ASSERT_NE(h, nullptr) << b.id;
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, b.width) << b.id;
        EXPECT_EQ(h->biHeight, 18);  // positive: bottom-up
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, 24);
        EXPECT_EQ(h->biCompression, (DWORD)BI_RGB);
        EXPECT_EQ(h->biXPelsPerMeter, 7872);
        EXPECT_EQ(h->biYPelsPerMeter, 7872);
        EXPECT_EQ(h->biClrUsed, 0u);
        for (int row = 0; row < 18; ++row)
            EXPECT_EQ(PixelOf(h, row, b.column), b.rows[row])
                << "bitmap " << b.id << " row " << row << " column " << b.column;
    }
}

TEST_F(Resources, ArrowTriangleIsWhiteInBothSets)
{
    const int firstColumn[] = {6, 7, 8, 9}, lastColumn[] = {12, 11, 10, 9};
    for (int id : {IDB_START_ARROW, IDB_STOP_ARROW}) {
        const BITMAPINFOHEADER* h = BitmapHeader(module_, id);
        ASSERT_NE(h, nullptr);
        for (int row = 7; row <= 10; ++row) {
            for (int column = 2; column <= 16; ++column) {
                bool inside = column >= firstColumn[row - 7] && column <= lastColumn[row - 7];
                EXPECT_EQ(PixelOf(h, row, column) == 0xFFFFFF, inside)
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
        at = found + strlen(piece);
    }
}

}  // namespace
