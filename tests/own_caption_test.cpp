// Windows whose application draws the caption itself: recognised from what is
// read of them, decorated with no button over their own controls, and still
// reachable from the keyboard through the system menu.
#include "decorated_fixture.h"

#include <string>
#include <vector>

#include "resource.h"
#include "button/own_caption.h"
#include "button/system_menu.h"
#include "menu_driver.h"
#include "png_writer.h"
#include "user_input.h"

namespace {

// Checks how a self-drawn caption is recognised and what follows from it, first on plain numbers
// and names, then on real windows. Those windows share OwnCaptionProc, which reads from the
// window's user data how much of the frame to remove; CreateOwnCaptionWindow stores that value
// after creation and then has the frame calculated again. The last test compares pixels from
// before and after decoration and opens the system menu from the keyboard to reach a share entry.
// It takes the decoration off before it destroys each window.
TEST(OwnCaption, RecognisedFromWhatIsRead)
{
    const DWORD captioned = WS_OVERLAPPEDWINDOW;
    const struct {
        const char* name;
        // In order: the style, the row where the client starts, the row where the caption ends,
        // minimized, known class. A known class decides alone. Otherwise the window needs the full
        // caption style, must not be minimized and must start its client above the caption's end:
        // 21 against 22 is a caption of its own, 22 against 22 is not.
        CaptionReading reading;
        bool own;
    } cases[] = {
        {"the system's frame and caption", {captioned, 23, 22, false, false}, false},
        {"a menu bar under the caption", {captioned, 42, 22, false, false}, false},
        {"a client edge below the caption", {captioned, 25, 22, false, false}, false},
        {"nothing above the client", {captioned, 0, 22, false, false}, true},
        {"the top taken, a one-pixel border kept", {captioned, 1, 22, false, false}, true},
        {"the caption band half in the client", {captioned, 12, 22, false, false}, true},
        {"the client starting on the caption's last row", {captioned, 21, 22, false, false}, true},
        {"the client starting just below the caption", {captioned, 22, 22, false, false}, false},
        {"no caption at all", {WS_POPUP | WS_THICKFRAME, 0, 22, false, false}, false},
        {"a border but no title", {WS_POPUP | WS_BORDER, 0, 22, false, false}, false},
        {"minimized: nothing to measure", {captioned, 0, 22, true, false}, false},
        {"a known class, the system's frame", {captioned, 23, 22, false, true}, true},
        {"a known class, minimized", {captioned, 0, 22, true, true}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawsOwnCaption(c.reading), c.own) << c.name;
}

TEST(OwnCaption, KnownClassesAsTheSystemComparesClassNames)
{
    const struct {
        const wchar_t* name;
        bool known;
    } cases[] = {
        {L"Chrome_WidgetWin_1", true},
        {L"chrome_widgetwin_1", true},
        {L"MozillaWindowClass", true},
        {L"OpusApp", true},
        {L"XLMAIN", true},
        {L"PPTFrameClass", true},
        {L"CASCADIA_HOSTING_WINDOW_CLASS", true},
        {L"WinUIDesktopWin32WindowClass", true},
        {L"ApplicationFrameWindow", true},
        {L"Chrome_WidgetWin_0", false},  // a browser's hidden helper windows
        {L"Chrome_WidgetWin_1 ", false},
        {L"Notepad", false},
        {L"", false},
        {nullptr, false},
    };
    // The whole name counts and its case does not: the trailing space and the other last digit
    // both miss, and an empty or null name is simply unknown.
    for (const auto& c : cases)
        EXPECT_EQ(IsOwnCaptionClass(c.name), c.known) << (c.name ? "" : "(null)");
}

// Pure: told where its caption buttons are, the button stands left of them
// (right of them mirrored), centred in their band, by the rules of every caption.
TEST(OwnCaption, ButtonStandsBesideTheButtonsItIsTold)
{
    const struct {
        const char* name;
        RECT buttons;  // window-relative, as on the screen
        UINT dpi;
        bool mirrored;
        RECT screen;   // the button; empty: none
    } cases[] = {
        {"left of its buttons", {462, 0, 600, 32}, 96, false, {468, 57, 558, 75}},
        {"mirrored: right of them", {0, 0, 138, 32}, 96, true, {242, 57, 332, 75}},
        {"at 144 dpi", {393, 0, 600, 48}, 144, false, {352, 60, 487, 87}},
        {"a band lower than the button", {462, 0, 600, 12}, 96, false, {468, 50, 558, 62}},
        {"a band below a kept top border", {462, 8, 600, 40}, 96, false, {468, 65, 558, 83}},
        {"just fits", {94, 0, 232, 32}, 96, false, {100, 57, 190, 75}},
        {"too narrow: no button", {93, 0, 231, 32}, 96, false, {0, 0, 0, 0}},
        {"nothing told", {0, 0, 0, 0}, 96, false, {0, 0, 0, 0}},
        {"reaching past the window", {500, 0, 640, 32}, 96, false, {0, 0, 0, 0}},
        {"above the window", {462, -4, 600, 28}, 96, false, {0, 0, 0, 0}},
    };
    // The first row by numbers: the right edge is 100 + 462 - 4 = 558, the left 558 - 90 = 468,
    // the top 50 + (32 - 18) / 2 = 57. At 144 dpi the button grows by half to 135 by 27 with a
    // margin of 6, which gives 487, 352 and 60. Buttons starting at 94 leave just enough for 90
    // and 4, so 93 yields no button.
    for (const auto& c : cases) {
        CaptionGeometry g = {};
        g.WindowOrigin = POINT{100, 50};
        g.windowWidth = 600;
        g.captionRect = RECT{8, 8, 400, 30};  // the system's, which says nothing here
        g.captionWidth = 392;
        g.captionHeight = 22;
        g.iconRight = 30;
        g.dpi = c.dpi;
        g.mirrored = c.mirrored;
        g.ownCaption = TRUE;
        // Has to come before the layout is fitted, since the fitting reads the geometry changed
        // here.
        FitToCaptionButtons(c.buttons, &g);
        const ButtonLayout measured = {90, 18, 4};
        const RECT seen = ScreenButtonRect(g, FitButtonLayout(measured, BASE_DPI, g));
        EXPECT_TRUE(EqualRect(&seen, &c.screen))
            << c.name << ": (" << seen.left << "," << seen.top << ")-(" << seen.right << ","
            << seen.bottom << ")";
    }
}

// An application that draws its caption itself: its client takes the whole
// window (or all but a top border), it paints its own title band and caption
// buttons and answers the hit test for them.
enum FrameRemoval { KEEPS_FRAME, TAKES_WHOLE_FRAME, KEEPS_ONE_PIXEL_BORDER };
const COLORREF kOwnBand = RGB(0x20, 0x30, 0x40);
const COLORREF kOwnButtons = RGB(0xC0, 0x40, 0x40);
// Three buttons of 46 make 138, so in a client 600 wide they start at 462, as in the table above.
const int kOwnBandHeight = 32, kOwnButtonsWidth = 3 * 46;

LRESULT CALLBACK OwnCaptionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Zero until CreateOwnCaptionWindow sets it, which is KEEPS_FRAME, so the messages sent during
    // creation get the system's frame.
    const FrameRemoval removal = (FrameRemoval)GetWindowLongPtrW(window, GWLP_USERDATA);
    switch (message) {
    case WM_NCCALCSIZE:
        // Only with wParam set does lParam point to NCCALCSIZE_PARAMS; otherwise it is a plain
        // rectangle, which is left to the system.
        if (wParam && removal != KEEPS_FRAME) {
            // On entry the first rectangle is the proposed window, on return it is taken as the
            // client area. Left untouched, it makes the client cover the whole window.
            RECT& proposed = ((NCCALCSIZE_PARAMS*)lParam)->rgrc[0];
            // One pixel comes off each of the four sides, so the client starts at row 1, still far
            // above the end of a system caption.
            if (removal == KEEPS_ONE_PIXEL_BORDER)
                InflateRect(&proposed, -1, -1);
            return 0;
        }
        break;
    case WM_NCHITTEST: {
        // Screen coordinates are signed: on a monitor left of or above the primary one they are
        // negative, and without the casts such a point would land far off to the right or below.
        POINT p = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        ScreenToClient(window, &p);
        RECT client;
        GetClientRect(window, &client);
        // The three painted buttons answer with one code. The rest of the band answers as a
        // caption, which lets the system move the window by it.
        if (p.y >= 0 && p.y < kOwnBandHeight)
            return p.x >= client.right - kOwnButtonsWidth ? HTCLOSE : HTCAPTION;
        return HTCLIENT;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH band = CreateSolidBrush(kOwnBand), buttons = CreateSolidBrush(kOwnButtons);
        RECT top = {0, 0, client.right, kOwnBandHeight};
        FillRect(dc, &top, band);
        RECT own = {client.right - kOwnButtonsWidth, 0, client.right, kOwnBandHeight};
        FillRect(dc, &own, buttons);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
        RECT title = {12, 0, own.left, kOwnBandHeight};
        DrawTextW(dc, L"Tabs and a title of its own", -1, &title,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        DrawTextW(dc, L"_      [ ]      X", -1, &own, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        RECT rest = {0, kOwnBandHeight, client.right, client.bottom};
        FillRect(dc, &rest, (HBRUSH)GetStockObject(WHITE_BRUSH));
        DeleteObject(band);
        DeleteObject(buttons);
        EndPaint(window, &ps);
        return 0;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateOwnCaptionWindow(const wchar_t* className, FrameRemoval removal)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnCaptionProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.lpszClassName = className;
    RegisterClassW(&wc);  // once per class; later calls fail harmlessly
    HWND window = CreateWindowExW(0, className, L"Draws its own caption", WS_OVERLAPPEDWINDOW,
                                  120, 120, 600, 360, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, removal);
    // The frame is asked for again now that the window says how it wants it.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    UpdateWindow(window);
    PumpMessages(150);
    return window;
}

// Minimized, a window has nothing to measure, so only the class name still identifies it: the two
// windows with a removed frame change their answer, the known class keeps it.
TEST(OwnCaption, ReadFromRealWindows)
{
    const struct {
        const char* name;
        const wchar_t* className;
        FrameRemoval removal;
        bool own, ownWhenMinimized;
    } cases[] = {
        {"the system's frame", L"VorlintOwnCaptionTest", KEEPS_FRAME, false, false},
        {"the whole frame taken", L"VorlintOwnCaptionTest", TAKES_WHOLE_FRAME, true, false},
        {"a one-pixel border kept", L"VorlintOwnCaptionTest", KEEPS_ONE_PIXEL_BORDER, true, false},
        {"a known class with the system's frame", L"Chrome_WidgetWin_1", KEEPS_FRAME, true, true},
    };
    AttachLinkedLibrary();
    for (const auto& c : cases) {
        HWND window = CreateOwnCaptionWindow(c.className, c.removal);
        ASSERT_NE(window, nullptr) << c.name;
        CaptionGeometry g = {};
        ASSERT_TRUE(ComputeCaptionGeometry(window, &g)) << c.name;
        EXPECT_EQ(g.ownCaption != FALSE, c.own) << c.name;
        ShowWindow(window, SW_MINIMIZE);
        PumpMessages(100);
        ASSERT_TRUE(ComputeCaptionGeometry(window, &g)) << c.name;
        EXPECT_EQ(g.ownCaption != FALSE, c.ownWhenMinimized) << c.name << ", minimized";
        DestroyWindow(window);
    }
    // A menu bar pushes the client further down, away from the caption, and so must not be taken
    // for a removed frame.
    HWND menuBar = CreateRecordingWindow(L"A menu bar", TEST_CAPTION_STYLE);
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, 1, L"File");
    SetMenu(menuBar, bar);
    CaptionGeometry g = {};
    ASSERT_TRUE(ComputeCaptionGeometry(menuBar, &g));
    EXPECT_FALSE(g.ownCaption) << "a menu bar";
    DestroyWindow(menuBar);  // with its menu
}

// The pixels of the area where the frame's button would stand.
std::vector<COLORREF> ButtonAreaPixels(HWND window)
{
    CaptionGeometry g = {};
    ComputeCaptionGeometry(window, &g);
    g.ownCaption = FALSE;  // where the system's caption metrics would put it
    const RECT b = GetButtonRect(g, ButtonLayoutFor(g));
    std::vector<COLORREF> pixels;
    // Samples every second row and third column in a fixed order, so two results for a window of
    // unchanged size can be compared entry by entry.
    for (LONG y = b.top; y < b.bottom; y += 2)
        for (LONG x = b.left; x < b.right; x += 3)
            pixels.push_back(WindowPixel(window, x, y));
    return pixels;
}

// The window and its open system menu, for the gallery.
HWND photographed = nullptr;
// Takes no arguments, so the window is passed through photographed, which has to be set before the
// menu opens. It must run while the menu is up, because it looks the menu up by the system's class
// for popup menus.
void PhotographOwnCaptionMenu()
{
    RECT window, menu;
    GetWindowRect(photographed, &window);
    GetWindowRect(FindWindowW(L"#32768", nullptr), &menu);
    RECT area = {window.left, window.top, window.right, menu.bottom + 8};
    CreateDirectoryW((ModuleFolder() + L"screenshots").c_str(), nullptr);
    WriteScreenPng(ModuleFolder() + L"screenshots\\own_caption_menu.png", area);
}

// Decorated, it gets no button over its own controls, answers the caption
// query as every decorated window does, and its system menu carries the
// share entries: Alt+Space is the way in.
TEST_F(Decorated, OwnCaptionGetsNoButtonButTheSystemMenuEntries)
{
    const struct {
        const char* name;
        const wchar_t* className;
        FrameRemoval removal;
    } cases[] = {
        {"the whole frame taken", L"VorlintOwnCaptionTest", TAKES_WHOLE_FRAME},
        {"a one-pixel border kept", L"VorlintOwnCaptionTest", KEEPS_ONE_PIXEL_BORDER},
        {"a known class", L"Chrome_WidgetWin_1", KEEPS_FRAME},
    };
    for (const auto& c : cases) {
        HWND window = CreateOwnCaptionWindow(c.className, c.removal);
        const std::vector<COLORREF> before = ButtonAreaPixels(window);
        ASSERT_NE(Subclass(nullptr, window), nullptr) << c.name;
        // The frame messages paint the button after the application has painted.
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
        SendFromAnotherThread(window, WM_NULL, CAPTION_REDRAW, 0);  // as the host sends it
        PumpMessages(100);
        EXPECT_TRUE(ButtonAreaPixels(window) == before) << c.name << ": a button was painted";
        EXPECT_EQ(SendMessageW(window, WM_NULL, CAPTION_QUERY, 0), 1) << c.name;

        // A click where the frame's button would be is the application's.
        CaptionGeometry g = Geometry(window);
        EXPECT_EQ(ZoneAtPoint(g, ButtonLayoutFor(g), ButtonPoint(window)), ZONE_NONE) << c.name;
        EXPECT_EQ(ZoneAtPoint(g, ButtonLayoutFor(g), ArrowPoint(window)), ZONE_NONE) << c.name;
        sink_.Clear();

        SetForegroundWindow(window);
        SetFocus(window);
        PumpMessages(100);
        MenuPlan plan;
        plan.choose = ShareEntryId(IDM_CHOOSE_WINDOW);
        plan.keyboardMenuMode = true;
        if (c.removal == TAKES_WHOLE_FRAME) {
            photographed = window;
            plan.whileOpen = PhotographOwnCaptionMenu;
        }
        bool opened = false;
        {
            MenuDriver driver(plan);
            PressChord(VK_MENU, VK_SPACE, 0);
            for (int i = 0; i < 500 && !driver.Opened(); ++i)
                PumpMessages(10);
            PumpMessages(300);
            opened = driver.Opened();
        }
        PumpMessages(100);
        ASSERT_TRUE(opened) << c.name;
        ASSERT_EQ(sink_.Count(), 1) << c.name;
        EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_CHOOSE_WINDOW) << c.name;
        EXPECT_EQ(sink_.At(0).window, window) << c.name;
        UnSubclass(window, false);
        DestroyWindow(window);
    }
}

}  // namespace
