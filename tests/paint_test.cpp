// Painting the button into a real caption, read back as pixels.
#include <gtest/gtest.h>

#include <vector>

#include "resource.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "subclass/registry.h"
#include "png_writer.h"
#include "test_support.h"

namespace {

struct Face {
    unsigned fillBorder, fillTopEdge, fillBottomEdge;
    unsigned capFace[18];   // left cap column 3
    unsigned arrowFace[18]; // arrow end column 14
};

const Face kStartFace = {0x508E5A, 0xCCE2CF, 0xC0DBC4,
    {0x508E5A, 0xF0F6F1, 0xB0D2B5, 0xABCFB1, 0x9EC8A5, 0x95C39C, 0x8CBE94, 0x86BB8E, 0x7DB686,
     0x75B17E, 0x6CAC76, 0x67A971, 0x61A66C, 0x5DA468, 0x5CA367, 0x5CA367, 0xC0DBC4, 0x508E5A},
    {0x508E5A, 0xC0DBC4, 0xAFD2B4, 0xABCFB1, 0x9DC8A4, 0x94C29B, 0x8CBE94, 0x83B98B, 0x7AB483,
     0x73B07D, 0x6CAC76, 0x66A971, 0x61A66C, 0x5DA468, 0x5CA367, 0x5CA367, 0xC0DBC4, 0x508E5A}};
const Face kStopFace = {0xB12803, 0xFFD8D7, 0xFF8E8E,
    {0xB12803, 0xFFE3E3, 0xFF8E78, 0xFF8E78, 0xFF8E78, 0xFF8E78, 0xFF8A75, 0xFC836F, 0xF97967,
     0xF66E5D, 0xF46253, 0xF05547, 0xEC473C, 0xE83A30, 0xE52D25, 0xE2201B, 0xFF8E8E, 0xB12803},
    {0xB12803, 0xFF8E8E, 0xFD8872, 0xFB7E6B, 0xF56958, 0xF25B4D, 0xEE4F42, 0xEA4137, 0xE6332B,
     0xE32720, 0xE01B17, 0xDE100D, 0xDB0706, 0xD90101, 0xD90000, 0xD90000, 0xFF8E8E, 0xB12803}};

class Painting : public ::testing::Test {
protected:
    void SetUp() override
    {
        AttachLinkedLibrary();
        window_ = CreateRecordingWindow(L"Painting test", TEST_CAPTION_STYLE, 0,
                                        {100, 100, 700, 400});
        record_ = FindOrAddSubclassData(window_);  // a record, without our procedure
        PumpMessages(100);
    }
    void TearDown() override { DestroyWindow(window_); }

    CaptionGeometry Geometry()
    {
        CaptionGeometry g;
        EXPECT_TRUE(ComputeCaptionGeometry(window_, &g));
        return g;
    }
    RECT Button() { return GetButtonRect(Geometry(), CurrentButtonLayout()); }
    unsigned At(int x, int y) { return Rgb(WindowPixel(window_, x, y)); }

    void ExpectFace(const Face& face)
    {
        RECT b = Button();
        const int middle = b.left + 40;
        EXPECT_EQ(At(middle, b.top), face.fillBorder);
        EXPECT_EQ(At(middle, b.top + 1), face.fillTopEdge);
        EXPECT_EQ(At(middle, b.top + 16), face.fillBottomEdge);
        EXPECT_EQ(At(middle, b.top + 17), face.fillBorder);
        const int arrowLeft = b.right - 19;
        for (int row = 0; row < 18; ++row) {
            EXPECT_EQ(At(b.left + 3, b.top + row), face.capFace[row]) << "cap row " << row;
            EXPECT_EQ(At(arrowLeft + 14, b.top + row), face.arrowFace[row]) << "arrow row " << row;
        }
        // The white triangle: row 7 columns 6 to 12, row 10 column 9 only.
        EXPECT_EQ(At(arrowLeft + 6, b.top + 7), 0xFFFFFFu);
        EXPECT_EQ(At(arrowLeft + 12, b.top + 7), 0xFFFFFFu);
        EXPECT_EQ(At(arrowLeft + 9, b.top + 10), 0xFFFFFFu);
        EXPECT_NE(At(arrowLeft + 8, b.top + 10), 0xFFFFFFu);
        // The same pixels on the screen, once the window surface is flushed.
        GdiFlush();
        PumpMessages(100);
        RECT w;
        GetWindowRect(window_, &w);
        EXPECT_EQ(Rgb(ScreenPixel(w.left + b.left + 3, w.top + b.top + 5)), face.capFace[5]);
    }

    // Number of white pixels in the label rectangle.
    int WhiteInLabel()
    {
        RECT b = Button();
        int white = 0;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left + 4; x < b.right - 19; ++x)
                white += At(x, y) == 0xFFFFFF;
        return white;
    }

    std::vector<unsigned> Ring()
    {
        RECT b = Button();
        std::vector<unsigned> ring;
        for (int x = b.left - 1; x <= b.right; ++x) {
            ring.push_back(At(x, b.top - 1));
            ring.push_back(At(x, b.bottom));
        }
        for (int y = b.top; y < b.bottom; ++y) {
            ring.push_back(At(b.left - 1, y));
            ring.push_back(At(b.right, y));
        }
        return ring;
    }

    HWND window_ = nullptr;
    subclassData* record_ = nullptr;
};

TEST_F(Painting, FirstPaintMeasuresTheLongerLabelAndLoadsOnce)
{
    EXPECT_EQ(processState.button.buttonWidth, 90);
    for (HBITMAP b : processState.button.buttonBitmaps)
        EXPECT_EQ(b, nullptr);
    DrawButton(window_, Geometry());
    HDC dc = GetWindowDC(window_);
    HFONT font = CreateLabelFont();
    HGDIOBJ old = SelectObject(dc, font);
    SIZE start;
    GetTextExtentPointW(dc, L"Start Sharing", 13, &start);  // 13 characters against 12
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(window_, dc);
    EXPECT_EQ(processState.button.buttonWidth, start.cx + 24);
    HBITMAP first[BUTTON_BITMAP_COUNT];
    memcpy(first, processState.button.buttonBitmaps, sizeof(first));
    for (HBITMAP b : first)
        EXPECT_NE(b, nullptr);
    processState.button.buttonWidth = 123;
    DrawButton(window_, Geometry());
    EXPECT_EQ(processState.button.buttonWidth, 123);  // nothing measured again
    EXPECT_EQ(memcmp(first, processState.button.buttonBitmaps, sizeof(first)), 0);
}

TEST_F(Painting, StateOnePaintsTheStopSetAndStateZeroTheStartSet)
{
    DrawButton(window_, Geometry());  // measure first, so the rectangle is final
    std::vector<unsigned> before = Ring();
    record_->state = 1;
    DrawButton(window_, Geometry());
    ExpectFace(kStopFace);
    EXPECT_GT(WhiteInLabel(), 20);
    EXPECT_EQ(Ring(), before);  // nothing outside the button
    RECT w;
    GetWindowRect(window_, &w);
    RECT b = Button();
    CreateDirectoryW((ModuleFolder() + L"screenshots").c_str(), nullptr);
    const RECT area = {w.left + b.left - 150, w.top, w.right, w.top + b.bottom + 6};
    EXPECT_TRUE(WriteScreenPng(ModuleFolder() + L"screenshots\\button_stop.png", area));

    record_->state = 0;
    DrawButton(window_, Geometry());
    ExpectFace(kStartFace);
    EXPECT_GT(WhiteInLabel(), 20);
    EXPECT_EQ(Ring(), before);
    EXPECT_TRUE(WriteScreenPng(ModuleFolder() + L"screenshots\\button_start.png", area));
}

TEST_F(Painting, AWindowWithoutARecordGetsNoButton)
{
    HWND plain = CreateRecordingWindow(L"Unrecorded", TEST_CAPTION_STYLE, 0, {150, 450, 750, 700});
    PumpMessages(100);
    CaptionGeometry g;
    ASSERT_TRUE(ComputeCaptionGeometry(plain, &g));
    RECT b = GetButtonRect(g, CurrentButtonLayout());
    unsigned before = Rgb(WindowPixel(plain, b.left + 3, b.top + 5));
    DrawButton(plain, g);
    EXPECT_EQ(Rgb(WindowPixel(plain, b.left + 3, b.top + 5)), before);
    EXPECT_NE(before, kStopFace.capFace[5]);
    DestroyWindow(plain);
}

TEST_F(Painting, EastAsianCodesSelectTheSansFace)
{
    struct Case {
        const char* code;
        const wchar_t* face;
        int height;
    } cases[] = {{"ko", L"_sans", -11}, {"ja", L"_sans", -11}, {"zh", L"_sans", -11},
                 {"zh-CN", L"_sans", -11}, {"zh-TW", L"_sans", -11}, {"JA", L"Verdana", -9},
                 {"zh-cn", L"Verdana", -9}, {"en", L"Verdana", -9}, {"ru", L"Verdana", -9},
                 {"xu", L"Verdana", -9}, {"z", L"Verdana", -9}, {"zh-TWX", L"Verdana", -9},
                 {nullptr, L"Verdana", -9}};
    for (const Case& c : cases) {
        LabelFont font = SelectLabelFontFor(c.code);
        EXPECT_STREQ(font.face, c.face) << (c.code ? c.code : "(none)");
        EXPECT_EQ(font.height, c.height) << (c.code ? c.code : "(none)");
    }
    HFONT created = CreateLabelFont();
    LOGFONTW log = {};
    GetObjectW(created, sizeof(log), &log);
    DeleteObject(created);
    EXPECT_EQ(log.lfHeight, -9);  // this process runs in English
    EXPECT_EQ(log.lfWeight, FW_BOLD);
    EXPECT_EQ(log.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(log.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_EQ(log.lfPitchAndFamily, FIXED_PITCH | FF_DONTCARE);
    EXPECT_STREQ(log.lfFaceName, L"Verdana");
}

// Every paint gives back what it created: far more paints than the process's
// GDI table holds (about 65,000 objects) leave it able to create and paint.
TEST_F(Painting, ThousandsOfPaintsLeakNothing)
{
    record_->state = 1;
    const CaptionGeometry g = Geometry();
    for (int i = 0; i < 70000; ++i)
        DrawButton(window_, g);
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 1000; ++i) {
        HBRUSH brush = CreateSolidBrush(RGB(i & 0xFF, 0, 0));
        ASSERT_NE(brush, nullptr) << "GDI table full after paints";
        brushes.push_back(brush);
    }
    for (HBRUSH brush : brushes)
        DeleteObject(brush);
    record_->state = 0;
    DrawButton(window_, g);
    ExpectFace(kStartFace);
}

// The set and label for each record state.
TEST(ButtonChoices, FaceTable)
{
    const struct {
        LONG state;
        ButtonBitmapSlot fill, leftCap, arrow;
        UINT label;
    } rows[] = {
        {1, SLOT_STOP_FILL, SLOT_STOP_LEFT, SLOT_STOP_ARROW, IDS_STOP_SHARING},
        {0, SLOT_START_FILL, SLOT_START_LEFT, SLOT_START_ARROW, IDS_START_SHARING},
        {2, SLOT_START_FILL, SLOT_START_LEFT, SLOT_START_ARROW, IDS_START_SHARING},
        {-1, SLOT_START_FILL, SLOT_START_LEFT, SLOT_START_ARROW, IDS_START_SHARING},
    };
    for (const auto& r : rows) {
        const ButtonFace got = ChooseButtonFace(r.state);
        EXPECT_EQ(got.fill, r.fill) << r.state;
        EXPECT_EQ(got.leftCap, r.leftCap) << r.state;
        EXPECT_EQ(got.arrow, r.arrow) << r.state;
        EXPECT_EQ(got.label, r.label) << r.state;
    }
}

// The label with more characters is measured; a tie measures the stop label.
TEST(ButtonChoices, LongerLabelCountsCharacters)
{
    const struct {
        const wchar_t* start;
        const wchar_t* stop;
        bool startMeasured;
    } rows[] = {
        {L"Start Sharing", L"Stop Sharing", true},
        {L"abcd", L"WXYZ", false},
        {L"iiiii", L"WWWW", true},  // more characters, though narrower
        {L"", L"", false},
        {L"Go", L"Halt", false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(LongerLabel(r.start, r.stop), r.startMeasured ? r.start : r.stop)
            << (r.startMeasured ? "start" : "stop");
}

// Where each piece goes, on exact numbers.
TEST(ButtonChoices, PlacementOnExactNumbers)
{
    const struct {
        const char* name;
        CaptionGeometry geometry;
        ButtonLayout layout;
        LONG arrowWidth;
        RECT fill;
        POINT leftCap, arrow;
        RECT label;
    } rows[] = {
        {"a 738 by 18 caption", {738, 18, {0, 0}, {4, 4, 742, 22}}, {94, 18, 2}, 19,
         {646, 4, 740, 22}, {646, 4}, {721, 4}, {650, 3, 721, 21}},
        // (15 - 18) / 2 truncates to -1, not -2.
        {"a caption lower than the button", {500, 15, {0, 0}, {8, 8, 508, 23}}, {100, 18, 2}, 19,
         {406, 7, 506, 25}, {406, 7}, {487, 7}, {410, 6, 487, 23}},
        {"a taller caption", {300, 23, {0, 0}, {3, 3, 303, 26}}, {90, 18, 2}, 19,
         {211, 5, 301, 23}, {211, 5}, {282, 5}, {215, 4, 282, 23}},
    };
    for (const auto& r : rows) {
        const ButtonPlacement got = PlaceButton(r.geometry, r.layout, r.arrowWidth);
        EXPECT_TRUE(EqualRect(&got.fill, &r.fill)) << r.name;
        EXPECT_EQ(got.leftCap.x, r.leftCap.x) << r.name;
        EXPECT_EQ(got.leftCap.y, r.leftCap.y) << r.name;
        EXPECT_EQ(got.arrow.x, r.arrow.x) << r.name;
        EXPECT_EQ(got.arrow.y, r.arrow.y) << r.name;
        EXPECT_TRUE(EqualRect(&got.label, &r.label))
            << r.name << ": " << got.label.left << "," << got.label.top << ","
            << got.label.right << "," << got.label.bottom;
    }
}

}  // namespace
