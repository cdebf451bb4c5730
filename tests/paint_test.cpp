// Painting the button into a real caption, read back as pixels.
#include <gtest/gtest.h>

#include <vector>

#include "resource.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "subclass/registry.h"
#include "design_colours.h"
#include "desktop_corner.h"
#include "pixels.h"
#include "png_writer.h"
#include "test_support.h"

namespace {

// The button as the design draws it, from a module's bitmaps and label, into
// a memory DC: the fill stretched over the button, the left cap, the arrow end
// flush right, and the label in white in the label font, left-aligned from 4
// pixels in, vertically centred on one line, ampersands shown as they are, cut
// with an ellipsis where it meets the arrow end.
std::vector<unsigned> ReferenceButton(HWND window, const CaptionGeometry& g, HMODULE module,
                                      bool stop)
{
    // Depends on the width measured by the last paint, so the button has to be painted once before
    // this runs, or the two pictures differ in size.
    const ButtonLayout layout = CurrentButtonLayout();
    const RECT button = GetButtonRect(g, layout);
    RECT w;
    GetWindowRect(window, &w);
    HDC windowDc = GetWindowDC(window);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w.right - w.left;
    // A negative height makes the bitmap top-down, with row 0 at the top as in the window.
    info.bmiHeader.biHeight = -(w.bottom - w.top);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // The canvas is as large as the whole window, so window-relative coordinates serve it
    // unchanged.
    HDC canvas = CreateCompatibleDC(windowDc);
    HBITMAP dib = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldDib = SelectObject(canvas, dib);
    HDC source = CreateCompatibleDC(windowDc);
    auto load = [module](int id) {
        return (HBITMAP)LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0,
                                   LR_DEFAULTCOLOR);
    };
    HBITMAP fill = load(stop ? IDB_STOP_FILL : IDB_START_FILL);
    HBITMAP cap = load(stop ? IDB_STOP_LEFT : IDB_START_LEFT);
    HBITMAP arrow = load(stop ? IDB_STOP_ARROW : IDB_START_ARROW);
    // One memory DC takes the three bitmaps in turn. The order matters: the fill covers the whole
    // button, and the cap and the arrow end go over it.
    HGDIOBJ oldSource = SelectObject(source, fill);
    StretchBlt(canvas, button.left, button.top, layout.width, layout.height, source, 0, 0,
               FILL_WIDTH, DESIGN_HEIGHT, SRCCOPY);
    SelectObject(source, cap);
    BitBlt(canvas, button.left, button.top, LEFT_CAP_WIDTH, DESIGN_HEIGHT, source, 0, 0, SRCCOPY);
    SelectObject(source, arrow);
    BitBlt(canvas, button.right - ARROW_END_WIDTH, button.top, ARROW_END_WIDTH, DESIGN_HEIGHT,
           source, 0, 0, SRCCOPY);
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back before the
    // cleanup below.
    SelectObject(source, oldSource);

    wchar_t label[TEXT_BUFFER_CHARS] = {};
    LoadStringW(module, stop ? IDS_STOP_SHARING : IDS_START_SHARING, label, TEXT_BUFFER_CHARS);
    // The division truncates towards zero. For a caption 15 high that ends at 23 and a button of
    // 18 this is -1, so the label ends at 23 + 1 - 1 = 23.
    const LONG d = (g.captionHeight - layout.height) / 2;
    RECT labelRect = {button.left + 4, button.top - 1, button.right - ARROW_END_WIDTH,
                      g.captionRect.bottom - d - 1};
    HFONT font = CreateLabelFont();
    HGDIOBJ oldFont = SelectObject(canvas, font);
    SetTextColor(canvas, RGB(255, 255, 255));
    SetBkMode(canvas, TRANSPARENT);
    DrawTextW(canvas, label, -1, &labelRect,
              DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    SelectObject(canvas, oldFont);
    DeleteObject(font);
    std::vector<unsigned> pixels = Capture(canvas, button);

    for (HBITMAP b : {fill, cap, arrow})
        DeleteObject(b);
    DeleteDC(source);
    SelectObject(canvas, oldDib);
    DeleteObject(dib);
    DeleteDC(canvas);
    ReleaseDC(window, windowDc);
    return pixels;
}

// Width of a text in the label font, as measured on the window's DC.
LONG LabelExtent(HWND window, const wchar_t* text)
{
    HDC dc = GetWindowDC(window);
    HFONT font = CreateLabelFont();
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPointW(dc, text, lstrlenW(text), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(window, dc);
    return size.cx;
}

// Gives each test a window that has a record but not the library's procedure, so the button
// appears there through the test's own DrawButton calls. A derived fixture changes the window
// through Place, Style and ExStyle, which SetUp asks for.
class Painting : public ::testing::Test {
protected:
    void SetUp() override
    {
        AttachLinkedLibrary();
        window_ = CreateRecordingWindow(L"Painting test", Style(), ExStyle(), Place());
        // A style without WS_VISIBLE leaves the window hidden after creation; it is then shown
        // without being activated.
        if (!(Style() & WS_VISIBLE))
            ShowWindow(window_, SW_SHOWNOACTIVATE);
        record_ = FindOrAddSubclassData(window_);  // a record, without our procedure
        PumpMessages(100);
    }
    void TearDown() override { DestroyWindow(window_); }
    virtual RECT Place() { return {100, 100, 700, 400}; }
    virtual DWORD Style() { return TEST_CAPTION_STYLE; }
    virtual DWORD ExStyle() { return 0; }

    CaptionGeometry Geometry()
    {
        CaptionGeometry g;
        EXPECT_TRUE(ComputeCaptionGeometry(window_, &g));
        return g;
    }
    // Worked out anew at each call, because the first paint replaces the initial width by the
    // measured one and so moves the left edge.
    RECT Button() { return GetButtonRect(Geometry(), CurrentButtonLayout()); }
    unsigned At(int x, int y) { return Rgb(WindowPixel(window_, x, y)); }

    // Checks a painted face through the window's DC first and then at one point on the screen. The
    // cap and arrow columns are compared in every row, the fill only in the two outermost rows at
    // the top and bottom, clear of the label's letters.
    void ExpectFace(const Face& face)
    {
        RECT b = Button();
        const int middle = b.left + 40;  // a fill column under the label's row gap
        for (int row : {0, 1, DESIGN_HEIGHT - 2, DESIGN_HEIGHT - 1})
            EXPECT_EQ(At(middle, b.top + row), face.fill.rows[row]) << "fill row " << row;
        const int arrowLeft = b.right - ARROW_END_WIDTH;
        for (int row = 0; row < DESIGN_HEIGHT; ++row) {
            EXPECT_EQ(At(b.left + CAP_FACE_COLUMN, b.top + row), face.capFace.rows[row])
                << "cap row " << row;
            EXPECT_EQ(At(arrowLeft + ARROW_FACE_COLUMN, b.top + row), face.arrowFace.rows[row])
                << "arrow row " << row;
        }
        // The white triangle, row by row.
        for (int i = 0; i < 4; ++i) {
            const int y = b.top + kTriangleFirstRow + i;
            EXPECT_EQ(At(arrowLeft + kTriangleFirstColumn[i], y), (unsigned)WHITE);
            EXPECT_EQ(At(arrowLeft + kTriangleLastColumn[i], y), (unsigned)WHITE);
            // The neighbours on both sides must not be white, which fixes the triangle's exact
            // width and not only its presence.
            EXPECT_NE(At(arrowLeft + kTriangleFirstColumn[i] - 1, y), (unsigned)WHITE);
            EXPECT_NE(At(arrowLeft + kTriangleLastColumn[i] + 1, y), (unsigned)WHITE);
        }
        // The same pixels on the screen, once the window surface is flushed. The
        // window has no procedure of ours: should the system repaint its caption
        // meanwhile, the button is painted again.
        RECT w;
        GetWindowRect(window_, &w);
        // The button's rectangle is relative to the window, so the window's origin is added for
        // the screen.
        const POINT onScreen = {w.left + b.left + CAP_FACE_COLUMN, w.top + b.top + 5};
        for (int attempt = 0; attempt < 5; ++attempt) {
            // GDI may hold drawing calls in a batch; the flush sends them off before the screen is
            // read.
            GdiFlush();
            PumpMessages(100);
            if (Rgb(ScreenPixel(onScreen.x, onScreen.y)) == face.capFace.rows[5])
                break;
            DrawButton(window_, Geometry());
        }
        EXPECT_EQ(Rgb(ScreenPixel(onScreen.x, onScreen.y)), face.capFace.rows[5])
            << "the screen shows " << WindowAt(onScreen) << " there";
    }

    // Number of white pixels in the label rectangle.
    int WhiteInLabel()
    {
        // Counting starts 4 pixels in, where the label starts, and stops at the arrow end, whose
        // triangle is white too. Only full white counts, so the blended edges of the letters are
        // left out.
        RECT b = Button();
        int white = 0;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left + 4; x < b.right - ARROW_END_WIDTH; ++x)
                white += At(x, y) == WHITE;
        return white;
    }

    // The pixels one step outside the button, corners included, in the same order at each call.
    // Equal results before and after a paint show that it did not spill over its edges.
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
    // Comes from the registry and is not released here; tests write its state directly to choose
    // the face of the next paint.
    subclassData* record_ = nullptr;
};

// The first paint fills the process-wide cache, the second must leave it alone. Width and handles
// are both watched, since measuring and loading could each be repeated without the other. The
// opening checks need a cache that nothing has filled yet.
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
    // A marker that measuring would overwrite; if it survives the next paint, no text was
    // measured.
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

    // The start set is painted over the stop set in the same window, so the check also fails where
    // the first face still shows through.
    record_->state = 0;
    DrawButton(window_, Geometry());
    ExpectFace(kStartFace);
    EXPECT_GT(WhiteInLabel(), 20);
    EXPECT_EQ(Ring(), before);
    EXPECT_TRUE(WriteScreenPng(ModuleFolder() + L"screenshots\\button_start.png", area));
}

// The whole button against the design drawn the same way, for the English
// labels and for labels that show the tie, the ampersand and the ellipsis;
// and the width measured from the label with more characters, the stop label
// on a tie.
TEST_F(Painting, ButtonAndLabelAsTheDesignDrawsThem)
{
    struct Case {
        const char* name;
        const wchar_t* module;  // null: this program's own resources
        LONG state;
        // The string whose extent fixes the width, whichever label is shown. In the overflow
        // module the start label has more characters and so is measured, while the stop label is
        // wider and has to be cut.
        UINT measured;
    } cases[] = {
        {"English, shared", nullptr, 1, IDS_START_SHARING},
        {"English, not shared", nullptr, 0, IDS_START_SHARING},
        {"equal lengths, shared: ampersands shown", L"labels_equal.dll", 1, IDS_STOP_SHARING},
        {"equal lengths, not shared", L"labels_equal.dll", 0, IDS_STOP_SHARING},
        {"fewer but wider characters: an ellipsis", L"labels_overflow.dll", 1, IDS_START_SHARING},
        {"more characters", L"labels_overflow.dll", 0, IDS_START_SHARING},
    };
    const HINSTANCE own = processState.module.moduleInstance;
    std::vector<HMODULE> loaded;
    for (const Case& c : cases) {
        HMODULE module = c.module ? LoadLibraryW((ModuleFolder() + c.module).c_str()) : own;
        ASSERT_NE(module, nullptr) << c.name;
        if (c.module)
            loaded.push_back(module);
        // The paint takes its bitmaps and strings from this handle, so swapping it tries other
        // labels within the same process.
        processState.module.moduleInstance = module;
        DeleteButtonBitmaps();  // the next paint loads and measures anew
        processState.button.buttonWidth = INITIAL_BUTTON_WIDTH;
        record_->state = c.state;
        DrawButton(window_, Geometry());

        wchar_t measured[TEXT_BUFFER_CHARS] = {};
        LoadStringW(module, c.measured, measured, TEXT_BUFFER_CHARS);
        EXPECT_EQ(processState.button.buttonWidth, LabelExtent(window_, measured) + 24) << c.name;

        const RECT b = Button();
        HDC dc = GetWindowDC(window_);
        const std::vector<unsigned> painted = Capture(dc, b);
        ReleaseDC(window_, dc);
        const std::vector<unsigned> expected =
            ReferenceButton(window_, Geometry(), module, c.state == 1);
        ASSERT_EQ(painted.size(), expected.size()) << c.name;
        const int width = b.right - b.left;
        int differing = 0, first = -1;
        // Only the first difference is kept for the message; with a width of 90, index 185 is
        // reported as column 5, row 2.
        for (size_t i = 0; i < painted.size(); ++i) {
            if (painted[i] != expected[i]) {
                ++differing;
                if (first < 0)
                    first = (int)i;
            }
        }
        EXPECT_EQ(differing, 0) << c.name << ": first at column " << first % width << " row "
                                << first / width;
    }
    // The cached bitmaps go first, so the next paint loads from the program again, and the modules
    // are freed only once the handle no longer points to one of them.
    DeleteButtonBitmaps();
    processState.module.moduleInstance = own;
    for (HMODULE m : loaded)
        FreeLibrary(m);
}

// A paint that finds any of the six bitmaps missing loads all six again and
// measures again.
TEST_F(Painting, AnyMissingBitmapReloadsAllSix)
{
    record_->state = 1;
    DrawButton(window_, Geometry());
    const LONG measured = processState.button.buttonWidth;
    ASSERT_NE(measured, INITIAL_BUTTON_WIDTH);
    for (int slot = 0; slot < BUTTON_BITMAP_COUNT; ++slot) {
        // The bitmap itself is deleted too, as clearing the slot alone would leave it without an
        // owner.
        DeleteObject(processState.button.buttonBitmaps[slot]);
        processState.button.buttonBitmaps[slot] = nullptr;
        // A wrong width that only a new measurement can correct.
        processState.button.buttonWidth = 123;
        DrawButton(window_, Geometry());
        for (HBITMAP bitmap : processState.button.buttonBitmaps)
            EXPECT_NE(bitmap, nullptr) << "slot " << slot << " missing";
        EXPECT_EQ(processState.button.buttonWidth, measured) << "slot " << slot << " missing";
        ExpectFace(kStopFace);
    }
}

TEST_F(Painting, AWindowWithoutARecordGetsNoButton)
{
    // Placed below the fixture's window, rows 450 to 700 against 100 to 400, so neither covers the
    // other.
    HWND plain = CreateRecordingWindow(L"Unrecorded", TEST_CAPTION_STYLE, 0, {150, 450, 750, 700});
    PumpMessages(100);
    CaptionGeometry g;
    ASSERT_TRUE(ComputeCaptionGeometry(plain, &g));
    RECT b = GetButtonRect(g, CurrentButtonLayout());
    unsigned before = Rgb(WindowPixel(plain, b.left + 3, b.top + 5));
    DrawButton(plain, g);
    EXPECT_EQ(Rgb(WindowPixel(plain, b.left + 3, b.top + 5)), before);
    // Without this the unchanged pixel would prove nothing: it could have had the stop colour from
    // the start.
    EXPECT_NE(before, kStopFace.capFace.rows[5]);
    DestroyWindow(plain);
}

TEST_F(Painting, EastAsianCodesSelectTheSansFace)
{
    struct Case {
        const char* code;
        const wchar_t* face;
        // Negative heights ask GDI for a character height instead of a cell height.
        int height;
    } cases[] = {{"ko", L"_sans", -11}, {"ja", L"_sans", -11}, {"zh", L"_sans", -11},
                 {"zh-CN", L"_sans", -11}, {"zh-TW", L"_sans", -11}, {"JA", L"Verdana", -9},
                 {"zh-cn", L"Verdana", -9}, {"en", L"Verdana", -9}, {"ru", L"Verdana", -9},
                 {"xu", L"Verdana", -9}, {"z", L"Verdana", -9}, {"zh-TWX", L"Verdana", -9},
                 {nullptr, L"Verdana", -9}};
    // The code is compared whole and with its case: JA, zh-cn, z and zh-TWX all fall back to
    // Verdana, as does null.
    for (const Case& c : cases) {
        LabelFont font = SelectLabelFontFor(c.code);
        EXPECT_STREQ(font.face, c.face) << (c.code ? c.code : "(none)");
        EXPECT_EQ(font.height, c.height) << (c.code ? c.code : "(none)");
    }
    HFONT created = CreateLabelFont();
    // Read back from the font object, this shows what CreateLabelFont asked for, not which font
    // GDI found for it.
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

// In the desktop's lock-free corner, shown without the focus and never
// activated (the system would repaint its caption over the button): long
// tests run there beside the others.
class LockFreePainting : public Painting {
protected:
    RECT Place() override { return kLockFreeCorner; }
    // Disabled, the window takes no mouse or keyboard input while the long test runs.
    DWORD Style() override { return (TEST_CAPTION_STYLE & ~WS_VISIBLE) | WS_DISABLED; }
    DWORD ExStyle() override { return WS_EX_NOACTIVATE; }
};

// Every paint gives back what it created: far more paints than the process's
// GDI table holds (about 65,000 objects) leave it able to create and paint.
TEST_F(LockFreePainting, ThousandsOfPaintsLeakNothing)
{
    record_->state = 1;
    // One geometry serves for all paints, since the window neither moves nor changes its size.
    const CaptionGeometry g = Geometry();
    // At 70,000 paints even a single object lost per paint would overrun the table.
    for (int i = 0; i < 70000; ++i)
        DrawButton(window_, g);
    std::vector<HBRUSH> brushes;
    // The brushes are all kept until the loop ends, so a thousand free places are needed at once.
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

// Two threads painting their first button at the same moment fill the cache
// once between them, and neither paints with a bitmap that the other has
// deleted or holds selected.
struct Painter {
    HWND window;
    HANDLE go;
    // Points to a counter that both threads share, hence the interlocked increment.
    volatile LONG* ready;
};

// Works out the geometry before it reports ready, so after the signal only DrawButton is left and
// both threads reach it nearly together. The time limit on the wait keeps a failed test from
// hanging here.
DWORD WINAPI PaintWhenTold(LPVOID parameter)
{
    Painter* me = (Painter*)parameter;
    CaptionGeometry g;
    ComputeCaptionGeometry(me->window, &g);
    InterlockedIncrement(me->ready);
    WaitForSingleObject(me->go, 10000);
    DrawButton(me->window, g);
    return 0;
}

TEST(PaintingThreads, TwoThreadsFillingTheCacheAtOnceBothPaintWithLiveBitmaps)
{
    AttachLinkedLibrary();
    HWND windows[2] = {CreateRecordingWindow(L"Painter one", TEST_CAPTION_STYLE, 0,
                                             {100, 100, 700, 400}),
                       CreateRecordingWindow(L"Painter two", TEST_CAPTION_STYLE, 0,
                                             {100, 500, 700, 800})};
    for (HWND w : windows)
        FindOrAddSubclassData(w);  // a record in state 1, without our procedure
    PumpMessages(200);
    int failures = 0;
    for (int round = 0; round < 200; ++round) {
        // Empties the cache, so both threads start each round with nothing loaded.
        DeleteButtonBitmaps();
        volatile LONG ready = 0;
        // A manual-reset event: one signal releases both threads and stays set for one that comes
        // late.
        HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // The painters and the counter live on the stack for this round only, so the threads must
        // have ended before it is over.
        Painter painters[2] = {{windows[0], go, &ready}, {windows[1], go, &ready}};
        HANDLE threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i] = CreateThread(nullptr, 0, PaintWhenTold, &painters[i], 0, nullptr);
        for (int i = 0; i < 1000 && ready < 2; ++i)
            Sleep(1);
        SetEvent(go);
        WaitForMultipleObjects(2, threads, TRUE, 20000);
        for (HANDLE t : threads)
            CloseHandle(t);
        CloseHandle(go);
        for (HWND w : windows) {
            CaptionGeometry g;
            ComputeCaptionGeometry(w, &g);
            RECT b = GetButtonRect(g, CurrentButtonLayout());
            // One pixel from the fill and one from the cap, so a bitmap lost from either of them
            // shows up.
            if (Rgb(WindowPixel(w, b.left + 40, b.top)) != kStopFace.fill.rows[0] ||
                Rgb(WindowPixel(w, b.left + 3, b.top + 5)) != kStopFace.capFace.rows[5])
                ++failures;
            // Blackened for the next round.
            HDC dc = GetWindowDC(w);
            // Without this, the button painted in one round would hide a failed paint in the next.
            FillRect(dc, &b, (HBRUSH)GetStockObject(BLACK_BRUSH));
            ReleaseDC(w, dc);
        }
        // GetObjectType returns zero for a deleted handle, so this finds cache entries that
        // outlived their bitmap.
        for (HBITMAP b : processState.button.buttonBitmaps)
            ASSERT_EQ(GetObjectType(b), (DWORD)OBJ_BITMAP) << "round " << round;
    }
    EXPECT_EQ(failures, 0);
    for (HWND w : windows)
        DestroyWindow(w);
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
    // Only 1 gives the stop set; the other values in the table, -1 and 2 included, give the start
    // set.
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
    // Compares pointers, not text: the function has to hand back one of the two it was given.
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
    // The first row: the right edge is 742 - 2 = 740, the left 740 - 94 = 646, and the arrow
    // starts at 740 - 19 = 721. The label runs from 646 + 4 = 650 to the arrow, one row higher
    // than the button, from 3 to 21. In the second row the button starts at 8 - 1 = 7, above its
    // caption, while the label ends with the caption at 23.
    for (const auto& r : rows) {
        const ButtonPlacement got = PlaceButton(r.geometry, r.layout, r.arrowWidth, 6);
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
