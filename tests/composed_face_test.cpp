// The button's face composed once and painted with one blit: the same pixels
// as the pieces painted straight into the window, composed again only when
// what it shows changes; and the caption's metrics read once per DPI and
// again when the system says they changed.
#include <gtest/gtest.h>

#include <vector>

#include "vorlinthook.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "subclass/control_channel.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"
#include "subclass/window_proc.h"
#include "gdi_count.h"
#include "pixels.h"
#include "test_support.h"

namespace {

const COLORREF kBackdrop = RGB(255, 0, 255);  // in no face
const int kAround = 3;                        // pixels kept around the button

// The button's rectangle as the window shows it, window-relative and
// unmirrored, with kAround pixels on each side.
RECT ShownArea(const CaptionGeometry& g)
{
    RECT r = ScreenButtonRect(g, ButtonLayoutFor(g));
    OffsetRect(&r, -g.WindowOrigin.x, -g.WindowOrigin.y);
    InflateRect(&r, kAround, kAround);
    return r;
}

// The window's own pixels, as it shows them (its DC's mirroring switched off).
std::vector<unsigned> Shown(HWND window, const RECT& r)
{
    HDC dc = GetWindowDC(window);
    SetLayout(dc, 0);
    std::vector<unsigned> pixels = Capture(dc, r);
    ReleaseDC(window, dc);
    return pixels;
}

void FillShown(HWND window, const RECT& r, COLORREF colour)
{
    HDC dc = GetWindowDC(window);
    SetLayout(dc, 0);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

// "column x row y" of the first differing pixel, or "" when none differs.
std::string FirstDifference(const std::vector<unsigned>& a, const std::vector<unsigned>& b,
                            int width)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "column " + std::to_string(i % width) + " row " + std::to_string(i / width);
    return "";
}

int Count(const std::vector<unsigned>& pixels, unsigned colour)
{
    int n = 0;
    for (unsigned p : pixels)
        n += p == colour;
    return n;
}

unsigned RgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class ComposedFaces : public ::testing::Test {
protected:
    void SetUp() override { AttachLinkedLibrary(); }
    void TearDown() override
    {
        for (HWND w : windows_)
            DestroyWindow(w);
        DeleteButtonBitmaps();
    }
    HWND Window(DWORD exStyle)
    {
        HWND w = CreateRecordingWindow(L"Composed face", TEST_CAPTION_STYLE, exStyle,
                                       {100, 100, 700, 300});
        FindOrAddSubclassData(w);  // a record, without our procedure
        windows_.push_back(w);
        PumpMessages(100);
        return w;
    }
    CaptionGeometry Geometry(HWND w)
    {
        CaptionGeometry g;
        EXPECT_TRUE(ComputeCaptionGeometry(w, &g));
        return g;
    }
    std::vector<HWND> windows_;
};

// Each case paints the pieces straight into the window (as every paint did
// before faces were composed) and then the composed face, each on the same
// backdrop: the window shows the same pixels, the button covers the backdrop
// and leaves the pixels around it alone. Mirrored windows flip a blit from
// an unmirrored DC (and the system's own way not to flip it lands a pixel
// off under Wine); a clipped DC, a label cut with an ellipsis, another DPI
// and a button stretched lower than its bitmaps all go through the blit too.
TEST_F(ComposedFaces, ComposedFaceShowsWhatThePiecesPaintedDirectlyShow)
{
    struct Case {
        const char* name;
        DWORD exStyle;
        LONG state;
        UINT dpi;                  // 0: the window's
        const char* languageCode;  // the label font's
        const wchar_t* module;     // null: this program's own labels
        bool clipped;              // the DC clipped to a part of the button
    } cases[] = {
        {"start", 0, 0, 0, "en", nullptr, false},
        {"stop", 0, 1, 0, "en", nullptr, false},
        {"mirrored start", WS_EX_LAYOUTRTL, 0, 0, "en", nullptr, false},
        {"mirrored stop", WS_EX_LAYOUTRTL, 1, 0, "en", nullptr, false},
        {"clipped", 0, 1, 0, "en", nullptr, true},
        {"mirrored and clipped", WS_EX_LAYOUTRTL, 0, 0, "en", nullptr, true},
        {"an ellipsis, mirrored", WS_EX_LAYOUTRTL, 1, 0, "en", L"labels_overflow.dll", false},
        {"the East Asian font", 0, 1, 0, "ja", nullptr, false},
        {"144 DPI: stretched lower than the bitmaps", 0, 0, 144, "en", nullptr, false},
        {"144 DPI, mirrored", WS_EX_LAYOUTRTL, 1, 144, "en", nullptr, false},
    };
    const HINSTANCE own = processState.module.moduleInstance;
    HWND windows[2] = {Window(0), Window(WS_EX_LAYOUTRTL)};
    for (const Case& c : cases) {
        HMODULE module = c.module ? LoadLibraryW((ModuleFolder() + c.module).c_str()) : own;
        ASSERT_NE(module, nullptr) << c.name;
        processState.module.moduleInstance = module;
        DeleteButtonBitmaps();  // loaded and measured anew from the module
        HWND window = windows[c.exStyle ? 1 : 0];
        CaptionGeometry g = Geometry(window);
        ASSERT_EQ(g.mirrored != 0, c.exStyle != 0) << c.name;
        if (c.dpi)
            g.dpi = c.dpi;
        auto paint = [&](bool composed) {
            HDC dc = GetWindowDC(window);
            const ButtonLayout layout = ButtonLayoutFor(g);
            const POINT at = {ButtonPosX(g, layout), ButtonPosY(g, layout)};
            if (c.clipped)
                IntersectClipRect(dc, at.x + 9, at.y + 3, at.x + layout.width - 25,
                                  at.y + layout.height - 4);
            const bool painted = composed
                                     ? PaintComposedFace(dc, at, g, c.state, c.languageCode)
                                     : PaintFaceDirectly(dc, at, g, c.state, c.languageCode);
            ReleaseDC(window, dc);
            return painted;
        };
        ASSERT_TRUE(paint(false)) << c.name;  // loads and measures first
        const RECT area = ShownArea(g);
        const int width = area.right - area.left;
        FillShown(window, area, kBackdrop);
        ASSERT_TRUE(paint(false)) << c.name;
        const std::vector<unsigned> direct = Shown(window, area);
        FillShown(window, area, kBackdrop);
        ASSERT_TRUE(paint(true)) << c.name;
        const std::vector<unsigned> composed = Shown(window, area);
        EXPECT_EQ(FirstDifference(direct, composed, width), "") << c.name;
        // The backdrop shows around the button only (and where the DC was clipped).
        const int height = area.bottom - area.top;
        const int around = width * 2 * kAround + (height - 2 * kAround) * 2 * kAround;
        if (c.clipped)
            EXPECT_GT(Count(composed, RgbOf(kBackdrop)), around) << c.name;
        else
            EXPECT_EQ(Count(composed, RgbOf(kBackdrop)), around) << c.name;
        EXPECT_GT(Count(composed, 0xFFFFFF), 10) << c.name << ": no label";
        if (c.module)
            FreeLibrary(module);
    }
    processState.module.moduleInstance = own;
}

// A paint composes a face only when one of what it shows has changed since
// that face was composed: the face, the language, the DPI, the measured
// width, the direction, or the system's looks; a paint with nothing changed
// blits the same bitmap again.
TEST_F(ComposedFaces, ComposedAgainOnlyWhenWhatItShowsChanges)
{
    HWND windows[2] = {Window(0), Window(WS_EX_LAYOUTRTL)};
    struct Step {
        const char* change;
        int window;  // 0 left to right, 1 mirrored
        LONG state;
        const char* languageCode;
        UINT dpi;             // 0: the window's
        LONG buttonWidth;     // 0: as measured
        bool forget;          // the system's looks changed first
        int composed;         // faces composed by the paint
    } steps[] = {
        {"the first paint", 0, 0, "en", 0, 0, false, 1},
        {"nothing", 0, 0, "en", 0, 0, false, 0},
        {"the face", 0, 1, "en", 0, 0, false, 1},
        {"nothing, stop face", 0, 1, "en", 0, 0, false, 0},
        {"back to the start face, still kept", 0, 0, "en", 0, 0, false, 0},
        {"the language", 0, 0, "ja", 0, 0, false, 1},
        {"nothing, in that language", 0, 0, "ja", 0, 0, false, 0},
        {"the language back", 0, 0, "en", 0, 0, false, 1},
        {"the DPI", 0, 0, "en", 144, 0, false, 1},
        {"nothing, at that DPI", 0, 0, "en", 144, 0, false, 0},
        {"the DPI back", 0, 0, "en", 0, 0, false, 1},
        {"the measured width", 0, 0, "en", 0, 123, false, 1},
        {"nothing, at that width", 0, 0, "en", 0, 123, false, 0},
        {"mirroring", 1, 0, "en", 0, 123, false, 1},
        {"nothing, mirrored", 1, 0, "en", 0, 123, false, 0},
        {"back to the other direction, still kept", 0, 0, "en", 0, 123, false, 0},
        {"the system's looks", 0, 0, "en", 0, 123, true, 1},
        {"nothing after that", 0, 0, "en", 0, 123, false, 0},
    };
    HBITMAP kept = nullptr;
    for (const Step& s : steps) {
        if (s.forget)
            ForgetSystemLooks();
        if (s.buttonWidth)
            processState.button.buttonWidth = s.buttonWidth;
        CaptionGeometry g = Geometry(windows[s.window]);
        if (s.dpi)
            g.dpi = s.dpi;
        const LONG before = processState.button.composedFaces;
        HDC dc = GetWindowDC(windows[s.window]);
        const ButtonLayout layout = ButtonLayoutFor(g);
        EXPECT_TRUE(PaintComposedFace(dc, POINT{ButtonPosX(g, layout), ButtonPosY(g, layout)}, g,
                                      s.state, s.languageCode))
            << s.change;
        ReleaseDC(windows[s.window], dc);
        EXPECT_EQ(processState.button.composedFaces - before, s.composed) << s.change;
        const HBITMAP now =
            processState.button.faces[ComposedFaceSlot(s.state, g.mirrored)].bitmap;
        if (s.composed == 0 && s.window == 0 && s.state == 0)
            EXPECT_EQ(now, kept) << s.change << ": the same bitmap blitted again";
        if (s.window == 0 && s.state == 0)
            kept = now;
    }
}

// A hundred compositions, each with the language, the DPI, the measured width
// or the direction changed, leave every composed face's memory DC holding its
// bitmap and a fresh DC's own font, pen and brush (the label font given back
// before it is deleted: Wine keeps a deleted object alive while a DC holds it),
// and the process holding the objects it held before once the faces are
// given back.
TEST_F(ComposedFaces, HundredCompositionsLeaveNoObjectSelectedAndNoneBehind)
{
    HWND windows[2] = {Window(0), Window(WS_EX_LAYOUTRTL)};
    auto paint = [&](int w, const char* languageCode, UINT dpi) {
        CaptionGeometry g = Geometry(windows[w]);
        g.dpi = dpi;
        HDC dc = GetWindowDC(windows[w]);
        const ButtonLayout layout = ButtonLayoutFor(g);
        const bool painted = PaintComposedFace(
            dc, POINT{ButtonPosX(g, layout), ButtonPosY(g, layout)}, g, 1, languageCode);
        ReleaseDC(windows[w], dc);
        return painted;
    };
    ASSERT_TRUE(paint(0, "en", BASE_DPI));  // loads and measures
    ForgetComposedFaces();
    HDC fresh = CreateCompatibleDC(nullptr);
    const HGDIOBJ font = GetCurrentObject(fresh, OBJ_FONT), pen = GetCurrentObject(fresh, OBJ_PEN),
                  brush = GetCurrentObject(fresh, OBJ_BRUSH);
    DeleteDC(fresh);
    const LONG before = GdiObjectsHeld();
    const char* const languages[] = {"en", "ja"};  // the two label fonts
    const UINT dpis[] = {BASE_DPI, 120, 144};
    const LONG widths[] = {0, 150};                // 0: as measured
    for (int i = 0; i < 100; ++i) {
        // Each direction's face in turn, something of it changed every time.
        const int w = i % 2, round = i / 2;
        const UINT dpi = dpis[(round / 2) % 3];
        if (widths[(round / 6) % 2] != 0 && processState.button.measuredDpi == dpi)
            processState.button.buttonWidth = widths[(round / 6) % 2];
        const LONG composed = processState.button.composedFaces;
        ASSERT_TRUE(paint(w, languages[round % 2], dpi)) << i;
        EXPECT_EQ(processState.button.composedFaces - composed, 1) << i << ": composed anew";
        for (const ComposedFace& face : processState.button.faces) {
            if (face.dc == nullptr)
                continue;
            ASSERT_EQ(GetCurrentObject(face.dc, OBJ_FONT), font) << i << ": a font left selected";
            ASSERT_EQ(GetCurrentObject(face.dc, OBJ_PEN), pen) << i;
            ASSERT_EQ(GetCurrentObject(face.dc, OBJ_BRUSH), brush) << i;
            ASSERT_EQ(GetCurrentObject(face.dc, OBJ_BITMAP), face.bitmap) << i;
        }
    }
    ForgetComposedFaces();
    EXPECT_EQ(GdiObjectsHeld(), before);
}

// Through the window's own procedure, as the system paints it: frame paints,
// repaints after the caption's messages and a move compose nothing once the
// face is composed, and read no caption metrics either; each message that
// says the system's metrics, theme, DPI or display changed has them read and
// the face composed once more at the next paint.
TEST_F(ComposedFaces, DecoratedWindowComposesAndReadsOnlyAfterTheSystemSaysSo)
{
    sharedSettings.shareState = 1;
    HWND window = CreateRecordingWindow(L"Composed face, decorated", TEST_CAPTION_STYLE, 0,
                                        {100, 100, 700, 300});
    windows_.push_back(window);
    ASSERT_NE(Subclass(nullptr, window), nullptr);
    SendOwnCaptionControl(window, CAPTION_REDRAW);  // loads, measures, composes
    PumpMessages(100);
    const ButtonState& button = processState.button;
    CaptionMetrics kept = {};
    ASSERT_TRUE(FindCachedMetrics(button.metrics, Geometry(window).dpi, &kept));
    const CaptionMetrics system = ReadCaptionMetrics();
    EXPECT_EQ(kept.cyCaption, system.cyCaption);
    EXPECT_EQ(kept.cxSize, system.cxSize);
    EXPECT_EQ(kept.cxFrame, system.cxFrame);

    auto paintsOfAllKinds = [&] {
        SendMessageW(window, WM_NCPAINT, 1, 0);
        SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
        SendOwnCaptionControl(window, CAPTION_REDRAW);
        RECT r;
        GetWindowRect(window, &r);
        SetWindowPos(window, nullptr, r.left + 1, r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages(50);
    };
    const struct {
        UINT message;
        bool changes;
    } rows[] = {
        {WM_APP, false},        {WM_SETTINGCHANGE, true}, {WM_THEMECHANGED, true},
        {WM_DPICHANGED, true},  {WM_DISPLAYCHANGE, true}, {WM_SYSCOLORCHANGE, false},
    };
    for (const auto& row : rows) {
        paintsOfAllKinds();
        const LONG reads = button.metrics.reads, composed = button.composedFaces;
        paintsOfAllKinds();
        EXPECT_EQ(button.metrics.reads, reads) << std::hex << row.message << ": nothing changed";
        EXPECT_EQ(button.composedFaces, composed) << std::hex << row.message << ": nothing changed";
        if (row.message == WM_DPICHANGED) {
            RECT r;
            GetWindowRect(window, &r);
            SendMessageW(window, row.message, MAKEWPARAM(96, 96), (LPARAM)&r);
        } else {
            SendMessageW(window, row.message, 0, 0);
        }
        paintsOfAllKinds();
        EXPECT_EQ(button.metrics.reads - reads, row.changes ? 1 : 0) << std::hex << row.message;
        EXPECT_EQ(button.composedFaces - composed, row.changes ? 1 : 0) << std::hex << row.message;
        EXPECT_EQ(ChangesSystemLooks(row.message), row.changes) << std::hex << row.message;
    }
    UnSubclass(window, false);
}

// A 32-bit bitmap selected into a memory DC, as an overlay paints into.
struct Canvas {
    Canvas(int width, int height) : width(width), height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
        previous = SelectObject(dc, dib);
    }
    ~Canvas()
    {
        SelectObject(dc, previous);
        DeleteObject(dib);
        DeleteDC(dc);
    }
    void Fill(COLORREF colour)
    {
        GdiFlush();
        for (int i = 0; i < width * height; ++i)
            bits[i] = RgbOf(colour);
    }
    std::vector<unsigned> Pixels()
    {
        GdiFlush();
        std::vector<unsigned> pixels(bits, bits + width * height);
        for (unsigned& p : pixels)
            p &= 0xFFFFFF;
        return pixels;
    }
    int width, height;
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ previous = nullptr;
    unsigned* bits = nullptr;
};

struct Forgetter {
    volatile LONG stop;
    LONG rounds;
};

DWORD WINAPI ForgetUntilStopped(LPVOID parameter)
{
    Forgetter* me = (Forgetter*)parameter;
    while (!me->stop) {
        ForgetComposedFaces();
        ++me->rounds;
    }
    return 0;
}

// Painted at a memory DC's origin, as an overlay over the button paints it,
// the composed face holds the pixels the window shows. A thread forgetting
// the faces over and over while another paints them never takes a face from
// under its painter: one painter at a time.
TEST_F(ComposedFaces, PaintedIntoAMemoryDcWhileAnotherThreadForgetsTheFaces)
{
    HWND window = Window(0);
    CaptionGeometry g = Geometry(window);
    HDC windowDc = GetWindowDC(window);
    ASSERT_TRUE(PaintFaceDirectly(windowDc, POINT{0, 0}, g, 1, "en"));  // loads and measures
    ReleaseDC(window, windowDc);
    const ButtonLayout layout = ButtonLayoutFor(g);
    RECT area = ShownArea(g);
    InflateRect(&area, -kAround, -kAround);
    FillShown(window, area, kBackdrop);
    windowDc = GetWindowDC(window);
    ASSERT_TRUE(PaintFaceDirectly(windowDc, POINT{ButtonPosX(g, layout), ButtonPosY(g, layout)}, g,
                                  1, "en"));
    ReleaseDC(window, windowDc);
    const std::vector<unsigned> shown = Shown(window, area);
    Canvas canvas(layout.width, layout.height);
    ASSERT_EQ(area.right - area.left, canvas.width);
    canvas.Fill(kBackdrop);
    ASSERT_TRUE(PaintComposedFace(canvas.dc, POINT{0, 0}, g, 1, "en"));
    ASSERT_EQ(FirstDifference(shown, canvas.Pixels(), canvas.width), "");

    Forgetter forgetter = {0, 0};
    HANDLE thread = CreateThread(nullptr, 0, ForgetUntilStopped, &forgetter, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    int failures = 0;
    std::string first;
    for (int i = 0; i < 3000; ++i) {
        canvas.Fill(kBackdrop);
        const bool painted = PaintComposedFace(canvas.dc, POINT{0, 0}, g, 1, "en");
        const std::string difference = FirstDifference(shown, canvas.Pixels(), canvas.width);
        if (!painted || !difference.empty()) {
            if (failures++ == 0)
                first = "paint " + std::to_string(i) + (painted ? ": " + difference : ": none");
        }
    }
    InterlockedExchange(&forgetter.stop, 1);
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(failures, 0) << first;
    EXPECT_GT(forgetter.rounds, 100) << "the faces were hardly forgotten meanwhile";
}

// The metrics kept for each DPI: found for their DPI only, stored in a free
// slot or their own, the oldest given up when every slot holds another DPI.
TEST(CaptionMetricsCacheChoices, FoundPerDpiAndTheOldestGivenUp)
{
    CaptionMetricsCache cache;
    auto metricsOf = [](int n) { return CaptionMetrics{n, n + 1, n + 2, n + 3, n + 4, n + 5}; };
    CaptionMetrics found = {};
    EXPECT_FALSE(FindCachedMetrics(cache, 96, &found));
    EXPECT_FALSE(FindCachedMetrics(cache, 0, &found));  // an empty slot is no DPI's
    const struct {
        UINT stored;
        int value;
        UINT kept[METRICS_CACHE_SLOTS + 1];  // found afterwards, 0-ended
        UINT gone;                           // not found afterwards; 0: none
    } rows[] = {
        {96, 1, {96}, 144},
        {144, 2, {96, 144}, 120},
        {96, 3, {96, 144}, 120},  // its own slot, with the new values
        {120, 4, {96, 144, 120}, 192},
        {192, 5, {96, 144, 120, 192}, 240},
        {240, 6, {144, 120, 192, 240}, 96},  // the oldest slot given up
        {288, 7, {120, 192, 240, 288}, 144},
        {0, 8, {120, 192, 240, 288}, 0},  // no DPI: nothing stored
    };
    for (const auto& r : rows) {
        StoreCachedMetrics(cache, r.stored, metricsOf(r.value));
        for (const UINT* dpi = r.kept; *dpi; ++dpi)
            EXPECT_TRUE(FindCachedMetrics(cache, *dpi, &found)) << r.stored << ": " << *dpi;
        if (r.gone)
            EXPECT_FALSE(FindCachedMetrics(cache, r.gone, &found)) << r.stored << ": " << r.gone;
        if (r.stored) {
            ASSERT_TRUE(FindCachedMetrics(cache, r.stored, &found));
            EXPECT_EQ(found.cxSize, r.value);
            EXPECT_EQ(found.cyCaption, r.value + 5);
        }
    }
}

// What keys a composed face: two keys are the same face only when every
// value that its pixels depend on is the same.
TEST(ComposedFaceChoices, KeysAndSlots)
{
    FaceKey base = {};
    base.stop = 0;
    base.languageCode = "en";
    base.module = (HINSTANCE)0x10000;
    base.dpi = 96;
    base.mirrored = FALSE;
    base.placement.fill = RECT{0, 0, 94, 18};
    base.placement.label = RECT{4, -1, 75, 17};
    base.placement.arrow = POINT{75, 0};
    base.placement.capSize = SIZE{6, 18};
    base.placement.arrowSize = SIZE{19, 18};
    char otherEn[] = "en";  // the same code from elsewhere
    const struct {
        const char* change;
        void (*apply)(FaceKey&, char*);
        bool same;
    } rows[] = {
        {"nothing", [](FaceKey&, char*) {}, true},
        {"the same code elsewhere", [](FaceKey& k, char* en) { k.languageCode = en; }, true},
        {"the face", [](FaceKey& k, char*) { k.stop = 1; }, false},
        {"the language", [](FaceKey& k, char*) { k.languageCode = "ja"; }, false},
        {"no language", [](FaceKey& k, char*) { k.languageCode = nullptr; }, false},
        {"the module", [](FaceKey& k, char*) { k.module = (HINSTANCE)0x20000; }, false},
        {"the DPI", [](FaceKey& k, char*) { k.dpi = 120; }, false},
        {"mirroring", [](FaceKey& k, char*) { k.mirrored = TRUE; }, false},
        {"the width", [](FaceKey& k, char*) { k.placement.fill.right = 95; }, false},
        {"the height", [](FaceKey& k, char*) { k.placement.fill.bottom = 17; }, false},
        {"the label's rows", [](FaceKey& k, char*) { k.placement.label.bottom = 18; }, false},
        {"the arrow", [](FaceKey& k, char*) { k.placement.arrow.x = 76; }, false},
        {"the arrow's size", [](FaceKey& k, char*) { k.placement.arrowSize.cx = 24; }, false},
        {"the cap's size", [](FaceKey& k, char*) { k.placement.capSize.cx = 8; }, false},
    };
    for (const auto& r : rows) {
        FaceKey changed = base;
        r.apply(changed, otherEn);
        EXPECT_EQ(SameFace(base, changed), r.same) << r.change;
        EXPECT_EQ(SameFace(changed, base), r.same) << r.change;
    }
    const struct {
        LONG state;
        BOOL mirrored;
        int slot;
    } slots[] = {{0, FALSE, 0}, {0, TRUE, 1}, {1, FALSE, 2}, {1, TRUE, 3}, {2, FALSE, 0},
                 {-1, TRUE, 1}};
    for (const auto& s : slots)
        EXPECT_EQ(ComposedFaceSlot(s.state, s.mirrored), s.slot) << s.state << "," << s.mirrored;
}

}  // namespace
