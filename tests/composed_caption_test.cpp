// The button where Windows 10 and 11 draw the caption buttons of a composed
// frame: placed by what the system reports (the window manager's bounds, else
// WM_GETTITLEBARINFOEX, else the classic metrics). Wine answers none of these,
// so the answers come from stand-ins that give Windows 10's documented
// figures (windows10_caption.h): the suite's dwmapi.dll in the target's
// process only, and a target procedure that answers as the default one does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "overlay_search.h"
#include "png_writer.h"
#include "target_protocol.h"
#include "user_input.h"
#include "windows10_caption.h"
#include "button/bounds_unit.h"
#include "button/geometry.h"
#include "button/system_answers.h"

namespace {

std::string Text(const RECT& r)
{
    char text[64];
    wsprintfA(text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

bool Overlaps(const RECT& a, const RECT& b)
{
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Where the button must stand beside a Windows 10 caption: left of the shown
// buttons by the margin (right of them mirrored), centred in their band,
// inside the visible frame, over none of them. slack: the pixels a scaling
// may round the place by.
::testing::AssertionResult BesideTheButtons(const RECT& button, const Windows10Caption& c,
                                            bool mirrored, LONG margin, LONG height, LONG slack = 0)
{
    const LONG band = c.group.bottom - c.group.top;
    const LONG top = c.group.top + (band - height) / 2;
    const LONG off = mirrored ? button.left - (c.group.right + margin)
                              : button.right - (c.group.left - margin);
    if (off < -slack || off > slack)
        return ::testing::AssertionFailure() << Text(button) << " not by the margin " << margin
                                             << " beside " << Text(c.group);
    if (button.top < top - slack || button.top > top + slack || button.bottom - button.top != height)
        return ::testing::AssertionFailure() << Text(button) << " not centred in " << Text(c.group);
    if (!Inside(button, c.frame))
        return ::testing::AssertionFailure() << Text(button) << " outside the frame " << Text(c.frame);
    for (int i = W10_MINIMIZE; i <= W10_CLOSE; ++i)
        if (!(c.states[i] & STATE_SYSTEM_INVISIBLE) && Overlaps(button, c.buttons[i]))
            return ::testing::AssertionFailure() << Text(button) << " over button " << i << " "
                                                 << Text(c.buttons[i]);
    return ::testing::AssertionSuccess();
}

// Windows 10's classic metrics at 96 DPI, scaled: what the frame mode reads there.
CaptionMetrics Windows10Metrics(UINT dpi)
{
    return CaptionMetrics{ScaleToDpi(36, dpi), ScaleToDpi(4, dpi), ScaleToDpi(4, dpi),
                          ScaleToDpi(3, dpi), ScaleToDpi(3, dpi), ScaleToDpi(23, dpi)};
}

// A rectangle of a process that is not aware of DPI, as the window manager
// holds it on a monitor of that DPI.
RECT PhysicalOf(const RECT& logical, int dpi)
{
    return RECT{MulDiv(logical.left, dpi, 96), MulDiv(logical.top, dpi, 96),
                MulDiv(logical.right, dpi, 96), MulDiv(logical.bottom, dpi, 96)};
}

struct Style {
    const char* name;
    DWORD style, exStyle;
};
const Style kStyles[] = {
    {"standard", WS_OVERLAPPEDWINDOW, 0},
    {"mirrored", WS_OVERLAPPEDWINDOW, WS_EX_LAYOUTRTL},
    {"close only", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0},
    {"with help", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP},
};

// What each source reports, as the reader hands it to the geometry.
CaptionButtonsReport ReportOf(const Windows10Caption& c, const RECT& window, ButtonsSource source)
{
    CaptionButtonsReport report = {source, c.group, source == BUTTONS_WINDOW_MANAGER, c.frame};
    OffsetRect(&report.buttons, -window.left, -window.top);
    OffsetRect(&report.frame, -window.left, -window.top);
    return report;
}

// Pure: every style, DPI and state, from either source, and the classic place
// where neither told.
TEST(ComposedCaption, FittedBesideTheButtonsTheSystemReports)
{
    const ButtonLayout measured = {94, BUTTON_HEIGHT, 2};
    for (const Style& s : kStyles)
        for (UINT dpi : {96u, 120u, 144u, 192u})
            for (bool maximized : {false, true})
                for (ButtonsSource source : {BUTTONS_WINDOW_MANAGER, BUTTONS_TITLE_BAR}) {
                    const std::string name = std::string(s.name) + " at " + std::to_string(dpi) +
                                             (maximized ? " maximized" : " restored") +
                                             (source == BUTTONS_TITLE_BAR ? " (title bar)" : "");
                    const CaptionMetrics m = Windows10Metrics(dpi);
                    const LONG overhang = maximized ? W10Scale(W10_OVERHANG, dpi) : 0;
                    const RECT window = {100 - overhang, 80 - overhang, 100 + ScaleToDpi(600, dpi),
                                         80 + ScaleToDpi(400, dpi)};
                    const Windows10Caption c = Windows10CaptionOf(window, s.style, s.exStyle,
                                                                  maximized, dpi, m.cyCaption);
                    CaptionGeometry g;
                    CaptionGeometryFrom(window, s.style, s.exStyle, m, &g, dpi);
                    FitToComposedCaption(ReportOf(c, window, source), &g);
                    const ButtonLayout layout = FitButtonLayout(measured, BASE_DPI, g);
                    ASSERT_TRUE(ButtonShown(g, layout)) << name;
                    const RECT button = ScreenButtonRect(g, layout);
                    EXPECT_TRUE(BesideTheButtons(button, c, s.exStyle & WS_EX_LAYOUTRTL,
                                                 ScaleToDpi(2, dpi), ScaleToDpi(BUTTON_HEIGHT, dpi)))
                        << name;
                    // The classic place would stand over the wide buttons.
                    CaptionGeometry classic;
                    CaptionGeometryFrom(window, s.style, s.exStyle, m, &classic, dpi);
                    const RECT old = ScreenButtonRect(classic, FitButtonLayout(measured, BASE_DPI, classic));
                    EXPECT_FALSE(BesideTheButtons(old, c, s.exStyle & WS_EX_LAYOUTRTL,
                                                  ScaleToDpi(2, dpi), ScaleToDpi(BUTTON_HEIGHT, dpi)))
                        << name;
                }
    // Nothing told: the classic place, as today.
    const RECT window = {100, 80, 700, 480};
    CaptionGeometry told, classic;
    CaptionGeometryFrom(window, WS_OVERLAPPEDWINDOW, 0, Windows10Metrics(96), &told);
    classic = told;
    FitToComposedCaption(CaptionButtonsReport{BUTTONS_NOT_TOLD, {}, false, {}}, &told);
    const RECT a = ScreenButtonRect(told, FitButtonLayout(measured, BASE_DPI, told));
    const RECT b = ScreenButtonRect(classic, FitButtonLayout(measured, BASE_DPI, classic));
    EXPECT_TRUE(EqualRect(&a, &b));
    // Too narrow between the icon and the buttons: no button.
    const RECT narrow = {100, 80, 100 + 260, 480};
    const Windows10Caption c = Windows10CaptionOf(narrow, WS_OVERLAPPEDWINDOW, 0, false, 96, 23);
    CaptionGeometry g;
    CaptionGeometryFrom(narrow, WS_OVERLAPPEDWINDOW, 0, Windows10Metrics(96), &g);
    FitToComposedCaption(ReportOf(c, narrow, BUTTONS_WINDOW_MANAGER), &g);
    EXPECT_FALSE(ButtonShown(g, FitButtonLayout(measured, BASE_DPI, g)));
    RECT wide = narrow;
    wide.right += 40;
    const Windows10Caption w = Windows10CaptionOf(wide, WS_OVERLAPPEDWINDOW, 0, false, 96, 23);
    CaptionGeometryFrom(wide, WS_OVERLAPPEDWINDOW, 0, Windows10Metrics(96), &g);
    FitToComposedCaption(ReportOf(w, wide, BUTTONS_WINDOW_MANAGER), &g);
    EXPECT_TRUE(ButtonShown(g, FitButtonLayout(measured, BASE_DPI, g)));
}

// Pure: a button the title bar marks as not shown is left out; a greyed one is drawn.
TEST(ComposedCaption, OnlyTheShownTitleBarButtonsCount)
{
    const RECT min = {300, 1, 346, 31}, max = {346, 1, 392, 31}, help = {254, 1, 300, 31},
               close = {392, 1, 438, 31};
    struct Case {
        const char* name;
        DWORD states[4];  // minimize, maximize, help, close
        bool told;
        RECT group;
    } cases[] = {
        {"all three", {0, 0, STATE_SYSTEM_INVISIBLE, 0}, true, {300, 1, 438, 31}},
        {"close only", {STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE, 0},
         true, close},
        {"help and close", {STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE, 0, 0}, true,
         {254, 1, 438, 31}},
        {"minimize greyed, still drawn", {STATE_SYSTEM_UNAVAILABLE, 0, STATE_SYSTEM_INVISIBLE, 0},
         true, {300, 1, 438, 31}},
        {"off the screen", {STATE_SYSTEM_OFFSCREEN, STATE_SYSTEM_OFFSCREEN, STATE_SYSTEM_INVISIBLE, 0},
         true, close},
        {"none shown",
         {STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE},
         false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TITLEBARINFOEX info = {};
        info.rgrect[2] = min;
        info.rgrect[3] = max;
        info.rgrect[4] = help;
        info.rgrect[5] = close;
        for (int i = 0; i < 4; ++i)
            info.rgstate[2 + i] = c.states[i];
        RECT group = {};
        EXPECT_EQ(UnionOfTitleBarButtons(info, &group), c.told) << c.name;
        if (c.told)
            EXPECT_TRUE(EqualRect(&group, &c.group)) << c.name << ": " << Text(group);
    }
}

// Pure: the window manager's physical pixels in the process's logical ones.
TEST(ComposedCaption, PhysicalPixelsConvertedBeforeTheyAreMixed)
{
    struct Case {
        const char* name;
        PixelMapping mapping;
        RECT physicalRelative, logicalRelative;
        RECT physicalScreen, logicalFromScreen;  // the latter window-relative
    } cases[] = {
        {"one kind of pixel", {{100, 80, 700, 480}, {100, 80, 700, 480}},
         {455, 1, 593, 31}, {455, 1, 593, 31}, {107, 80, 693, 473}, {7, 0, 593, 393}},
        {"unaware at 144 DPI", {{150, 120, 1050, 720}, {100, 80, 700, 480}},
         {683, 2, 890, 47}, {455, 1, 593, 31}, {161, 120, 1039, 709}, {7, 0, 593, 393}},
        {"unaware at 192 DPI", {{200, 160, 1400, 960}, {100, 80, 700, 480}},
         {910, 2, 1186, 62}, {455, 1, 593, 31}, {214, 160, 1386, 946}, {7, 0, 593, 393}},
        {"system aware at 120 on a 144 DPI monitor", {{120, 96, 840, 576}, {100, 80, 700, 480}},
         {546, 1, 712, 37}, {455, 1, 593, 31}, {128, 96, 832, 568}, {7, 0, 593, 393}},
        {"maximized, left of the monitor", {{-1932, -12, 12, 1092}, {-1288, -8, 8, 728}},
         {1737, 12, 1932, 58}, {1158, 8, 1288, 39}, {-1920, 0, 0, 1080}, {8, 8, 1288, 728}},
    };
    for (const Case& c : cases) {
        const RECT relative = LogicalFromPhysicalRelative(c.physicalRelative, c.mapping);
        EXPECT_TRUE(EqualRect(&relative, &c.logicalRelative)) << c.name << ": " << Text(relative);
        const RECT screen = LogicalFromPhysicalScreen(c.physicalScreen, c.mapping);
        EXPECT_TRUE(EqualRect(&screen, &c.logicalFromScreen)) << c.name << ": " << Text(screen);
    }
}

// Pure: a report kept in a window's record holds for that window at the
// size it was asked at, until the system's looks change; a resize painted
// before the overlay follows asks the system again.
TEST(ComposedCaption, KeptReportsHoldForTheirWindowAndSize)
{
    const HWND a = (HWND)0x1234, b = (HWND)0x5678;
    CaptionButtonsReport told = {BUTTONS_WINDOW_MANAGER, {455, 1, 593, 31}, false, {}};
    const CachedReport kept = {a, SIZE{600, 400}, 3, told};
    struct Case {
        HWND window;
        SIZE size;
        LONG generation;
        bool holds;
    } cases[] = {
        {a, {600, 400}, 3, true},        {a, {640, 400}, 3, false}, {a, {600, 420}, 3, false},
        {b, {600, 400}, 3, false},       {nullptr, {600, 400}, 3, false},
        {a, {600, 400}, 4, false},  // the system's looks changed since
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptReportHolds(kept, c.window, c.size, c.generation), c.holds)
            << c.window << " at " << c.size.cx << "x" << c.size.cy << ", generation "
            << c.generation;
    const CachedReport nothing = {};
    EXPECT_FALSE(KeptReportHolds(nothing, nullptr, SIZE{0, 0}, 0)) << "an empty record holds none";
}

// Pure: a DPI-unaware target on a scaled monitor, whose window manager
// answers in physical pixels (as its process found them) while its own
// rectangle is scaled for it. Wine scales no window for such a process, so
// this is shown from the answers.
TEST(ComposedCaption, PhysicalAnswersOfAnUnawareTargetPlaceItsButton)
{
    const ButtonLayout measured = {94, BUTTON_HEIGHT, 2};
    const RECT logical = {100, 80, 700, 480};
    for (UINT monitorDpi : {144u, 192u})
        for (const Style& s : kStyles)
            for (bool titleBar : {false, true}) {
                const std::string name = std::string(s.name) + " at " + std::to_string(monitorDpi) +
                                         (titleBar ? ", the title bar in its own pixels" : "");
                const RECT physical = PhysicalOf(logical, monitorDpi);
                const CaptionMetrics m = Windows10Metrics(BASE_DPI);
                // What the window manager says, and what the process sees.
                const Windows10Caption seen = Windows10CaptionOf(
                    physical, s.style, s.exStyle, false, monitorDpi, ScaleToDpi(m.cyCaption, monitorDpi));
                const Windows10Caption wanted =
                    Windows10CaptionOf(logical, s.style, s.exStyle, false, BASE_DPI, m.cyCaption);
                RawCaptionAnswers raw = {};
                raw.frameTold = true;
                raw.frame = seen.frame;
                if (titleBar) {
                    raw.titleBarTold = true;
                    raw.titleBar = wanted.group;
                } else {
                    raw.boundsTold = true;
                    raw.bounds = seen.group;
                    OffsetRect(&raw.bounds, -physical.left, -physical.top);
                }
                // A process that found its window manager's bounds physical.
                const PixelMapping mapping = {physical, logical};
                const CaptionButtonsReport report = ReportFrom(
                    raw, mapping,
                    ChooseBoundsReading(raw, mapping, s.exStyle & WS_EX_LAYOUTRTL, BOUNDS_PHYSICAL));
                EXPECT_EQ(report.source, titleBar ? BUTTONS_TITLE_BAR : BUTTONS_WINDOW_MANAGER);
                CaptionGeometry g;
                CaptionGeometryFrom(logical, s.style, s.exStyle, m, &g, BASE_DPI);
                FitToComposedCaption(report, &g);
                const ButtonLayout layout = FitButtonLayout(measured, BASE_DPI, g);
                ASSERT_TRUE(ButtonShown(g, layout)) << name;
                EXPECT_TRUE(BesideTheButtons(ScreenButtonRect(g, layout), wanted,
                                             s.exStyle & WS_EX_LAYOUTRTL, 2, BUTTON_HEIGHT))
                    << name;
            }
}

// Pure: from the two answers of a DPI-unaware target on a scaled monitor to
// the button's place, whichever pixels its window manager's bounds come in.
// The first window with both answers decides the unit; a window whose title
// bar is not asked (another thread's) then stands where it should as well.
TEST(ComposedCaption, EitherUnitOfTheBoundsPlacesTheButtonBesideTheButtons)
{
    const ButtonLayout measured = {94, BUTTON_HEIGHT, 2};
    const RECT logical = {100, 80, 700, 480};
    for (UINT monitorDpi : {120u, 144u, 192u})
        for (BoundsUnit unit : {BOUNDS_PHYSICAL, BOUNDS_LOGICAL})
            for (const Style& s : kStyles) {
                const std::string name = std::string(s.name) + " at " + std::to_string(monitorDpi) +
                                         (unit == BOUNDS_PHYSICAL ? ", physical" : ", logical");
                const bool mirrored = (s.exStyle & WS_EX_LAYOUTRTL) != 0;
                const RECT physical = PhysicalOf(logical, monitorDpi);
                const PixelMapping mapping = {physical, logical};
                const CaptionMetrics m = Windows10Metrics(BASE_DPI);
                const Windows10Caption seen = Windows10CaptionOf(
                    physical, s.style, s.exStyle, false, monitorDpi, ScaleToDpi(m.cyCaption, monitorDpi));
                const Windows10Caption wanted =
                    Windows10CaptionOf(logical, s.style, s.exStyle, false, BASE_DPI, m.cyCaption);
                RawCaptionAnswers raw = {};
                raw.boundsTold = true;
                raw.bounds = unit == BOUNDS_PHYSICAL ? seen.group : wanted.group;
                OffsetRect(&raw.bounds, unit == BOUNDS_PHYSICAL ? -physical.left : -logical.left,
                           unit == BOUNDS_PHYSICAL ? -physical.top : -logical.top);
                raw.frameTold = true;
                raw.frame = seen.frame;
                raw.titleBarTold = true;
                raw.titleBar = wanted.group;
                const BoundsReading first = ChooseBoundsReading(raw, mapping, mirrored, BOUNDS_UNDECIDED);
                EXPECT_EQ(first.decided, unit) << name;
                RawCaptionAnswers later = raw;  // the next window, of another thread
                later.titleBarTold = false;
                const BoundsReading next = ChooseBoundsReading(later, mapping, mirrored, first.decided);
                const RawCaptionAnswers* answers[] = {&raw, &later};
                const BoundsReading* readings[] = {&first, &next};
                for (int i = 0; i < 2; ++i) {
                    const CaptionButtonsReport report = ReportFrom(*answers[i], mapping, *readings[i]);
                    EXPECT_EQ(report.source, BUTTONS_WINDOW_MANAGER) << name;
                    CaptionGeometry g;
                    CaptionGeometryFrom(logical, s.style, s.exStyle, m, &g, BASE_DPI);
                    FitToComposedCaption(report, &g);
                    const ButtonLayout layout = FitButtonLayout(measured, BASE_DPI, g);
                    ASSERT_TRUE(ButtonShown(g, layout)) << name;
                    // 46 px at 120 DPI is 57.5 physical ones: a pixel either way.
                    EXPECT_TRUE(BesideTheButtons(ScreenButtonRect(g, layout), wanted, mirrored, 2,
                                                 BUTTON_HEIGHT, 1))
                        << name << (i ? ", the later window" : ", the first window");
                }
            }
}

// Pure, and the reads it chooses: GetSystemMetricsForDpi only where the
// window's DPI is not the one the thread's metrics answer for.
TEST(ComposedCaption, MetricsReadAtTheWindowsDpi)
{
    struct Case {
        const char* name;
        bool forDpi;
        UINT windowDpi, threadDpi;
        MetricsSource source;
    } cases[] = {
        {"no per-DPI metrics", false, 144, 96, METRICS_OF_THE_THREAD},
        {"the thread's DPI", true, 96, 96, METRICS_OF_THE_THREAD},
        {"a monitor of another scale", true, 144, 96, METRICS_FOR_DPI},
        {"a monitor of a lower scale", true, 96, 144, METRICS_FOR_DPI},
        {"the window's DPI unknown", true, 0, 96, METRICS_OF_THE_THREAD},
        {"the thread's DPI unknown", true, 120, 0, METRICS_FOR_DPI},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseMetricsSource(c.forDpi, c.windowDpi, c.threadDpi), c.source) << c.name;
    // On this system: at the thread's DPI the reads of today, at another the system's per-DPI answer.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    typedef int (WINAPI *ForDpi)(int, UINT);
    typedef UINT (WINAPI *SystemDpi)(void);
    ForDpi forDpi = (ForDpi)(void*)GetProcAddress(user32, "GetSystemMetricsForDpi");
    SystemDpi systemDpi = (SystemDpi)(void*)GetProcAddress(user32, "GetDpiForSystem");
    ASSERT_TRUE(forDpi && systemDpi) << "this Wine has both";
    const UINT own = systemDpi(), other = own * 2;
    const CaptionMetrics today = ReadCaptionMetrics(), same = ReadCaptionMetricsFor(own),
                         doubled = ReadCaptionMetricsFor(other);
    EXPECT_EQ(same.cxSize, today.cxSize);
    EXPECT_EQ(same.cyCaption, today.cyCaption);
    EXPECT_EQ(doubled.cxSize, forDpi(SM_CXSIZE, other));
    EXPECT_EQ(doubled.cyCaption, forDpi(SM_CYCAPTION, other));
    EXPECT_EQ(doubled.cxFrame, forDpi(SM_CXFRAME, other));
    EXPECT_NE(doubled.cxSize, today.cxSize);
    CaptionMetricsFor(other);  // through the cache, keyed by the DPI
    EXPECT_EQ(CaptionMetricsFor(other).cxSize, doubled.cxSize);
    ForgetCaptionMetrics();
}

// A window of another thread that answers WM_GETTITLEBARINFOEX only after
// any bound a sender could set: the reader does not ask it at all, so no
// late answer can be written into a frame of ours that is gone.
struct SlowWindow {
    HWND window = nullptr;
    DWORD thread = 0;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    volatile LONG asked = 0;
};
SlowWindow* slowWindow;

LRESULT CALLBACK AnswersLate(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETTITLEBARINFOEX) {
        InterlockedIncrement(&slowWindow->asked);
        Sleep(400);
        return 0;  // its answer is not written: the sender's frame would be gone by now
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

DWORD WINAPI SlowThread(LPVOID)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = AnswersLate;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VorlintAnswersLate";
    RegisterClassW(&wc);
    slowWindow->window = CreateWindowExW(0, wc.lpszClassName, L"Answers late",
                                         WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 300,
                                         nullptr, nullptr, wc.hInstance, nullptr);
    SetEvent(slowWindow->ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    DestroyWindow(slowWindow->window);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    return 0;
}

TEST(ComposedCaption, NoAskOfAnotherThreadThatCouldAnswerLate)
{
    SlowWindow slow;
    slowWindow = &slow;
    HANDLE thread = CreateThread(nullptr, 0, SlowThread, nullptr, 0, &slow.thread);
    ASSERT_EQ(WaitForSingleObject(slow.ready, 5000), WAIT_OBJECT_0);
    RECT at = {};
    GetWindowRect(slow.window, &at);
    for (int i = 0; i < 3; ++i) {  // each of the readers' ways in
        const DWORD start = GetTickCount();
        CaptionGeometry g = {};
        if (i == 0)
            EXPECT_EQ(ReadCaptionButtons(slow.window, at).source, BUTTONS_NOT_TOLD);
        else
            EXPECT_TRUE(ComputeComposedGeometry(slow.window, &g, i == 1));
        EXPECT_LT(GetTickCount() - start, 150u) << "waited for another thread";
    }
    Sleep(500);  // a request already taken would have been counted by now
    PostThreadMessageW(slow.thread, WM_QUIT, 0, 0);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(slow.asked, 0) << "a request was handed to another thread";
    CloseHandle(thread);
    CloseHandle(slow.ready);
    slowWindow = nullptr;
}

// Real windows of a target that has the stand-ins, decorated through the real hook.
class Windows10Window : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ASSERT_TRUE(target_.Start(L"Windows 10 captions", L"standin"));
        ASSERT_EQ(target_.Ask(TARGET_STANDIN_LOADED), 1) << "the stand-in dwmapi.dll is not the one in use";
        block_->lastHookedWindow = nullptr;
    }
    HWND OverlayOf(HWND window) { return WaitForOverlayOf(target_.Id(), window); }
    bool Settles(HWND overlay, bool shown)
    {
        for (int i = 0; i < 100; ++i) {
            if ((IsWindowVisible(overlay) != FALSE) == shown)
                return true;
            PumpMessages(20);
        }
        return false;
    }
    static UINT DpiOf(HWND window)
    {
        HDC dc = GetDC(window);
        const UINT dpi = (UINT)GetDeviceCaps(dc, LOGPIXELSX);
        ReleaseDC(window, dc);
        return dpi;
    }
    static Windows10Caption ModelOf(HWND window)
    {
        RECT at = {};
        GetWindowRect(window, &at);
        return Windows10CaptionOf(at, (DWORD)GetWindowLongW(window, GWL_STYLE),
                                  (DWORD)GetWindowLongW(window, GWL_EXSTYLE),
                                  IsZoomed(window) != FALSE, DpiOf(window),
                                  GetSystemMetrics(SM_CYCAPTION));
    }

    TargetProcess target_;
};

enum Shape { RESTORED, MAXIMIZED, MINIMIZED, HIDDEN, NARROW };

TEST_F(Windows10Window, OverlayBesideTheButtonsTheSystemReports)
{
    const struct Case {
        const char* name;
        UINT answers;
        W10Variant variant;
        Shape shape;
        bool overlay;  // decorated with an overlay at all
        bool shown;
    } cases[] = {
        // Both answers where the window's pixels are the monitor's (all Wine
        // has): the window manager's place, and its title bar left unasked.
        {"both, restored", STANDIN_WINDOW_MANAGER | STANDIN_TITLE_BAR, W10_STANDARD, RESTORED, true, true},
        {"both, mirrored", STANDIN_WINDOW_MANAGER | STANDIN_TITLE_BAR, W10_MIRRORED, RESTORED, true, true},
        {"window manager, restored", STANDIN_WINDOW_MANAGER, W10_STANDARD, RESTORED, true, true},
        {"window manager, maximized", STANDIN_WINDOW_MANAGER, W10_STANDARD, MAXIMIZED, true, true},
        {"window manager, mirrored", STANDIN_WINDOW_MANAGER, W10_MIRRORED, RESTORED, true, true},
        {"window manager, close only", STANDIN_WINDOW_MANAGER, W10_CLOSE_ONLY, RESTORED, true, true},
        {"window manager, with help", STANDIN_WINDOW_MANAGER, W10_WITH_HELP, RESTORED, true, true},
        {"title bar only, restored", STANDIN_TITLE_BAR, W10_STANDARD, RESTORED, true, true},
        {"title bar only, maximized", STANDIN_TITLE_BAR, W10_STANDARD, MAXIMIZED, true, true},
        {"title bar only, mirrored", STANDIN_TITLE_BAR, W10_MIRRORED, RESTORED, true, true},
        {"title bar only, close only", STANDIN_TITLE_BAR, W10_CLOSE_ONLY, RESTORED, true, true},
        {"title bar only, with help", STANDIN_TITLE_BAR, W10_WITH_HELP, RESTORED, true, true},
        {"neither: the classic place", 0, W10_STANDARD, RESTORED, true, true},
        {"minimized", STANDIN_WINDOW_MANAGER, W10_STANDARD, MINIMIZED, true, false},
        {"hidden", STANDIN_WINDOW_MANAGER, W10_STANDARD, HIDDEN, true, false},
        {"too narrow", STANDIN_WINDOW_MANAGER, W10_STANDARD, NARROW, true, false},
        {"a tool window: not decorated", STANDIN_WINDOW_MANAGER, W10_TOOL, RESTORED, false, false},
    };
    for (const Case& c : cases) {
        HWND window = (HWND)target_.Ask(TARGET_NEW_W10, c.answers | (c.variant << 8) |
                                                            (c.shape == NARROW ? W10_NARROW : 0));
        ASSERT_NE(window, nullptr) << c.name;
        const UINT dpi = DpiOf(window);
        SetForegroundWindow(window);
        PumpMessages(100);
        hookWindow_(window, 0, 0, 1);
        if (!c.overlay) {
            EXPECT_FALSE(Ours(window)) << c.name;
            EXPECT_TRUE(OverlaysOf(target_.Id(), window).empty()) << c.name;
            PostMessageW(window, WM_CLOSE, 0, 0);
            continue;
        }
        ASSERT_TRUE(Ours(window)) << c.name;
        const HWND overlay = OverlayOf(window);
        ASSERT_NE(overlay, nullptr) << c.name;
        switch (c.shape) {
        case MAXIMIZED: ShowWindowAsync(window, SW_MAXIMIZE); break;
        case MINIMIZED: ShowWindowAsync(window, SW_MINIMIZE); break;
        case HIDDEN: ShowWindowAsync(window, SW_HIDE); break;
        default: break;
        }
        PumpMessages(300);
        RECT shownAt = {}, windowAt = {};
        EXPECT_TRUE(Settles(overlay, c.shown))
            << c.name << ": at " << (GetWindowRect(overlay, &shownAt), Text(shownAt))
            << " over " << (GetWindowRect(window, &windowAt), Text(windowAt));
        if (!c.shown) {
            unhookWindow_(window);
            PostMessageW(window, WM_CLOSE, 0, 0);
            continue;
        }
        RECT seen = {};
        GetWindowRect(overlay, &seen);
        const bool mirrored = c.variant == W10_MIRRORED;
        const Windows10Caption model = ModelOf(window);
        const LONG height = ScaleToDpi(BUTTON_HEIGHT, dpi);
        // Asked only where the window manager gives no place.
        const LRESULT asked = target_.Ask(TARGET_WINDOW_COUNT, (WPARAM)window, 10000,
                                          WM_GETTITLEBARINFOEX);
        if (c.answers & STANDIN_WINDOW_MANAGER)
            EXPECT_EQ(asked, 0) << c.name << " at " << dpi << " DPI";
        else
            EXPECT_GT(asked, 0) << c.name << " at " << dpi << " DPI";
        if (c.answers != 0) {
            EXPECT_TRUE(BesideTheButtons(seen, model, mirrored, ScaleToDpi(block_->buttonMargin, dpi),
                                         height))
                << c.name << " at " << dpi << " DPI";
        } else {  // the classic computation, as before
            // The target's metrics, as its thread reads them at the desktop's DPI.
            RECT at = {};
            GetWindowRect(window, &at);
            CaptionGeometry g = {};
            CaptionGeometryFrom(at, (DWORD)GetWindowLongW(window, GWL_STYLE),
                                (DWORD)GetWindowLongW(window, GWL_EXSTYLE), ReadCaptionMetrics(),
                                &g, dpi);
            const ButtonLayout measured = {seen.right - seen.left, BUTTON_HEIGHT,
                                           block_->buttonMargin};
            const RECT classic = ScreenButtonRect(g, FitButtonLayout(measured, dpi, g));
            EXPECT_TRUE(EqualRect(&seen, &classic)) << c.name << ": " << Text(seen) << " for "
                                                    << Text(classic);
        }
        if (c.answers == STANDIN_WINDOW_MANAGER && c.variant == W10_STANDARD &&
            c.shape == RESTORED && dpi == BASE_DPI) {  // for the gallery
            PumpMessages(300);
            RECT at = {};
            GetWindowRect(window, &at);
            CreateDirectoryW((ModuleFolder() + L"screenshots").c_str(), nullptr);
            const RECT area = {seen.left - 150, at.top, at.right, seen.bottom + 12};
            EXPECT_TRUE(WriteScreenPng(ModuleFolder() + L"screenshots\\windows10_caption.png", area));
        }
        // The maximize button's hit-test is the window's own, and the overlay is not over it.
        if (!(model.states[W10_MAXIMIZE] & STATE_SYSTEM_INVISIBLE)) {
            const RECT& max = model.buttons[W10_MAXIMIZE];
            const POINT centre = {(max.left + max.right) / 2, (max.top + max.bottom) / 2};
            EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)),
                      HTMAXBUTTON) << c.name;
            if (c.answers != 0)
                EXPECT_EQ(WindowFromPoint(centre), window) << c.name;
        }
        // A real click on the label notifies.
        sink_.Clear();
        const POINT label = {mirrored ? seen.right - 8 : seen.left + 8, (seen.top + seen.bottom) / 2};
        MovePointer(label);
        PressLeftButton(SleepWhileInputSettles);
        EXPECT_TRUE(WaitForNotifications(1)) << c.name;
        // The frame under the overlay acts as the button in the same place.
        PostMessageW(window, WM_LBUTTONUP, 0, 0);  // ends a move loop, were one begun
        SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(label.x, label.y));
        EXPECT_TRUE(WaitForNotifications(2)) << c.name << ": the frame's zone is elsewhere";
        unhookWindow_(window);
        PostMessageW(window, WM_CLOSE, 0, 0);
        PumpMessages(100);
    }
    EXPECT_TRUE(target_.Alive());
}

// Where the window draws its own frame, the classic metrics are what is
// drawn: a window that names its caption buttons keeps its button there.
class FrameModeWindow : public HostFixture {
protected:
    TargetProcess target_;
};

TEST_F(FrameModeWindow, KeepsTheClassicPlaceWhateverTheWindowAnswers)
{
    ASSERT_TRUE(target_.Start(L"Frame mode captions"));
    HWND window = (HWND)target_.Ask(TARGET_NEW_W10, STANDIN_TITLE_BAR | (W10_STANDARD << 8));
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    hookWindow_(window, 0, 0, 1);
    ASSERT_TRUE(Ours(window));
    PumpMessages(300);
    EXPECT_TRUE(OverlaysOf(target_.Id()).empty());
    EXPECT_TRUE(ShowsStopButton(window)) << "the frame's button left its classic place";
    unhookWindow_(window);
}

// The library runs inside other people's applications: a file named as a
// system DLL in the application's folder is never the one it loads.
TEST_F(FrameModeWindow, SystemDllsComeFromTheSystemFolder)
{
    ASSERT_TRUE(target_.Start(L"Planted folder", L"", L"appfolder\\planted_peer.exe"));
    ASSERT_EQ(target_.Ask(TARGET_DWMAPI_FROM_OWN_FOLDER), 0) << "loaded before any decoration";
    HWND window = (HWND)target_.Ask(TARGET_NEW_W10, STANDIN_WINDOW_MANAGER | (W10_STANDARD << 8));
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    hookWindow_(window, 0, 0, 1);
    ASSERT_TRUE(Ours(window));
    PumpMessages(300);
    EXPECT_EQ(target_.Ask(TARGET_DWMAPI_FROM_OWN_FOLDER), 0);
    // The system's own dwmapi answers here that it does not compose frames.
    EXPECT_TRUE(OverlaysOf(target_.Id()).empty());
    EXPECT_TRUE(ShowsStopButton(window));
    unhookWindow_(window);
}

}  // namespace
