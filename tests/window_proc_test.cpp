// WindowProc on a real top-level window whose original procedure records
// every message that reaches it.
#include "decorated_fixture.h"

#include "button/reaction.h"
#include "subclass/window_proc.h"

#include <climits>

namespace {

// One row of RoutingTable: a message to send, its parameters, and whether the window must have
// painted by the time the send returns. name only labels failures, which helps for the messages
// that have a number and no constant.
struct Routed {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool paints;
};

// Sends each message through the live window and compares three things with the row: what the
// original procedure received, that its answer came back unchanged, and whether painting took
// place. The same window_ serves each row, so it has to survive the WM_DESTROY, WM_CLOSE and
// WM_NCDESTROY rows for the later ones to mean anything.
TEST_F(Decorated, RoutingTable)
{
    // The flags ask for no move, size, z-order or activation change, so the two window position
    // messages can be delivered without altering the geometry that Painted depends on.
    WINDOWPOS pos = {window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                                       SWP_NOACTIVATE};
    // Old and new style are the same value, so WM_STYLECHANGED reports a change that alters
    // nothing.
    STYLESTRUCT styles = {(DWORD)GetWindowLongW(window_, GWL_STYLE),
                          (DWORD)GetWindowLongW(window_, GWL_STYLE)};
    const Routed table[] = {
        {"WM_DESTROY", WM_DESTROY, 0, TEST_SENT_MARKER, false},
        {"WM_ACTIVATE", WM_ACTIVATE, WA_ACTIVE, 0, true},
        {"WM_SETTEXT", WM_SETTEXT, 0, (LPARAM)L"Decorated window", true},
        {"WM_CLOSE", WM_CLOSE, 0, 0, false},
        {"WM_QUIT", WM_QUIT, 0, 0, false},
        {"WM_ACTIVATEAPP", WM_ACTIVATEAPP, TRUE, 0, true},
        {"WM_WINDOWPOSCHANGING", WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos, true},
        {"WM_WINDOWPOSCHANGED", WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos, true},
        {"WM_STYLECHANGED", WM_STYLECHANGED, (WPARAM)GWL_STYLE, (LPARAM)&styles, true},
        {"WM_DISPLAYCHANGE", WM_DISPLAYCHANGE, 24, MAKELPARAM(1280, 1024), true},
        {"WM_NCDESTROY", WM_NCDESTROY, 0, TEST_SENT_MARKER, false},
        {"WM_NCPAINT", WM_NCPAINT, 1, 0, true},
        {"WM_NCACTIVATE", WM_NCACTIVATE, TRUE, 0, true},
        {"WM_SYNCPAINT", WM_SYNCPAINT, 0, 0, true},
        {"0x00AE", 0x00AE, 0, 0, true},
        {"WM_SYSCOMMAND", WM_SYSCOMMAND, 0, 0, true},
        {"WM_CAPTURECHANGED", WM_CAPTURECHANGED, 0, 0, true},
        {"0x0D00", 0x0D00, 0, 0, true},
        {"other message", WM_USER + 7, 0, 0, false},
        {"WM_NCLBUTTONDOWN off the caption", WM_NCLBUTTONDOWN, HTCLIENT, 0, false},
        {"WM_NCLBUTTONDBLCLK off the caption", WM_NCLBUTTONDBLCLK, HTLEFT, 0, false},
    };
    for (const Routed& r : table) {
        // Messages still queued from the previous row are handled first; a late repaint after
        // Blacken would otherwise be credited to this row. The log is cleared last so that
        // LastLogged can find nothing but this row's message.
        PumpMessages(20);
        Blacken();
        ClearMessageLog();
        LRESULT result = SendMessageW(window_, r.message, r.wParam, r.lParam);
        const LoggedMessage* seen = LastLogged(window_, r.message);
        // Fatal, because the checks below dereference seen.
        ASSERT_NE(seen, nullptr) << r.name << " did not reach the original procedure";
        if (r.message != WM_NCPAINT)  // that one gets a region in place of wParam
            EXPECT_EQ(seen->wParam, r.wParam) << r.name;
        // Compared with what the original answered for this very message rather than with a
        // constant, so a changed answer shows up for any row.
        EXPECT_EQ(result, seen->answer) << r.name;
        EXPECT_EQ(Painted(), r.paints) << r.name;
    }
    // WM_MOUSEACTIVATE answers MA_ACTIVATE whatever the original said, and
    // paints first only for the caption.
    for (WORD hit : {(WORD)HTCAPTION, (WORD)HTCLIENT}) {
        Blacken();
        ClearMessageLog();
        // MA_NOACTIVATEANDEAT differs from the expected MA_ACTIVATE, so the result proves that the
        // original's answer was replaced and not merely passed on.
        Behaviour().mouseActivateAnswer = MA_NOACTIVATEANDEAT;
        Behaviour().probe = [](UINT message) -> LRESULT { return message; };
        // The low word of lParam carries the hit-test code and the high word the mouse message, as
        // Windows sends it.
        EXPECT_EQ(SendMessageW(window_, WM_MOUSEACTIVATE, (WPARAM)window_,
                               MAKELPARAM(hit, WM_LBUTTONDOWN)), MA_ACTIVATE);
        const LoggedMessage* seen = LastLogged(window_, WM_MOUSEACTIVATE);
        ASSERT_NE(seen, nullptr);
        // The original still ran and gave its own answer; the replacement happens after it
        // returns.
        EXPECT_EQ(seen->answer, MA_NOACTIVATEANDEAT);
        EXPECT_EQ(Painted(), hit == HTCAPTION) << hit;
    }
}

// Looks at the window from inside the original procedure. Checking Painted after the send could
// not tell painting before the original from painting after it.
TEST_F(Decorated, ButtonPaintedBeforeTheOriginalRunsOnCaptionActivation)
{
    Blacken();
    // The probe captures nothing, so it reaches the fixture through a static pointer. It is
    // assigned separately on the next line because an initializer would run once and keep the
    // address of an earlier fixture object if the test were repeated.
    static Decorated* self;
    self = this;
    Behaviour().probe = [](UINT message) -> LRESULT {
        return message == WM_MOUSEACTIVATE ? self->Painted() : 0;
    };
    SendMessageW(window_, WM_MOUSEACTIVATE, (WPARAM)window_, MAKELPARAM(HTCAPTION, WM_LBUTTONDOWN));
    ASSERT_NE(LastLogged(window_, WM_MOUSEACTIVATE), nullptr);
    // The probe's value was stored while WM_MOUSEACTIVATE was being handled: 1 means that the
    // button was already there at that moment.
    EXPECT_EQ(LastLogged(window_, WM_MOUSEACTIVATE)->probe, 1);
}

TEST_F(Decorated, MinimizedHiddenAndCaptionlessWindowsPassEverythingThrough)
{
    struct Gate {
        const char* name;
        void (*apply)(HWND);
    } gates[] = {
        {"minimized", [](HWND w) { ShowWindow(w, SW_MINIMIZE); }},
        {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }},
        {"no caption", [](HWND w) { SetWindowLongW(w, GWL_STYLE, GetWindowLongW(w, GWL_STYLE) & ~WS_CAPTION); }},
    };
    for (const Gate& gate : gates) {
        HWND window = CreateRecordingWindow(L"Gated", TEST_CAPTION_STYLE);
        Subclass(nullptr, window);
        gate.apply(window);
        PumpMessages(50);
        ClearMessageLog();
        Behaviour().mouseActivateAnswer = MA_NOACTIVATE;
        // Passed through: the original's answer comes back, clicks are not handled.
        EXPECT_EQ(SendMessageW(window, WM_MOUSEACTIVATE, (WPARAM)window,
                               MAKELPARAM(HTCAPTION, WM_LBUTTONDOWN)), MA_NOACTIVATE) << gate.name;
        EXPECT_EQ(SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, ButtonPoint()), 0x1234)
            << gate.name;
        EXPECT_EQ(SendMessageW(window, WM_USER + 7, 0, 0), 0x77) << gate.name;
        EXPECT_EQ(sink_.Count(), 0) << gate.name;
        EXPECT_EQ(CountLogged(window, WM_NCLBUTTONDOWN), 1u) << gate.name;
        // The caption control message is still ours.
        EXPECT_EQ(SendMessageW(window, WM_NULL, CAPTION_QUERY, 0), 1) << gate.name;
        EXPECT_EQ(SendFromAnotherThread(window, WM_NULL, CAPTION_REDRAW, 0), 0) << gate.name;
        EXPECT_EQ(CountLogged(window, WM_NULL), 0u) << gate.name;
        DestroyWindow(window);
    }
}

// Covers two handles for which WindowProc has no original to call: one whose window is gone, and a
// live one that was never subclassed. Both get 0, even for CAPTION_QUERY, which a decorated window
// answers with 1.
TEST_F(Decorated, DestroyedOrUnrecordedWindowsReachNoProcedure)
{
    HWND dead = CreateRecordingWindow(L"Dead");
    DestroyWindow(dead);
    HWND plain = CreateRecordingWindow(L"Plain");
    // Creating and destroying the windows may log messages too, so the log is emptied before the
    // calls that must leave it empty.
    ClearMessageLog();
    // WindowProc is called directly, since SendMessageW would not bring either handle to it: the
    // dead one is invalid and the plain one still has its own procedure.
    EXPECT_EQ(WindowProc(dead, WM_USER + 7, 0, 0), 0);
    EXPECT_EQ(WindowProc(plain, WM_USER + 7, 0, 0), 0);
    EXPECT_EQ(WindowProc(plain, WM_NULL, CAPTION_QUERY, 0), 0);
    EXPECT_TRUE(MessageLog().empty());
    DestroyWindow(plain);
}

// Once a decorated window has handled messages and been destroyed, a call of
// the procedure with its handle still reaches nothing: the window left the
// index of live windows with its last message.
TEST_F(Decorated, ADecoratedWindowOnceDestroyedReachesNoProcedure)
{
    // The minimized round goes through the pass-through path before the window dies, the other
    // through the decorated one. Neither may leave the handle usable afterwards.
    for (bool minimized : {false, true}) {
        HWND window = CreateRecordingWindow(L"Short lived");
        Subclass(nullptr, window);
        if (minimized)
            ShowWindow(window, SW_MINIMIZE);
        // 0x77 and 1 establish that the window was decorated and working, which gives the two
        // zeros after its destruction their meaning.
        EXPECT_EQ(SendMessageW(window, WM_USER + 7, 0, 0), 0x77);
        EXPECT_EQ(SendMessageW(window, WM_NULL, CAPTION_QUERY, 0), 1);
        DestroyWindow(window);
        ClearMessageLog();
        EXPECT_EQ(WindowProc(window, WM_USER + 7, 0, 0), 0) << minimized;
        EXPECT_EQ(WindowProc(window, WM_NULL, CAPTION_QUERY, 0), 0) << minimized;
        EXPECT_TRUE(MessageLog().empty()) << minimized;
    }
}

TEST_F(Decorated, CaptionControlCodes)
{
    struct Code {
        WPARAM code;
        LRESULT answer;
        bool paints;
        bool restores;
    } codes[] = {{CAPTION_QUERY, 1, false, false}, {CAPTION_REDRAW, 0, true, false},
                 {0, 0, false, false}, {103, 0, false, false}, {0xFFFF, 0, false, false},
                 {CAPTION_RESTORE, 0, false, true}};
    for (const Code& c : codes) {
        Blacken();
        ClearMessageLog();
        EXPECT_EQ(SendFromAnotherThread(window_, WM_NULL, c.code, 0), c.answer) << c.code;
        EXPECT_EQ(CountLogged(window_, WM_NULL), 0u) << c.code;
        EXPECT_EQ(Painted(), c.paints) << c.code;
        EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window_, GWLP_WNDPROC) == RecordingProcW(), c.restores)
            << c.code;
    }
    // Restored: the next WM_NULL reaches the original procedure.
    EXPECT_EQ(record_->state, 1);
    SendMessageW(window_, WM_NULL, CAPTION_QUERY, 0);
    EXPECT_EQ(CountLogged(window_, WM_NULL), 1u);
}

// Does nothing but hand the event on. The tests need it to obtain a real hook handle that can be
// stored in a record and later checked for removal.
LRESULT CALLBACK PassHook(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Setting the share state to 0 does not release the window by itself; the next message to arrive
// does. That message is used up by the release: it is answered 0 and the original never sees it,
// while the following one gets 0x77 again.
TEST_F(Decorated, ShareStateZeroReleasesAtTheNextMessage)
{
    // A null module is accepted here because the hook covers a thread of this process and its
    // procedure lies in the same process.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, PassHook, nullptr, GetCurrentThreadId());
    record_->hook = hook;
    // Starts from 0 so that the 1 read after the release is visibly written by it.
    record_->state = 0;
    TalmorSetGlobalScreenShareState(0);
    ClearMessageLog();
    EXPECT_EQ(SendMessageW(window_, WM_USER + 7, 0, 0), 0);
    EXPECT_EQ(CountLogged(window_, WM_USER + 7), 0u);
    // The frame is repainted without the button: once by the release, once by
    // the removal of the hook; both reach the window's own procedure.
    EXPECT_EQ(CountLogged(window_, WM_NCPAINT), 2u);
    // In WM_NCPAINT a wParam of 1 stands for the whole frame. While decorated, the original gets a
    // region handle instead, so 1 shows that these paints came without the button being cut out.
    for (const LoggedMessage& m : MessageLog())
        if (m.message == WM_NCPAINT)
            EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window_, GWLP_WNDPROC), RecordingProcW());
    EXPECT_EQ(record_->state, 1);
    // Unhooking fails for a handle that is no longer installed, which is how the test sees that
    // the release removed the hook stored in the record.
    EXPECT_FALSE(UnhookWindowsHookEx(hook));  // already removed
    EXPECT_EQ(SendMessageW(window_, WM_USER + 7, 0, 0), 0x77);
    EXPECT_EQ(CountLogged(window_, WM_USER + 7), 1u);
    // Goes back to a state under which windows stay decorated.
    TalmorSetGlobalScreenShareState(1);
}

// The original must paint the frame with the button's rectangle cut out of the region, whether the
// request was for the whole frame or for an update region.
TEST_F(Decorated, NcPaintWithholdsTheButtonRectangle)
{
    // The region handed to the original is deleted once the call returns, so it has to be copied
    // while the original runs; LastNcPaintRegion is then compared after the send.
    Behaviour().copyNcPaintRegion = true;
    RECT w;
    GetWindowRect(window_, &w);
    CaptionGeometry g = Geometry();
    RECT b = GetButtonRect(g, CurrentButtonLayout());
    // GetButtonRect works relative to the window, while WM_NCPAINT regions are in screen
    // coordinates. A window at (100, 50), for example, shifts the rectangle by exactly those
    // amounts.
    OffsetRect(&b, w.left, w.top);
    HRGN button = CreateRectRgnIndirect(&b);
    // CombineRgn needs an existing region as its destination; the empty one is overwritten by each
    // combination below.
    HRGN expected = CreateRectRgn(0, 0, 0, 0);

    // The whole frame.
    SendMessageW(window_, WM_NCPAINT, 1, 0);
    HRGN whole = CreateRectRgnIndirect(&w);
    CombineRgn(expected, whole, button, RGN_DIFF);
    ASSERT_NE(LastNcPaintRegion(), nullptr);
    EXPECT_TRUE(EqualRgn(LastNcPaintRegion(), expected));
    HRGN passed = (HRGN)LastLogged(window_, WM_NCPAINT)->wParam;
    // GetObjectType returns 0 for a handle that is no longer a GDI object.
    EXPECT_EQ(GetObjectType(passed), 0u);  // deleted after the call

    // An update region over the caption's right half.
    HRGN update = CreateRectRgn(w.left + 200, w.top, w.right, w.top + 40);
    SendMessageW(window_, WM_NCPAINT, (WPARAM)update, 0);
    CombineRgn(expected, update, button, RGN_DIFF);
    EXPECT_TRUE(EqualRgn(LastNcPaintRegion(), expected));
    EXPECT_NE(GetObjectType(update), 0u);  // the caller's region is left alone
    EXPECT_TRUE(Painted());
    // These four regions belong to the test. The one passed to the original is not among them,
    // because the code under test frees it.
    for (HRGN r : {button, expected, whole, update})
        DeleteObject(r);
}

// WM_SETTEXT runs with WS_VISIBLE taken off the style, and afterwards the frame is painted once
// and the earlier style is back in full.
TEST_F(Decorated, SetTextHidesTheWindowWhileTheOriginalRuns)
{
    const LONG before = GetWindowLongW(window_, GWL_STYLE);
    // Has the original change the style during the call. If just WS_VISIBLE were added back
    // afterwards, WS_DISABLED would remain and the comparison with before would fail.
    Behaviour().styleToSetOnSetText = before | WS_BORDER | WS_DISABLED;
    SendMessageW(window_, WM_SETTEXT, 0, (LPARAM)L"New title");
    const LoggedMessage* seen = LastLogged(window_, WM_SETTEXT);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->styleDuring, before & ~WS_VISIBLE);
    EXPECT_EQ(GetWindowLongW(window_, GWL_STYLE), before);
    EXPECT_EQ(CountLogged(window_, WM_NCPAINT), 1u);
}

// One click on the button: the record's state and kind of click going in, and what must come out.
// nullWindow means the notification carries no window; originalCalled and result go together,
// since a click kept from the original is answered 0.
struct ButtonRow {
    const char* name;
    bool arrow;
    bool doubleClick;
    LONG stateBefore;
    int notified;        // 0: none
    bool nullWindow;
    bool originalCalled;
    bool paints;
    LRESULT result;      // -1: the original's
    LONG stateAfter;
};

// With state 0 a click announces the window, paints and moves the state to 1; with state 1 it asks
// to stop sharing, without a window, and changes nothing visible. A single click in state 0 is the
// one case here that also goes on to the original.
TEST_F(Decorated, ButtonClicks)
{
    const ButtonRow rows[] = {
        {"button single, not shared", false, false, 0, NOTIFY_START_WINDOW, false, true, true, -1, 1},
        {"button double, not shared", false, true, 0, NOTIFY_START_WINDOW, false, false, true, 0, 1},
        {"button single, shared", false, false, 1, NOTIFY_STOP_SHARING, true, false, false, 0, 1},
        {"button double, shared", false, true, 1, NOTIFY_STOP_SHARING, true, false, false, 0, 1},
    };
    static SinkProcess* sink;
    sink = &sink_;
    // Records how many notifications the sink holds while the original is running. A 1 there
    // proves the order: notify first, then call the original.
    Behaviour().probe = [](UINT message) -> LRESULT {
        return message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK ? sink->Count() : 0;
    };
    for (const ButtonRow& r : rows) {
        // Set for each row because the previous click may have changed it: the first row leaves 1,
        // and the second needs 0 again.
        record_->state = r.stateBefore;
        sink_.Clear();
        PumpMessages(20);
        Blacken();
        ClearMessageLog();
        const UINT message = r.doubleClick ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN;
        LRESULT result = SendMessageW(window_, message, HTCAPTION, ButtonPoint());
        // Fatal, since At(0) below needs an entry.
        ASSERT_EQ(sink_.Count(), 1) << r.name;
        Received got = sink_.At(0);
        EXPECT_EQ(got.code, (ULONG_PTR)r.notified) << r.name;
        EXPECT_EQ(got.window, r.nullWindow ? nullptr : window_) << r.name;
        EXPECT_EQ(got.payload, 0u) << r.name;
        const LoggedMessage* seen = LastLogged(window_, message);
        // For the rows that must not pass on, no logged message is the expected outcome, so seen
        // may be null from here on.
        EXPECT_EQ(seen != nullptr, r.originalCalled) << r.name;
        if (seen)
            EXPECT_EQ(seen->probe, 1) << r.name << ": notified before the original ran";
        EXPECT_EQ(result, r.result == -1 ? 0x1234 : r.result) << r.name;
        EXPECT_EQ(Painted(), r.paints) << r.name;
        EXPECT_EQ(record_->state, r.stateAfter) << r.name;
    }
    // Outside the button, and other hit-test codes even inside it: untouched.
    const struct {
        WPARAM hit;
        LPARAM point;
    } untouched[] = {{HTCAPTION, CaptionPoint()}, {HTCLIENT, ButtonPoint()}, {HTSYSMENU, ArrowPoint()}};
    for (auto u : untouched) {
        record_->state = 0;
        sink_.Clear();
        Blacken();
        ClearMessageLog();
        EXPECT_EQ(SendMessageW(window_, WM_NCLBUTTONDOWN, u.hit, u.point), 0x1234);
        EXPECT_EQ(sink_.Count(), 0);
        EXPECT_EQ(CountLogged(window_, WM_NCLBUTTONDOWN), 1u);
        EXPECT_FALSE(Painted());
        EXPECT_EQ(record_->state, 0);
    }
}

// Without a main window there is nobody to notify, yet the click still moves the record from 0 to
// 1. The state change does not depend on delivery.
TEST_F(Decorated, NoMainWindowSendsNothingButTheStateChangeStays)
{
    TalmorSetMainWindow(nullptr);
    record_->state = 0;
    SendMessageW(window_, WM_NCLBUTTONDBLCLK, HTCAPTION, ButtonPoint());
    EXPECT_EQ(record_->state, 1);
    EXPECT_EQ(sink_.Count(), 0);
}

// Notifying the host blocks the window's thread, so the wait has to end even when the host hangs
// or is gone. The test measures both and then checks that the window still answers.
TEST_F(Decorated, AHostThatDoesNotAnswerIsGivenUpWithinTheBound)
{
    sink_.StallNext(20000);
    // State 1 makes the click a stop request, which leaves the state at 1; the second click
    // further down therefore notifies again without another setup.
    record_->state = 1;
    DWORD start = GetTickCount();
    SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, ButtonPoint());
    // Unsigned subtraction stays correct if the tick counter wraps to 0 between the two readings.
    DWORD stalled = GetTickCount() - start;
    // An upper limit in milliseconds that the wait must stay below, not the length of the wait
    // itself.
    EXPECT_LT(stalled, 8000u);
    // A host that has exited.
    sink_.Kill();
    start = GetTickCount();
    SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, ButtonPoint());
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_EQ(SendMessageW(window_, WM_USER + 7, 0, 0), 0x77);  // still responsive
}

// Which messages WindowProc routes, over every message number: exactly the
// table's, each to its handler; every other one passes through without a read
// of the window's state.
TEST(Routing, HandlerOfEveryMessage)
{
    // A message that gains or loses a handler needs its row changed here, because the sweep below
    // compares the total with the number of rows.
    const struct {
        UINT message;
        WindowHandler handler;
    } table[] = {
        {WM_DESTROY, HANDLER_CLOSE_AND_DESTROY}, {WM_ACTIVATE, HANDLER_NAIVE},
        {WM_SETTEXT, HANDLER_SET_TEXT},          {WM_CLOSE, HANDLER_CLOSE_AND_DESTROY},
        {WM_QUIT, HANDLER_CLOSE_AND_DESTROY},    {WM_ACTIVATEAPP, HANDLER_NAIVE},
        {WM_MOUSEACTIVATE, HANDLER_MOUSE_ACTIVATE}, {WM_WINDOWPOSCHANGING, HANDLER_NAIVE},
        {WM_WINDOWPOSCHANGED, HANDLER_NAIVE},    {WM_STYLECHANGED, HANDLER_NAIVE},
        {WM_DISPLAYCHANGE, HANDLER_NAIVE},       {WM_NCDESTROY, HANDLER_CLOSE_AND_DESTROY},
        {WM_NCPAINT, HANDLER_NC_PAINT},          {WM_NCACTIVATE, HANDLER_NAIVE},
        {WM_SYNCPAINT, HANDLER_NAIVE},           {WM_NCLBUTTONDOWN, HANDLER_BUTTON},
        {WM_NCLBUTTONDBLCLK, HANDLER_BUTTON},    {0x00AE, HANDLER_NAIVE},
        {WM_SYSCOMMAND, HANDLER_NAIVE},          {WM_CAPTURECHANGED, HANDLER_NAIVE},
        {0x0D00, HANDLER_NAIVE},
        {WM_DPICHANGED, HANDLER_FOLLOW},   {WM_DWMCOMPOSITIONCHANGED, HANDLER_MODE_CHANGED},
        {WM_DWMNCRENDERINGCHANGED, HANDLER_MODE_CHANGED},
    };
    for (const auto& row : table)
        EXPECT_EQ(HandlerFor(row.message), row.handler) << std::hex << row.message;
    // Each row has been confirmed to have a handler, so if the sweep from 0 to 0xFFFF counts
    // exactly as many routed messages as there are rows, no message outside the table is routed.
    // With the 24 rows here, a 25th routed number would fail the test without being named.
    int routed = 0;
    for (UINT message = 0; message <= 0xFFFF; ++message)
        routed += HandlerFor(message) != HANDLER_NONE;
    EXPECT_EQ(routed, (int)(sizeof(table) / sizeof(table[0])));
    // Names frequent messages that must stay cheap, so a failure points at one of them. The last
    // two values lie beyond the sweep and check that larger numbers also get HANDLER_NONE.
    for (UINT message : {(UINT)WM_NULL, (UINT)WM_NCHITTEST, (UINT)WM_SETCURSOR,
                         (UINT)WM_NCMOUSEMOVE, (UINT)WM_MOUSEMOVE, (UINT)WM_PAINT,
                         (UINT)(WM_USER + 7), 0x10000u, 0xFFFFFFFFu})
        EXPECT_EQ(HandlerFor(message), HANDLER_NONE) << std::hex << message;
}

// What the gate hands straight on: only messages that no step of either
// procedure acts on, and that do not look at the host.
TEST(Routing, WhatGoesStraightOnAtTheGate)
{
    const UINT acted[] = {
        WM_NULL,          WM_GETOBJECT,       WM_INITMENUPOPUP,  WM_SYSCOMMAND,
        WM_NCDESTROY,     WM_DESTROY,         WM_NCPAINT,        WM_PAINT,
        WM_SYNCPAINT,     WM_NCHITTEST,       WM_NCACTIVATE,     WM_ACTIVATE,
        WM_MOUSEACTIVATE, WM_WINDOWPOSCHANGED, WM_SETTINGCHANGE, WM_THEMECHANGED,
        WM_DISPLAYCHANGE, WM_DPICHANGED,      WM_SIZE,           WM_SHOWWINDOW,
        WM_ENABLE,        WM_STYLECHANGED,    WM_SETTEXT,        WM_NCLBUTTONDOWN,
        WM_NCLBUTTONDBLCLK, WM_DWMCOMPOSITIONCHANGED};
    for (UINT message : acted)
        EXPECT_FALSE(PassesUntouched(message)) << std::hex << message;
    const UINT childActed[] = {WM_NULL,     WM_NCDESTROY, WM_NCLBUTTONDOWN, WM_PAINT,
                               WM_NCHITTEST, WM_NCPAINT,  WM_ERASEBKGND,    WM_SYNCPAINT};
    for (UINT message : childActed)
        EXPECT_FALSE(ChildPassesUntouched(message)) << std::hex << message;
    for (UINT message : {(UINT)(WM_USER + 7), (UINT)(WM_APP + 1), (UINT)WM_MOUSEMOVE,
                         (UINT)WM_SETCURSOR, (UINT)WM_NCMOUSEMOVE, (UINT)WM_KEYDOWN,
                         (UINT)WM_TIMER, (UINT)WM_COMMAND, 0x10000u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(PassesUntouched(message)) << std::hex << message;
        EXPECT_TRUE(ChildPassesUntouched(message)) << std::hex << message;
    }
    // Whatever either handler table routes never goes straight on.
    for (UINT message = 0; message <= 0xFFFF; ++message) {
        if (HandlerFor(message) != HANDLER_NONE)
            EXPECT_FALSE(PassesUntouched(message)) << std::hex << message;
        if (ChildHandlerFor(message) != CHILD_NONE)
            EXPECT_FALSE(ChildPassesUntouched(message)) << std::hex << message;
    }
}

// Every share state but 0 keeps the windows decorated; 0 releases them.
TEST_F(Decorated, OnlyShareStateZeroReleases)
{
    HWND child = CreateRecordingChild(window_, {300, 0, 580, 30});
    Subclass(window_, child);
    // The negative values rule out a test for greater than zero. 4096 is 0x1000, whose low byte is
    // 0, so it would be mistaken for 0 if the state were cut down to a byte.
    const int states[] = {1, 2, 3, -1, 4096, INT_MAX, INT_MIN};
    for (int state : states) {
        TalmorSetGlobalScreenShareState(state);
        for (HWND w : {window_, child}) {
            ClearMessageLog();
            EXPECT_EQ(SendMessageW(w, WM_USER + 7, 0, 0), 0x77) << state;
            EXPECT_EQ(CountLogged(w, WM_USER + 7), 1u) << state;
            EXPECT_EQ(SendMessageW(w, WM_NULL, CAPTION_QUERY, 0), 1) << state;
        }
    }
    TalmorSetGlobalScreenShareState(0);
    for (HWND w : {window_, child}) {
        // This first message triggers the release and is answered 0 by it. The query after it
        // reaches the window's own procedure, which does not know the code and so does not answer
        // 1. Parent and child each go through this.
        EXPECT_EQ(SendMessageW(w, WM_USER + 7, 0, 0), 0);
        EXPECT_EQ(SendMessageW(w, WM_NULL, CAPTION_QUERY, 0), 0);
    }
    TalmorSetGlobalScreenShareState(1);
}

// With redraw the client area is invalidated and nothing is painted now;
// without it the frame is repainted at once.
TEST_F(Decorated, UnSubclassInvalidatesOrRepaintsTheFrameAtOnce)
{
    for (bool redraw : {true, false}) {
        // The previous round took the decoration off, so each round puts it on again and the query
        // confirms it before anything is measured.
        Subclass(nullptr, window_);
        ASSERT_EQ(SendMessageW(window_, WM_NULL, CAPTION_QUERY, 0), 1);
        PumpMessages(50);
        // Clears any update region left over from earlier, so that the one found by GetUpdateRect
        // can come from UnSubclass alone.
        ValidateRect(window_, nullptr);
        ClearMessageLog();
        UnSubclass(window_, redraw);
        EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window_, GWLP_WNDPROC), RecordingProcW()) << redraw;
        EXPECT_EQ(CountLogged(window_, WM_NCPAINT), redraw ? 0u : 1u) << redraw;
        EXPECT_EQ(GetUpdateRect(window_, nullptr, FALSE) != 0, redraw) << redraw;
        EXPECT_EQ(record_->state, 1);
    }
}

// A destroyed window keeps its record until a purge. A message that still
// arrives for it is answered 0 at the entry check: no query answered, no
// procedure called, the record's state and hook untouched.
TEST_F(Decorated, DestroyedWindowsWithARecordAreStoppedAtTheEntry)
{
    HWND top = CreateRecordingWindow(L"Destroyed while decorated");
    HWND child = CreateRecordingChild(top, {0, 0, 100, 20});
    Subclass(nullptr, top);
    Subclass(top, child);
    // Ties each window to the procedure that serves it and to its record. The record pointers are
    // fetched while the windows are alive and compared again after their destruction, before they
    // are used.
    struct Case {
        const char* name;
        WNDPROC proc;
        HWND window;
        subclassData* record;
        HHOOK hook;
    } cases[] = {{"top-level", WindowProc, top, FindSubclassData(top), nullptr},
                 {"child", ChildWindowProc, child, FindSubclassData(child), nullptr}};
    for (Case& c : cases) {
        ASSERT_NE(c.record, nullptr) << c.name;
        // Each record gets an installed hook and state 0, the two things a release would alter: it
        // would remove the hook and set the state to 1.
        c.hook = SetWindowsHookExW(WH_CALLWNDPROCRET, PassHook, nullptr, GetCurrentThreadId());
        c.record->hook = c.hook;
        c.record->state = 0;
    }
    // Destroying the parent destroys its child as well, so this one call covers both cases.
    DestroyWindow(top);
    for (const Case& c : cases)
        ASSERT_EQ(FindSubclassData(c.window), c.record) << c.name;
    // Share state 0 is the harder round: on a live window the next message would start a release.
    // Here the entry check has to come before that, or the record's state would turn 1.
    for (int state : {1, 0}) {
        TalmorSetGlobalScreenShareState(state);
        for (const Case& c : cases) {
            ClearMessageLog();
            // Called directly, because SendMessageW fails on a destroyed handle before any
            // procedure is reached.
            EXPECT_EQ(c.proc(c.window, WM_NULL, CAPTION_QUERY, 0), 0) << c.name << state;
            EXPECT_EQ(c.proc(c.window, WM_USER + 7, 0, 0), 0) << c.name << state;
            EXPECT_EQ(c.proc(c.window, WM_NULL, CAPTION_RESTORE, 0), 0) << c.name << state;
            EXPECT_TRUE(MessageLog().empty()) << c.name << state;
            EXPECT_EQ(c.record->state, 0) << c.name << state;
        }
    }
    TalmorSetGlobalScreenShareState(1);
    // Unhooking succeeds only for a hook that is still installed, so it serves as the check and as
    // the cleanup.
    for (const Case& c : cases)
        EXPECT_TRUE(UnhookWindowsHookEx(c.hook)) << c.name << ": its hook was removed";
}

// What a caption click means, for every zone, state and kind of click.
TEST(ClickMeaning, CaptionClickTable)
{
    const struct {
        HitZone zone;
        LONG state;
        bool doubleClick;
        LONG stateAfter;
        int notify;
        bool withWindow;
        ClickRoute route;
        ClickPaint paint;
    } rows[] = {
        {ZONE_BUTTON, 0, false, 1, NOTIFY_START_WINDOW, true, ROUTE_PASS_ON, PAINT_BUTTON},
        {ZONE_BUTTON, 0, true, 1, NOTIFY_START_WINDOW, true, ROUTE_ANSWER_ZERO, PAINT_BUTTON},
        {ZONE_BUTTON, 1, false, 1, NOTIFY_STOP_SHARING, false, ROUTE_ANSWER_ZERO, PAINT_NONE},
        {ZONE_BUTTON, 1, true, 1, NOTIFY_STOP_SHARING, false, ROUTE_ANSWER_ZERO, PAINT_NONE},
        {ZONE_BUTTON, 2, false, 2, 0, false, ROUTE_PASS_ON, PAINT_BUTTON},
        {ZONE_BUTTON, 2, true, 2, 0, false, ROUTE_ANSWER_ZERO, PAINT_BUTTON},
        {ZONE_ARROW, 0, false, 0, 0, false, ROUTE_PASS_ON, PAINT_MENU_THEN_BUTTON},
        {ZONE_ARROW, 1, false, 1, 0, false, ROUTE_PASS_ON, PAINT_MENU_THEN_BUTTON},
        {ZONE_ARROW, 0, true, 0, 0, false, ROUTE_ANSWER_ZERO, PAINT_MENU_THEN_BUTTON},
        {ZONE_ARROW, 1, true, 1, 0, false, ROUTE_ANSWER_ZERO, PAINT_MENU_THEN_BUTTON},
        {ZONE_NONE, 0, false, 0, 0, false, ROUTE_PASS_ON, PAINT_NONE},
        {ZONE_NONE, 1, true, 1, 0, false, ROUTE_PASS_ON, PAINT_NONE},
    };
    for (const auto& r : rows) {
        const ClickOutcome got = CaptionClick(r.zone, r.state, r.doubleClick);
        const std::string name = "zone " + std::to_string(r.zone) + ", state " +
                                 std::to_string(r.state) + (r.doubleClick ? ", double" : ", single");
        EXPECT_EQ(got.reaction.state, r.stateAfter) << name;
        EXPECT_EQ(got.reaction.notify, r.notify) << name;
        // Whether a window goes along matters only when something is sent, so the rows with notify
        // 0 leave withWindow unchecked.
        if (r.notify != 0)
            EXPECT_EQ(got.reaction.withWindow, r.withWindow) << name;
        EXPECT_EQ(got.route, r.route) << name;
        EXPECT_EQ(got.paint, r.paint) << name;
    }
}

}  // namespace
