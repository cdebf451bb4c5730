// The button where the system composes the frame. Wine answers that it
// composes frames for a program it runs as Windows 10; the sample target runs
// under a second name with that version set for it, so the overlay is chosen
// by the platform's own answer. This process is the host, with the built
// library; peer.exe is the same target where frames are not composed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composed_peer.h"
#include "host_fixture.h"
#include "menu_driver.h"
#include "overlay_search.h"
#include "png_writer.h"
#include "resource.h"
#include "user_input.h"
#include "button/frame_mode.h"
#include "button/overlay_place.h"
#include "subclass/overlay_state.h"

namespace {

// Between the two clicks of a double click.
void Briefly(DWORD)
{
    Sleep(30);
}

// A click, or a double click, at p, as a user makes it.
void Click(POINT p, int times = 1)
{
    MovePointer(p);
    for (int i = 0; i < times; ++i)
        PressLeftButton(times > 1 ? Briefly : SleepWhileInputSettles);
    Sleep(300);
}

std::string Text(const RECT& r)
{
    char text[64];
    wsprintfA(text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

class Overlay : public HostFixture {
public:
    void Unhook(HWND window) { unhookWindow_(window); }
    void Share(LONG state) { setShare_(state); }
    TargetProcess& Composed() { return composed_; }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(ReportWindows10For(COMPOSED_PEER));
        HostFixture::SetUp();
        block_->lastHookedWindow = nullptr;  // nothing of an earlier test to repaint
    }

    bool StartComposed(const std::wstring& title)
    {
        if (!composed_.Start(title, L"", COMPOSED_PEER))
            return false;
        main_ = composed_.Main();
        return main_ != nullptr;
    }
    // The composed target's main window decorated, and its one overlay.
    HWND Decorate()
    {
        hookWindow_(main_, 0, 0, 1);
        return WaitForOverlay(main_);
    }
    HWND WaitForOverlay(HWND window) { return WaitForOverlayOf(composed_.Id(), window); }
    // Where the button is for this window: the geometry of the caption, with
    // the width that the target measured for its label.
    RECT ExpectedButton(HWND window)
    {
        CaptionGeometry g = {};
        ComputeCaptionGeometry(window, &g);
        const ButtonLayout measured = {measuredWidth_, BUTTON_HEIGHT, block_->buttonMargin};
        return ScreenButtonRect(g, FitButtonLayout(measured, g.dpi, g));
    }
    // Waits until the overlay shows (or hides) as wanted.
    bool Settles(HWND overlay, bool shown)
    {
        for (int i = 0; i < 100; ++i) {
            if ((IsWindowVisible(overlay) != FALSE) == shown)
                return true;
            PumpMessages(20);
        }
        return false;
    }
    POINT LabelPixel()
    {
        const LPARAM p = LabelPoint(main_);
        return POINT{(SHORT)LOWORD(p), (SHORT)HIWORD(p)};
    }
    RECT RectOf(HWND window)
    {
        RECT r = {};
        GetWindowRect(window, &r);
        return r;
    }

    TargetProcess composed_;
    HWND main_ = nullptr;
    LONG measuredWidth_ = 0;
};

// Pure: composition decides, unless the window's own frame rendering says no.
TEST(ButtonMode, ChosenFromWhatTheSystemAnswers)
{
    struct Case {
        const char* name;
        CompositionAnswers answers;
        ButtonMode mode;
    } cases[] = {
        {"no dwmapi", {false, ANSWER_NONE, ANSWER_NONE}, MODE_FRAME},
        {"composition not answered", {true, ANSWER_NONE, ANSWER_NONE}, MODE_FRAME},
        {"not composed", {true, ANSWER_NO, ANSWER_NONE}, MODE_FRAME},
        {"not composed, the window says yes", {true, ANSWER_NO, ANSWER_YES}, MODE_FRAME},
        {"composed, the window unanswered", {true, ANSWER_YES, ANSWER_NONE}, MODE_OVERLAY},
        {"composed, the window composed", {true, ANSWER_YES, ANSWER_YES}, MODE_OVERLAY},
        {"composed, the window draws its own", {true, ANSWER_YES, ANSWER_NO}, MODE_FRAME},
        {"its own caption, no dwmapi", {false, ANSWER_NONE, ANSWER_NONE, true}, MODE_OVERLAY},
        {"its own caption, not composed", {true, ANSWER_NO, ANSWER_NO, true}, MODE_OVERLAY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseButtonMode(c.answers), c.mode) << c.name;
}

// Pure: shown over a window that shows its caption, where the button fits.
TEST(OverlayPlacement, ShownOnlyWhereTheButtonShows)
{
    const RECT button = {400, 110, 490, 128};
    const RECT empty = {0, 0, 0, 0};
    const WindowShowing showing = {true, false, true, false};
    struct Case {
        const char* name;
        RECT rect;
        WindowShowing showing;
        bool shown;
    } cases[] = {
        {"shown", button, showing, true},
        {"too narrow: no button", empty, showing, false},
        {"hidden", button, {false, false, true, false}, false},
        {"minimized", button, {true, true, true, false}, false},
        {"no caption", button, {true, false, false, false}, false},
        {"cloaked", button, {true, false, true, true}, false},
    };
    for (const Case& c : cases) {
        const OverlayPlace place = PlaceOverlay(c.rect, c.showing);
        EXPECT_EQ(place.shown, c.shown) << c.name;
        if (c.shown)
            EXPECT_TRUE(EqualRect(&place.rect, &c.rect)) << c.name;
    }
}

TEST_F(Overlay, ChosenWhereTheSystemComposesTheFrameAndOnlyThere)
{
    TargetProcess plain;
    ASSERT_TRUE(plain.Start(L"Overlay plain"));
    hookWindow_(plain.Main(), 0, 0, 1);
    EXPECT_TRUE(Ours(plain.Main()));
    EXPECT_TRUE(OverlaysOf(plain.Id()).empty()) << "frames not composed: the frame shows it";
    EXPECT_TRUE(ShowsStopButton(plain.Main()));
    // Asked again when the system says composition changed: the same answer.
    SendMessageW(plain.Main(), WM_DWMCOMPOSITIONCHANGED, 0, 0);
    EXPECT_TRUE(OverlaysOf(plain.Id()).empty());
    EXPECT_TRUE(ShowsStopButton(plain.Main()));
    unhookWindow_(plain.Main());

    ASSERT_TRUE(StartComposed(L"Overlay chosen"));
    const HWND overlay = Decorate();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(Ours(main_));
    EXPECT_TRUE(Settles(overlay, true));
    for (UINT changed : {WM_DWMCOMPOSITIONCHANGED, WM_DWMNCRENDERINGCHANGED}) {
        SendMessageW(main_, changed, 0, 0);
        EXPECT_EQ(OverlaysOf(composed_.Id()), std::vector<HWND>{overlay}) << "kept at " << changed;
    }
    EXPECT_EQ(GetWindowThreadProcessId(overlay, nullptr), GetWindowThreadProcessId(main_, nullptr));
    const LONG style = GetWindowLongW(overlay, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(overlay, GWL_EXSTYLE);
    EXPECT_TRUE((style & WS_POPUP) && !(style & (WS_CHILD | WS_CAPTION)));
    EXPECT_EQ(exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW), WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
    // The screen shows the button; the window's own frame does not.
    EXPECT_TRUE(ShowsStopButton(main_));
    const POINT face = ArrowFacePixel(main_);
    const RECT at = RectOf(main_);
    EXPECT_NE(Rgb(WindowPixel(main_, face.x - at.left, face.y - at.top)),
              kStopArrowFace.rows[FACE_ROW])
        << "painted into the composed frame";
    // It never takes activation: a click on it leaves it inactive.
    EXPECT_EQ(SendMessageW(overlay, WM_MOUSEACTIVATE, (WPARAM)main_,
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    EXPECT_NE(GetForegroundWindow(), overlay);
}

// The overlay is painted by the frame's painter: pixel for pixel what a
// window of the same size shows where frames are not composed, mirrored too.
TEST_F(Overlay, PixelsEqualTheFramePaintOfTheSameWindow)
{
    TargetProcess plain;
    ASSERT_TRUE(plain.Start(L"Overlay pixels"));
    ASSERT_TRUE(StartComposed(L"Overlay pixels composed"));
    const struct {
        const char* name;
        bool mirrored;
    } cases[] = {{"left to right", false}, {"mirrored", true}};
    for (const auto& c : cases) {
        HWND frame = c.mirrored ? (HWND)plain.Ask(TARGET_NEW_KIND, KIND_MIRRORED) : plain.Main();
        HWND composed = c.mirrored ? (HWND)composed_.Ask(TARGET_NEW_KIND, KIND_MIRRORED) : main_;
        ASSERT_TRUE(frame && composed) << c.name;
        SetWindowPos(frame, nullptr, 40, 60, 520, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(composed, nullptr, 40, 420, 520, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        hookWindow_(frame, 0, 0, 1);
        hookWindow_(composed, 0, 0, 1);
        const HWND overlay = WaitForOverlay(composed);
        ASSERT_NE(overlay, nullptr) << c.name;
        for (HWND window : {frame, composed}) {  // both active, as a click leaves them
            SetForegroundWindow(window);
            PumpMessages(200);
        }
        ASSERT_TRUE(Settles(overlay, true)) << c.name;
        if (!c.mirrored) {  // the face's pixel is found where a left-to-right button has it
            EXPECT_TRUE(ShowsStopButton(frame)) << c.name;
            EXPECT_TRUE(ShowsStopButton(composed)) << c.name;
        }
        PumpMessages(300);
        const RECT button = RectOf(overlay);
        const LONG dy = RectOf(frame).top - RectOf(composed).top;
        const unsigned corner = Rgb(ScreenPixel(button.left, button.top + dy));
        int differing = 0, compared = 0, faced = 0;  // faced: not the corner's colour
        for (LONG y = button.top; y < button.bottom; ++y)
            for (LONG x = button.left; x < button.right; ++x, ++compared) {
                const unsigned framed = Rgb(ScreenPixel(x, y + dy));
                differing += Rgb(ScreenPixel(x, y)) != framed;
                faced += framed != corner;
            }
        EXPECT_GT(compared, 90 * 18 / 2) << c.name;
        EXPECT_GT(faced, compared / 2) << c.name << ": the frame shows no button there";
        EXPECT_EQ(differing, 0) << c.name << ": of " << compared << " pixels in " << Text(button);
        if (c.mirrored)
            continue;
        // For the gallery: the caption's right end in each mode.
        CreateDirectoryW((ModuleFolder() + L"screenshots").c_str(), nullptr);
        const RECT composedArea = {button.left - 150, RectOf(composed).top,
                                   RectOf(composed).right, button.bottom + 6};
        const RECT frameArea = {composedArea.left, composedArea.top + dy, composedArea.right,
                                composedArea.bottom + dy};
        EXPECT_TRUE(WriteScreenPng(ModuleFolder() + L"screenshots\\overlay_mode.png", composedArea));
        EXPECT_TRUE(WriteScreenPng(ModuleFolder() + L"screenshots\\frame_mode.png", frameArea));
        unhookWindow_(frame);
        unhookWindow_(composed);
    }
}

// Every change of the window, each checked against the caption's geometry.
TEST_F(Overlay, KeepsToTheButtonsPlaceThroughEveryChange)
{
    ASSERT_TRUE(StartComposed(L"Overlay follows"));
    SetWindowPos(main_, nullptr, 100, 100, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    const HWND overlay = Decorate();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(Settles(overlay, true));
    measuredWidth_ = RectOf(overlay).right - RectOf(overlay).left;
    ASSERT_GT(measuredWidth_, 40);
    HWND m = main_;
    const LONG captioned = GetWindowLongW(m, GWL_STYLE);
    struct Change {
        const char* name;
        void (*apply)(HWND, LONG);
        bool shown;
    } changes[] = {
        {"moved", [](HWND w, LONG) { SetWindowPos(w, nullptr, 137, 151, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }, true},
        {"moved by a pixel", [](HWND w, LONG) { SetWindowPos(w, nullptr, 138, 151, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }, true},
        {"sized", [](HWND w, LONG) { SetWindowPos(w, nullptr, 0, 0, 640, 360, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }, true},
        {"maximized", [](HWND w, LONG) { ShowWindowAsync(w, SW_MAXIMIZE); }, true},
        {"restored from maximized", [](HWND w, LONG) { ShowWindowAsync(w, SW_RESTORE); }, true},
        {"minimized", [](HWND w, LONG) { ShowWindowAsync(w, SW_MINIMIZE); }, false},
        {"restored", [](HWND w, LONG) { ShowWindowAsync(w, SW_RESTORE); }, true},
        {"hidden", [](HWND w, LONG) { ShowWindowAsync(w, SW_HIDE); }, false},
        {"shown", [](HWND w, LONG) { ShowWindowAsync(w, SW_SHOWNA); }, true},
        {"caption removed", [](HWND w, LONG s) {
             SetWindowLongW(w, GWL_STYLE, s & ~WS_CAPTION);
             SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
         }, false},
        {"caption back", [](HWND w, LONG s) {
             SetWindowLongW(w, GWL_STYLE, s);
             SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
         }, true},
        {"too narrow for the button", [](HWND w, LONG) { SetWindowPos(w, nullptr, 0, 0, 150, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }, false},
        {"wide again", [](HWND w, LONG) { SetWindowPos(w, nullptr, 0, 0, 420, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }, true},
        {"a DPI change and the size it asks for", [](HWND w, LONG) {
             RECT r;
             GetWindowRect(w, &r);
             r.right += 30;
             SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(96, 96), (LPARAM)&r);
             SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
         }, true},
    };
    for (const Change& c : changes) {
        c.apply(m, captioned);
        PumpMessages(150);
        ASSERT_TRUE(IsWindow(overlay)) << c.name;
        EXPECT_TRUE(Settles(overlay, c.shown)) << c.name;
        if (!c.shown)
            continue;
        const RECT expected = ExpectedButton(m), seen = RectOf(overlay);
        EXPECT_TRUE(EqualRect(&expected, &seen))
            << c.name << ": at " << Text(seen) << ", the button is at " << Text(expected);
        EXPECT_TRUE(ShowsStopButton(m)) << c.name << ": covered by its own window";
    }
    EXPECT_TRUE(composed_.Alive());
}

// Another application's window over the decorated one covers the overlay
// too; the decorated window brought back on top shows it again.
TEST_F(Overlay, AnotherWindowOverTheDecoratedOneCoversIt)
{
    ASSERT_TRUE(StartComposed(L"Overlay covered"));
    const HWND overlay = Decorate();
    ASSERT_NE(overlay, nullptr);
    SetForegroundWindow(main_);
    ASSERT_TRUE(ShowsStopButton(main_));
    const RECT under = RectOf(main_);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    WNDCLASSW coverClass = {};
    coverClass.lpfnWndProc = DefWindowProcW;
    coverClass.hInstance = GetModuleHandleW(nullptr);
    coverClass.hbrBackground = blue;
    coverClass.lpszClassName = L"VorlintOverlayCover";
    RegisterClassW(&coverClass);
    HWND cover = CreateWindowExW(0, L"VorlintOverlayCover", L"Cover", WS_POPUP | WS_VISIBLE,
                                 under.left - 10, under.top - 10, under.right - under.left + 20,
                                 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(cover);
    PumpMessages(300);
    const POINT face = ArrowFacePixel(main_);
    EXPECT_EQ(Rgb(ScreenPixel(face.x, face.y)), 0x0000FFu) << "seen: " << WindowAt(face);
    DestroyWindow(cover);
    UnregisterClassW(L"VorlintOverlayCover", GetModuleHandleW(nullptr));
    DeleteObject(blue);
    SetForegroundWindow(main_);
    EXPECT_TRUE(ShowsStopButton(main_));
}

// Real clicks on both zones do what they do in the frame, and activate the window.
TEST_F(Overlay, ClicksActAsInTheFrame)
{
    ASSERT_TRUE(StartComposed(L"Overlay clicked"));
    const HWND overlay = Decorate();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(Settles(overlay, true));
    HWND other = CreateRecordingWindow(L"Overlay other", TEST_CAPTION_STYLE, 0, {700, 500, 1000, 700});
    SetForegroundWindow(other);
    PumpMessages(200);
    ASSERT_EQ(GetForegroundWindow(), other);

    // The arrow opens the menu at the frame's anchor.
    POINT menuAt = {};
    {
        MenuDriver driver(MenuPlan{});  // dismisses it
        Click(ArrowFacePixel(main_));
        for (int i = 0; i < 100 && !driver.Opened(); ++i)
            Sleep(20);
        EXPECT_TRUE(driver.Opened());
        Sleep(300);
        menuAt = driver.Position();
    }
    EXPECT_EQ(GetForegroundWindow(), main_) << "the click activates the decorated window";
    EXPECT_EQ(sink_.Count(), 0);
    // "Stop Sharing this Window", the third entry below the pause entry.
    Click(ArrowFacePixel(main_));
    ASSERT_TRUE(WaitForOpenMenu());
    ChooseMenuEntry(3);
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_STOP_WINDOW);
    EXPECT_EQ(sink_.At(0).window, main_);
    CaptionGeometry g = {};
    ComputeCaptionGeometry(main_, &g);
    const RECT seen = RectOf(overlay);
    const ButtonLayout layout = {seen.right - seen.left, BUTTON_HEIGHT, block_->buttonMargin};
    const POINT anchor = GetMenuAnchor(g, FitButtonLayout(layout, g.dpi, g), g.WindowOrigin.x,
                                       g.WindowOrigin.y);
    EXPECT_EQ(menuAt.x, anchor.x);
    EXPECT_EQ(menuAt.y, anchor.y);
    EXPECT_TRUE(ButtonGone(main_)) << "the start face after the choice";

    // The label: "Start Sharing" notifies and shows the stop face.
    SetForegroundWindow(other);
    Click(LabelPixel());
    ASSERT_TRUE(WaitForNotifications(2));
    EXPECT_EQ(sink_.At(1).code, (ULONG_PTR)NOTIFY_START_WINDOW);
    EXPECT_EQ(sink_.At(1).window, main_);
    EXPECT_TRUE(ShowsStopButton(main_));
    EXPECT_EQ(GetForegroundWindow(), main_);

    // A double click on it does not maximize the window.
    Click(LabelPixel(), 2);
    PumpMessages(300);
    EXPECT_FALSE(IsZoomed(main_));
    EXPECT_NE(GetForegroundWindow(), overlay);
    DestroyWindow(other);
}

// Outside the button the system's hit-testing is untouched: the same codes
// as an undecorated window of the same size, the caption buttons included.
TEST_F(Overlay, HitTestCodesAreTheSystemsOwn)
{
    ASSERT_TRUE(StartComposed(L"Overlay hit-tests"));
    HWND bare = (HWND)composed_.Ask(TARGET_NEW_WINDOW);
    ASSERT_NE(bare, nullptr);
    SetWindowPos(main_, nullptr, 60, 80, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(bare, nullptr, 60, 420, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(Decorate(), nullptr);
    const CaptionMetrics m = ReadCaptionMetrics();
    const int fx = m.cxFrame, fy = m.cyFrame, mid = fy + m.cyCaption / 2, b = m.cxSize;
    const int close = 500 - fx - 2 - b / 2;
    struct Point {
        const char* name;
        int x, y;
    } points[] = {
        {"close button", close, mid},
        {"maximize button", close - b, mid},
        {"minimize button", close - 2 * b + 2, mid},
        {"window menu", fx + 4, mid},
        {"caption", 150, mid},
        {"top border", 250, 1},
        {"left border", 1, 150},
        {"bottom right corner", 498, 298},
        {"client", 250, 200},
    };
    std::vector<LRESULT> codes;
    for (const Point& p : points) {
        const LRESULT decorated =
            SendMessageW(main_, WM_NCHITTEST, 0, MAKELPARAM(60 + p.x, 80 + p.y));
        const LRESULT undecorated =
            SendMessageW(bare, WM_NCHITTEST, 0, MAKELPARAM(60 + p.x, 420 + p.y));
        EXPECT_EQ(decorated, undecorated) << p.name;
        codes.push_back(decorated);
    }
    EXPECT_EQ(codes[0], HTCLOSE);
    EXPECT_EQ(codes[1], HTMAXBUTTON);
    EXPECT_EQ(codes[2], HTMINBUTTON);
}

// Every way a decoration ends leaves no overlay, hook or procedure behind,
// and the unload takes the overlay's class with it.
TEST_F(Overlay, EveryEndLeavesNothingBehind)
{
    struct End {
        const char* name;
        void (*end)(Overlay&, HWND);
    } ends[] = {
        {"release command", [](Overlay& o, HWND w) { o.Unhook(w); }},
        {"share state 0", [](Overlay& o, HWND w) {
             o.Share(0);
             SendMessageW(w, WM_USER + 7, 0, 0);
             o.Share(1);
         }},
        {"window destroyed", [](Overlay&, HWND w) {
             PostMessageW(w, WM_CLOSE, 0, 0);
             for (int i = 0; i < 100 && IsWindow(w); ++i)
                 PumpMessages(20);
         }},
        {"unload", [](Overlay& o, HWND) { EXPECT_GT(o.Composed().Ask(TARGET_FREE_LIBRARY), 0); }},
    };
    ASSERT_TRUE(StartComposed(L"Overlay ends"));
    HWND probe = (HWND)composed_.Ask(TARGET_NEW_WINDOW);
    for (const End& e : ends) {
        HWND window = (HWND)composed_.Ask(TARGET_NEW_WINDOW);
        hookWindow_(window, 0, 0, 1);
        ASSERT_TRUE(Ours(window)) << e.name;
        ASSERT_NE(WaitForOverlay(window), nullptr) << e.name;
        composed_.Ask(TARGET_MODULE_LOADED);
        EXPECT_EQ(composed_.Ask(TARGET_OVERLAY_CLASS), 1) << e.name;
        e.end(*this, window);
        EXPECT_FALSE(Ours(window)) << e.name;  // and the release, after the command, is done
        EXPECT_TRUE(OverlaysOf(composed_.Id()).empty()) << e.name;
        if (IsWindow(window))
            EXPECT_TRUE(composed_.OwnProc(window)) << e.name;
        EXPECT_FALSE(Ours(probe)) << e.name;
        if (std::string(e.name) == "unload") {
            EXPECT_EQ(composed_.Ask(TARGET_MODULE_LOADED), 0);
            EXPECT_EQ(composed_.Ask(TARGET_OVERLAY_CLASS), 0) << "the class outlived the library";
        }
    }
    EXPECT_TRUE(composed_.Alive());
}

// Each decorated window's record holds its overlay, so there are as many as
// the registry has records: well past the 64 a table once had. Windows whose
// thread ended without destroying them let theirs go with their records,
// and a window decorated after them gets its own.
TEST_F(Overlay, EveryWindowGetsOneAndThoseOfEndedThreadsLetGo)
{
    enum { WINDOWS = 100 };
    ASSERT_TRUE(StartComposed(L"Overlay for every record"));
    std::vector<HWND> kept;
    for (int i = 0; i < WINDOWS; ++i) {
        HWND window = (HWND)composed_.Ask(TARGET_KEPT_THREAD_WINDOW);
        ASSERT_NE(window, nullptr) << i;
        hookWindow_(window, 0, 0, 1);
        ASSERT_TRUE(Ours(window)) << i;
        kept.push_back(window);
    }
    for (int i = 0; i < 100 && OverlaysOf(composed_.Id()).size() < (size_t)WINDOWS; ++i)
        PumpMessages(20);
    EXPECT_EQ(OverlaysOf(composed_.Id()).size(), (size_t)WINDOWS);
    for (HWND window : {kept.front(), kept.back()})
        EXPECT_EQ(OverlaysOf(composed_.Id(), window).size(), 1u);

    EXPECT_EQ(composed_.Ask(TARGET_END_KEPT_THREADS), WINDOWS);
    for (int i = 0; i < 100 && IsWindow(kept.front()); ++i)
        PumpMessages(20);
    HWND more = (HWND)composed_.Ask(TARGET_NEW_WINDOW);
    hookWindow_(more, 0, 0, 1);
    EXPECT_NE(WaitForOverlay(more), nullptr);
    EXPECT_TRUE(composed_.Alive());
}

// A composed window whose overlay cannot be made (here the application's own
// CBT hook refuses the window) shows no button and takes no click: its
// caption is the system's.
TEST_F(Overlay, AWindowWithoutOneTakesNoClick)
{
    ASSERT_TRUE(StartComposed(L"Overlay refused"));
    ASSERT_EQ(composed_.Ask(TARGET_REFUSE_OVERLAYS, 1), 1);
    HWND bare = (HWND)composed_.Ask(TARGET_NEW_WINDOW);
    ASSERT_NE(bare, nullptr);
    hookWindow_(bare, 0, 0, 1);
    ASSERT_TRUE(Ours(bare));
    PumpMessages(200);
    ASSERT_TRUE(OverlaysOf(composed_.Id(), bare).empty());
    const LPARAM label = LabelPoint(bare);
    EXPECT_EQ(SendMessageW(bare, WM_NCHITTEST, 0, label), HTCAPTION);
    sink_.Clear();
    composed_.Ask(TARGET_CLEAR);
    Click(POINT{(SHORT)LOWORD(label), (SHORT)HIWORD(label)});
    EXPECT_EQ(composed_.CountOf(bare, WM_NCLBUTTONDOWN), 1) << "the click is the caption's own";
    EXPECT_EQ(sink_.Count(), 0) << "a button that does not show took the click";
    EXPECT_TRUE(ButtonGone(bare)) << "painted into the composed frame";

    // Allowed again, a window decorated next gets its overlay.
    EXPECT_EQ(composed_.Ask(TARGET_REFUSE_OVERLAYS, 0), 0);
    HWND more = (HWND)composed_.Ask(TARGET_NEW_WINDOW);
    hookWindow_(more, 0, 0, 1);
    EXPECT_NE(WaitForOverlay(more), nullptr);
    EXPECT_TRUE(composed_.Alive());
}

// While a modal dialog disables the decorated window, its overlay does
// nothing, as the frame of a disabled window does: no activation, no menu,
// no notification. Once the dialog ends, it acts again.
TEST_F(Overlay, DoesNothingWhileItsWindowIsDisabled)
{
    ASSERT_TRUE(StartComposed(L"Overlay disabled"));
    HWND overlay = Decorate();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(Settles(overlay, true));
    ASSERT_TRUE(ShowsStopButton(main_));
    composed_.Post(TARGET_MESSAGE_BOX);
    for (int i = 0; i < 100 && composed_.Ask(TARGET_MODAL_OPEN) != 1; ++i)
        PumpMessages(20);
    ASSERT_EQ(composed_.Ask(TARGET_MODAL_OPEN), 1);
    ASSERT_FALSE(IsWindowEnabled(main_));
    sink_.Clear();
    {
        MenuDriver driver(MenuPlan{});  // dismisses a menu that opens
        Click(LabelPixel());
        Click(ArrowFacePixel(main_));
        Sleep(500);
        EXPECT_FALSE(driver.Opened());
    }
    EXPECT_EQ(sink_.Count(), 0);
    EXPECT_TRUE(ShowsStopButton(main_)) << "the state changed behind the dialog";

    DWORD_PTR answer = 0;
    SendMessageTimeoutW(main_, TARGET_END_MODAL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    for (int i = 0; i < 100 && composed_.Ask(TARGET_MODAL_OPEN) != 0; ++i)
        PumpMessages(20);
    ASSERT_TRUE(IsWindowEnabled(main_));
    Click(LabelPixel());
    EXPECT_TRUE(WaitForNotifications(1)) << "the overlay acts again";
}

}  // namespace
