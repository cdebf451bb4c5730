// The unit of the window manager's caption-button bounds, chosen from the
// two answers where the system gives two, and the report read in it: pure,
// over answers made by Windows 10's documented figures (windows10_caption.h)
// in each kind of pixel.
#include <gtest/gtest.h>

#include <string>

#include "target_protocol.h"
#include "test_support.h"
#include "windows10_caption.h"
#include "button/bounds_unit.h"
#include "button/system_answers.h"
#include "core/process_state.h"

namespace {

std::string Text(const RECT& r)
{
    char text[64];
    wsprintfA(text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

RECT Scaled(const RECT& r, UINT to, UINT from)
{
    return RECT{MulDiv(r.left, to, from), MulDiv(r.top, to, from), MulDiv(r.right, to, from),
                MulDiv(r.bottom, to, from)};
}

RECT Relative(RECT r, const RECT& window)
{
    OffsetRect(&r, -window.left, -window.top);
    return r;
}

// One window, as the system answers for it in both kinds of pixel: the
// caption it draws at the monitor's DPI, and the same caption as the window
// sees it at its own.
struct Answers {
    PixelMapping mapping;
    Windows10Caption physical;  // on the screen, in the monitor's pixels
    Windows10Caption logical;   // on the screen, in the window's
};

Answers AnswersAt(UINT windowDpi, UINT monitorDpi, bool mirrored)
{
    const RECT logical = {100, 80, 700, 480};
    const RECT physical = Scaled(logical, monitorDpi, windowDpi);
    const DWORD exStyle = mirrored ? WS_EX_LAYOUTRTL : 0;
    const LONG cyCaption = W10Scale(23, 96);
    return Answers{{physical, logical},
                   Windows10CaptionOf(physical, WS_OVERLAPPEDWINDOW, exStyle, false, monitorDpi,
                                      W10Scale(cyCaption, monitorDpi)),
                   Windows10CaptionOf(logical, WS_OVERLAPPEDWINDOW, exStyle, false, windowDpi,
                                      W10Scale(cyCaption, windowDpi))};
}

enum GivenBounds { BOUNDS_IN_PHYSICAL, BOUNDS_IN_LOGICAL };
// What the title bar names: the same buttons, only the close button (the
// groups need not hold the same buttons), buttons elsewhere, nothing.
enum TitleBar { TITLE_BAR_SAME, TITLE_BAR_CLOSE_ONLY, TITLE_BAR_ELSEWHERE, TITLE_BAR_NONE };
enum Expected { AT_THE_BUTTONS, AS_GIVEN, AT_THE_TITLE_BAR };

TEST(BoundsUnit, ChosenWhereBothAnswersPutTheCloseButton)
{
    const struct Case {
        const char* name;
        UINT windowDpi, monitorDpi;
        GivenBounds given;
        TitleBar titleBar;
        BoundsUnit before;
        BoundsUnit unit;          // this window's bounds are read in
        bool titleBarInstead;
        BoundsUnit after;         // the process's unit then
        Expected buttons;         // the report
    } cases[] = {
        // Both answers: the one unit under which they agree.
        {"unaware at 120, physical", 96, 120, BOUNDS_IN_PHYSICAL, TITLE_BAR_SAME, BOUNDS_UNDECIDED,
         BOUNDS_PHYSICAL, false, BOUNDS_PHYSICAL, AT_THE_BUTTONS},
        {"unaware at 144, physical", 96, 144, BOUNDS_IN_PHYSICAL, TITLE_BAR_SAME, BOUNDS_UNDECIDED,
         BOUNDS_PHYSICAL, false, BOUNDS_PHYSICAL, AT_THE_BUTTONS},
        {"unaware at 192, physical", 96, 192, BOUNDS_IN_PHYSICAL, TITLE_BAR_SAME, BOUNDS_UNDECIDED,
         BOUNDS_PHYSICAL, false, BOUNDS_PHYSICAL, AT_THE_BUTTONS},
        {"unaware at 120, logical", 96, 120, BOUNDS_IN_LOGICAL, TITLE_BAR_SAME, BOUNDS_UNDECIDED,
         BOUNDS_LOGICAL, false, BOUNDS_LOGICAL, AT_THE_BUTTONS},
        {"unaware at 144, logical", 96, 144, BOUNDS_IN_LOGICAL, TITLE_BAR_SAME, BOUNDS_UNDECIDED,
         BOUNDS_LOGICAL, false, BOUNDS_LOGICAL, AT_THE_BUTTONS},
        {"unaware at 192, logical", 96, 192, BOUNDS_IN_LOGICAL, TITLE_BAR_SAME, BOUNDS_UNDECIDED,
         BOUNDS_LOGICAL, false, BOUNDS_LOGICAL, AT_THE_BUTTONS},
        {"system aware at 120 on 144, physical", 120, 144, BOUNDS_IN_PHYSICAL, TITLE_BAR_SAME,
         BOUNDS_UNDECIDED, BOUNDS_PHYSICAL, false, BOUNDS_PHYSICAL, AT_THE_BUTTONS},
        {"system aware at 120 on 144, logical", 120, 144, BOUNDS_IN_LOGICAL, TITLE_BAR_SAME,
         BOUNDS_UNDECIDED, BOUNDS_LOGICAL, false, BOUNDS_LOGICAL, AT_THE_BUTTONS},
        {"system aware at 144 on 96, physical", 144, 96, BOUNDS_IN_PHYSICAL, TITLE_BAR_SAME,
         BOUNDS_UNDECIDED, BOUNDS_PHYSICAL, false, BOUNDS_PHYSICAL, AT_THE_BUTTONS},
        {"system aware at 144 on 96, logical", 144, 96, BOUNDS_IN_LOGICAL, TITLE_BAR_SAME,
         BOUNDS_UNDECIDED, BOUNDS_LOGICAL, false, BOUNDS_LOGICAL, AT_THE_BUTTONS},
        // The close button is what is compared: the group's outer end and band.
        {"unaware at 144, physical, the title bar's close only", 96, 144, BOUNDS_IN_PHYSICAL,
         TITLE_BAR_CLOSE_ONLY, BOUNDS_UNDECIDED, BOUNDS_PHYSICAL, false, BOUNDS_PHYSICAL,
         AT_THE_BUTTONS},
        {"unaware at 192, logical, the title bar's close only", 96, 192, BOUNDS_IN_LOGICAL,
         TITLE_BAR_CLOSE_ONLY, BOUNDS_UNDECIDED, BOUNDS_LOGICAL, false, BOUNDS_LOGICAL,
         AT_THE_BUTTONS},
        // Neither unit agrees: the title bar's answer, and nothing learnt.
        {"physical, the title bar elsewhere", 96, 144, BOUNDS_IN_PHYSICAL, TITLE_BAR_ELSEWHERE,
         BOUNDS_UNDECIDED, BOUNDS_LOGICAL, true, BOUNDS_UNDECIDED, AT_THE_TITLE_BAR},
        {"logical, the title bar elsewhere", 96, 192, BOUNDS_IN_LOGICAL, TITLE_BAR_ELSEWHERE,
         BOUNDS_UNDECIDED, BOUNDS_LOGICAL, true, BOUNDS_UNDECIDED, AT_THE_TITLE_BAR},
        // One answer: the process's unit, or the documented one until then.
        {"no title bar, undecided, logical", 96, 144, BOUNDS_IN_LOGICAL, TITLE_BAR_NONE,
         BOUNDS_UNDECIDED, BOUNDS_LOGICAL, false, BOUNDS_UNDECIDED, AT_THE_BUTTONS},
        {"no title bar, undecided, physical: read as documented", 96, 144, BOUNDS_IN_PHYSICAL,
         TITLE_BAR_NONE, BOUNDS_UNDECIDED, BOUNDS_LOGICAL, false, BOUNDS_UNDECIDED, AS_GIVEN},
        {"no title bar, decided physical", 96, 144, BOUNDS_IN_PHYSICAL, TITLE_BAR_NONE,
         BOUNDS_PHYSICAL, BOUNDS_PHYSICAL, false, BOUNDS_PHYSICAL, AT_THE_BUTTONS},
        {"no title bar, decided logical", 96, 192, BOUNDS_IN_LOGICAL, TITLE_BAR_NONE,
         BOUNDS_LOGICAL, BOUNDS_LOGICAL, false, BOUNDS_LOGICAL, AT_THE_BUTTONS},
        // One kind of pixel: both readings are one, nothing to learn.
        {"per-monitor aware at 144", 144, 144, BOUNDS_IN_PHYSICAL, TITLE_BAR_SAME,
         BOUNDS_UNDECIDED, BOUNDS_LOGICAL, false, BOUNDS_UNDECIDED, AT_THE_BUTTONS},
    };
    for (const Case& c : cases)
        for (bool mirrored : {false, true}) {
            const std::string name = std::string(c.name) + (mirrored ? ", mirrored" : "");
            const Answers a = AnswersAt(c.windowDpi, c.monitorDpi, mirrored);
            RawCaptionAnswers raw = {};
            raw.boundsTold = true;
            raw.bounds = c.given == BOUNDS_IN_PHYSICAL
                             ? Relative(a.physical.group, a.mapping.physicalWindow)
                             : Relative(a.logical.group, a.mapping.logicalWindow);
            raw.frameTold = true;
            raw.frame = a.physical.frame;
            raw.titleBarTold = c.titleBar != TITLE_BAR_NONE;
            raw.titleBar = a.logical.group;
            if (c.titleBar == TITLE_BAR_CLOSE_ONLY)
                raw.titleBar = a.logical.buttons[W10_CLOSE];
            if (c.titleBar == TITLE_BAR_ELSEWHERE)
                OffsetRect(&raw.titleBar, -100, 0);
            const BoundsReading reading = ChooseBoundsReading(raw, a.mapping, mirrored, c.before);
            EXPECT_EQ(reading.unit, c.unit) << name;
            EXPECT_EQ(reading.titleBarInstead, c.titleBarInstead) << name;
            EXPECT_EQ(reading.decided, c.after) << name;
            const CaptionButtonsReport report = ReportFrom(raw, a.mapping, reading);
            EXPECT_EQ(report.source,
                      c.buttons == AT_THE_TITLE_BAR ? BUTTONS_TITLE_BAR : BUTTONS_WINDOW_MANAGER)
                << name;
            const RECT wanted = c.buttons == AS_GIVEN ? raw.bounds
                                : c.buttons == AT_THE_TITLE_BAR
                                    ? Relative(raw.titleBar, a.mapping.logicalWindow)
                                    : Relative(a.logical.group, a.mapping.logicalWindow);
            // Within the rounding of one scaling.
            EXPECT_LE(labs(report.buttons.left - wanted.left), 1) << name << ": " << Text(report.buttons);
            EXPECT_LE(labs(report.buttons.right - wanted.right), 1) << name << ": " << Text(report.buttons);
            EXPECT_LE(labs(report.buttons.top - wanted.top), 1) << name << ": " << Text(report.buttons);
            EXPECT_LE(labs(report.buttons.bottom - wanted.bottom), 1) << name << ": " << Text(report.buttons);
            // The visible frame is physical whatever the bounds' unit.
            const RECT frame = Relative(a.logical.frame, a.mapping.logicalWindow);
            EXPECT_LE(labs(report.frame.right - frame.right), 1) << name << ": " << Text(report.frame);
            EXPECT_LE(labs(report.frame.left - frame.left), 1) << name << ": " << Text(report.frame);
        }
}

// The title bar is asked beside the bounds only while it can tell something.
TEST(BoundsUnit, TitleBarAskedTooOnlyWhileUndecidedAndThePixelsDiffer)
{
    const PixelMapping same = {{100, 80, 700, 480}, {100, 80, 700, 480}};
    const PixelMapping moved = {{150, 120, 750, 520}, {100, 80, 700, 480}};  // the same size
    const PixelMapping scaled = {{150, 120, 1050, 720}, {100, 80, 700, 480}};
    const PixelMapping taller = {{100, 80, 700, 481}, {100, 80, 700, 480}};
    const struct Case {
        const char* name;
        PixelMapping mapping;
        BoundsUnit decided;
        bool asked;
    } cases[] = {
        {"undecided, scaled", scaled, BOUNDS_UNDECIDED, true},
        {"undecided, a pixel taller", taller, BOUNDS_UNDECIDED, true},
        {"undecided, one kind of pixel", same, BOUNDS_UNDECIDED, false},
        {"undecided, only moved", moved, BOUNDS_UNDECIDED, false},
        {"decided physical", scaled, BOUNDS_PHYSICAL, false},
        {"decided logical", scaled, BOUNDS_LOGICAL, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitleBarAskedToo(c.mapping, c.decided), c.asked) << c.name;
}

// The reader itself, on the one window whose pixels Wine lets differ from
// the monitor's: one made DPI-unaware, read by a system-aware thread outside
// its own messages (inside them Wine runs the thread in the window's own
// context), on a desktop above 96 DPI. The suite's dwmapi.dll answers its
// bounds; its title bar, asked on this thread, names the close button where
// the unit under test puts it. The first read asks the title bar and decides
// for the process; the next asks nothing and reads in the decided unit.
RECT titleBarClose;
LONG titleBarAsked;

LRESULT CALLBACK NamesItsCloseButton(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETTITLEBARINFOEX) {
        ++titleBarAsked;
        TITLEBARINFOEX* info = (TITLEBARINFOEX*)lParam;
        for (int i = W10_MINIMIZE; i <= W10_CLOSE; ++i)
            info->rgstate[i] = STATE_SYSTEM_INVISIBLE;
        info->rgrect[W10_CLOSE] = titleBarClose;
        info->rgstate[W10_CLOSE] = 0;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

typedef DPI_AWARENESS_CONTEXT(WINAPI* SetAwarenessFunction)(DPI_AWARENESS_CONTEXT);
typedef HRESULT(WINAPI* AttributeFunction)(HWND, DWORD, PVOID, DWORD);

TEST(BoundsUnit, DecidedOnceForTheProcessByTheReaderOfAScaledWindow)
{
    HDC screen = GetDC(nullptr);
    const int desktopDpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    if (desktopDpi == BASE_DPI)
        GTEST_SKIP() << "Wine scales a window for a thread of another DPI only above 96 DPI";
    SetAwarenessFunction setAwareness = (SetAwarenessFunction)(void*)GetProcAddress(
        GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext");
    ASSERT_NE(setAwareness, nullptr);
    HMODULE standIn = LoadLibraryW((ModuleFolder() + STANDIN_FOLDER L"dwmapi.dll").c_str());
    ASSERT_NE(standIn, nullptr);
    AttributeFunction attribute =
        (AttributeFunction)(void*)GetProcAddress(standIn, "DwmGetWindowAttribute");
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NamesItsCloseButton;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VorlintNamesItsCloseButton";
    RegisterClassW(&wc);
    const DPI_AWARENESS_CONTEXT before = setAwareness(DPI_AWARENESS_CONTEXT_UNAWARE);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Scaled for its thread",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200, 560, 320, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    SetPropW(window, STANDIN_PROPERTY, (HANDLE)(UINT_PTR)STANDIN_WINDOW_MANAGER);
    setAwareness(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
    RECT at = {}, drawn = {};
    GetWindowRect(window, &at);
    setAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    GetWindowRect(window, &drawn);
    setAwareness(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
    const PixelMapping mapping = {drawn, at};
    EXPECT_TRUE(PixelsDiffer(mapping)) << Text(at) << " over " << Text(drawn);
    RECT bounds = {};
    ASSERT_EQ(attribute(window, 5 /* DWMWA_CAPTION_BUTTON_BOUNDS */, &bounds, sizeof(bounds)), S_OK);
    for (BoundsUnit unit : {BOUNDS_PHYSICAL, BOUNDS_LOGICAL}) {
        const std::string name = unit == BOUNDS_PHYSICAL ? "physical" : "logical";
        processState.button.boundsUnit = BOUNDS_UNDECIDED;
        titleBarAsked = 0;
        // The close button at the group's outer end, where this unit puts it.
        const RECT wanted = unit == BOUNDS_PHYSICAL ? LogicalFromPhysicalRelative(bounds, mapping) : bounds;
        titleBarClose = RECT{wanted.right - 46, wanted.top, wanted.right, wanted.bottom};
        OffsetRect(&titleBarClose, at.left, at.top);
        for (int read = 0; read < 3; ++read) {
            const CaptionButtonsReport report = ReadCaptionButtons(window, at);
            EXPECT_EQ(report.source, BUTTONS_WINDOW_MANAGER) << name << ", read " << read;
            EXPECT_TRUE(EqualRect(&report.buttons, &wanted))
                << name << ", read " << read << ": " << Text(report.buttons) << " for " << Text(wanted);
            EXPECT_EQ(processState.button.boundsUnit, unit) << name << ", read " << read;
            EXPECT_EQ(titleBarAsked, 1) << name << ", read " << read;
            // Once decided, a title bar that says otherwise is not asked.
            OffsetRect(&titleBarClose, -100, 0);
        }
    }
    processState.button.boundsUnit = BOUNDS_UNDECIDED;
    setAwareness(before);
    DestroyWindow(window);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    FreeLibrary(standIn);
}

}  // namespace
