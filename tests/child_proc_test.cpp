// ChildWindowProc on a child window laid over a decorated caption.
#include "decorated_fixture.h"

#include "button/reaction.h"
#include "subclass/window_proc.h"

namespace {

// Fixture for a parent window with a subclassed child, both driven by the tests' own thread. SetUp
// subclasses the child and keeps its record, so tests can set its state directly. PostedToParent
// then shows what the child handed on, while the message log shows what reached the child's own
// procedure.
class DecoratedChild : public Decorated {
protected:
    void SetUp() override
    {
        Decorated::SetUp();
        child_ = CreateRecordingChild(window_, {300, 0, 580, 30});
        Subclass(window_, child_);
        childRecord_ = FindSubclassData(child_);
        // A fatal failure in SetUp makes gtest skip the test body, so tests may use childRecord_
        // without checking it again.
        ASSERT_NE(childRecord_, nullptr);
        ASSERT_EQ(childRecord_->parent, window_);
        // Messages caused by creating and subclassing the child are dispatched first and the log
        // is then emptied, so that each test counts only its own messages.
        PumpMessages(50);
        ClearMessageLog();
    }
    // Takes the messages posted to the parent, without dispatching them.
    std::vector<MSG> PostedToParent()
    {
        // The result is grouped by message number, all WM_SYNCPAINT before all WM_NCLBUTTONDOWN,
        // and is not in queue order. Other posted messages are not collected, so an empty result
        // speaks for these two only.
        std::vector<MSG> posted;
        MSG msg;
        // Posted messages only: a WM_PAINT taken by PeekMessage would come back forever.
        for (UINT message : {(UINT)WM_SYNCPAINT, (UINT)WM_NCLBUTTONDOWN})
            while (PeekMessageW(&msg, window_, message, message, PM_REMOVE))
                posted.push_back(msg);
        return posted;
    }
    HWND child_ = nullptr;
    subclassData* childRecord_ = nullptr;
};

// Set while the child's own procedure runs: a WM_SYNCPAINT waits in the parent's queue.
HWND parentToPeek;
LRESULT SyncPaintQueued(UINT message)
{
    MSG msg;
    // PM_NOREMOVE leaves the message queued, so the later PostedToParent call still counts it. For
    // a message other than WM_PAINT the queue is not looked at and the result is 0.
    return message == WM_PAINT &&
           PeekMessageW(&msg, parentToPeek, WM_SYNCPAINT, WM_SYNCPAINT, PM_NOREMOVE);
}

// Each repaint message has to do two things: reach the child's own procedure once and leave
// exactly one WM_SYNCPAINT in the parent's queue. The quiet messages must leave nothing there.
TEST_F(DecoratedChild, RepaintMessagesPostOneSyncPaintFirst)
{
    const UINT posting[] = {WM_ACTIVATE, WM_PAINT, WM_ERASEBKGND, WM_ACTIVATEAPP,
                            WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_STYLECHANGED,
                            WM_DISPLAYCHANGE, WM_SYNCPAINT};
    const UINT quiet[] = {WM_NCPAINT, WM_NCACTIVATE, WM_SETTEXT, WM_MOUSEACTIVATE,
                          WM_SYSCOMMAND, WM_CAPTURECHANGED, 0x00AE, 0x0D00, WM_USER + 7};
    parentToPeek = window_;
    Behaviour().probe = SyncPaintQueued;
    STYLESTRUCT styles = {};
    // The flags make this a change of nothing, so handling the position messages neither moves,
    // resizes, reorders nor activates the child.
    WINDOWPOS pos = {child_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                                      SWP_NOACTIVATE};
    for (UINT message : posting) {
        // Empties the queue of anything left by earlier steps, which would otherwise be counted
        // for this message.
        PostedToParent();
        // These messages carry a pointer in lParam that the receiving procedure may read, so they
        // need a real structure; the others get 0.
        LPARAM lParam = message == WM_STYLECHANGED ? (LPARAM)&styles
                      : message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED
                          ? (LPARAM)&pos : 0;
        HDC dc = GetDC(child_);
        // WM_ERASEBKGND carries the device context to erase in wParam. SendMessageW returns only
        // after the message is handled, so the context can be released right after it.
        WPARAM wParam = message == WM_ERASEBKGND ? (WPARAM)dc : 0;
        SendMessageW(child_, message, wParam, lParam);
        ReleaseDC(child_, dc);
        EXPECT_EQ(CountLogged(child_, message), 1u) << message;
        if (message == WM_PAINT)
            EXPECT_EQ(LastLogged(child_, WM_PAINT)->probe, 1) << "posted before the child paints";
        std::vector<MSG> posted = PostedToParent();
        // Has to be fatal: posted[0] below is out of range when nothing was posted.
        ASSERT_EQ(posted.size(), 1u) << message;
        EXPECT_EQ(posted[0].message, (UINT)WM_SYNCPAINT);
        EXPECT_EQ(posted[0].wParam, 1u);
        EXPECT_EQ(posted[0].lParam, 0);
        ClearMessageLog();
    }
    for (UINT message : quiet) {
        PostedToParent();
        // WM_SETTEXT needs a string pointer in lParam and no wParam; the other messages go out
        // with wParam 1 and lParam 0.
        SendMessageW(child_, message, message == WM_SETTEXT ? 0 : 1,
                     message == WM_SETTEXT ? (LPARAM)L"child" : 0);
        EXPECT_EQ(PostedToParent().size(), 0u) << message;
    }
    // A hidden child passes everything through and posts nothing.
    ShowWindow(child_, SW_HIDE);
    // Hiding the child can itself cause messages, so the queue and the log are emptied before the
    // single WM_PAINT is sent.
    PostedToParent();
    ClearMessageLog();
    SendMessageW(child_, WM_PAINT, 0, 0);
    EXPECT_EQ(CountLogged(child_, WM_PAINT), 1u);
    EXPECT_EQ(PostedToParent().size(), 0u);
    // 0x1234 is what the child's own procedure returns for this click. While the child is visible,
    // the same point is forwarded to the parent and gives 0.
    EXPECT_EQ(SendMessageW(child_, WM_NCLBUTTONDOWN, HTCAPTION, ArrowPoint()), 0x1234);
}

// A forwarded click returns 0, is posted to the parent and never reaches the child's procedure;
// one passed on does the opposite. For example, the button zone with state 0 notifies, raises the
// state to 1 and still passes the click on, while with state 1 it is forwarded without a
// notification.
TEST_F(DecoratedChild, ClicksOnTheButtonGoToTheParent)
{
    struct Case {
        const char* name;
        LPARAM point;
        LONG state;
        bool posted;
        // The notification code expected in the sink, or 0 when there must be none.
        int notified;
    } cases[] = {
        {"arrow zone", ArrowPoint(), 1, true, 0},
        {"arrow zone, not shared", ArrowPoint(), 0, true, 0},
        {"button zone, shared", ButtonPoint(), 1, true, 0},
        {"button zone, not shared", ButtonPoint(), 0, false, NOTIFY_START_WINDOW},
        {"elsewhere", MAKELPARAM(5, 5), 1, false, 0},
    };
    for (const Case& c : cases) {
        PostedToParent();
        sink_.Clear();
        ClearMessageLog();
        // Set for every case, because a click that notifies changes the state and would otherwise
        // affect the next case.
        childRecord_->state = c.state;
        LRESULT result = SendMessageW(child_, WM_NCLBUTTONDOWN, HTCLIENT, c.point);
        std::vector<MSG> posted = PostedToParent();
        if (c.posted) {
            EXPECT_EQ(result, 0) << c.name;
            EXPECT_EQ(CountLogged(child_, WM_NCLBUTTONDOWN), 0u) << c.name;
            ASSERT_EQ(posted.size(), 1u) << c.name;
            EXPECT_EQ(posted[0].message, (UINT)WM_NCLBUTTONDOWN) << c.name;
            // The click was sent with HTCLIENT, so HTCAPTION here shows that the hit code is
            // replaced, while the point in lParam is kept.
            EXPECT_EQ(posted[0].wParam, (WPARAM)HTCAPTION) << c.name;
            EXPECT_EQ(posted[0].lParam, c.point) << c.name;
        } else {
            EXPECT_EQ(result, 0x1234) << c.name;
            EXPECT_EQ(CountLogged(child_, WM_NCLBUTTONDOWN), 1u) << c.name;
            EXPECT_TRUE(posted.empty()) << c.name;
        }
        if (c.notified) {
            ASSERT_EQ(sink_.Count(), 1) << c.name;
            EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)c.notified);
            EXPECT_EQ(sink_.At(0).window, window_) << "the parent's handle";
            EXPECT_EQ(childRecord_->state, 1);
        } else {
            EXPECT_EQ(sink_.Count(), 0) << c.name;
            EXPECT_EQ(childRecord_->state, c.state) << c.name;
        }
    }
    // Double clicks pass through.
    ClearMessageLog();
    EXPECT_EQ(SendMessageW(child_, WM_NCLBUTTONDBLCLK, HTCAPTION, ButtonPoint()), 0x1234);
    EXPECT_EQ(CountLogged(child_, WM_NCLBUTTONDBLCLK), 1u);
    EXPECT_TRUE(PostedToParent().empty());
}

// Does nothing but pass the call on; the test needs it only to own a real hook handle.
LRESULT CALLBACK ParentHook(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(DecoratedChild, CaptionControlAndShareStateOff)
{
    Blacken();
    EXPECT_EQ(SendMessageW(child_, WM_NULL, CAPTION_QUERY, 0), 1);
    EXPECT_EQ(SendFromAnotherThread(child_, WM_NULL, CAPTION_REDRAW, 0), 0);
    EXPECT_EQ(SendMessageW(child_, WM_NULL, 77, 0), 0);
    EXPECT_FALSE(Painted());
    EXPECT_EQ(CountLogged(child_, WM_NULL), 0u);
    ShowWindow(window_, SW_MINIMIZE);
    EXPECT_EQ(SendMessageW(child_, WM_NULL, CAPTION_QUERY, 0), 1);
    ShowWindow(window_, SW_RESTORE);
    PumpMessages(50);

    // Share state 0: released at the next message, its frame repainted once,
    // the parent's hook left installed.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, ParentHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    FindSubclassData(window_)->hook = hook;
    TalmorSetGlobalScreenShareState(0);
    ClearMessageLog();
    EXPECT_EQ(SendMessageW(child_, WM_USER + 7, 0, 0), 0);
    EXPECT_EQ(CountLogged(child_, WM_USER + 7), 0u);
    EXPECT_EQ(CountLogged(child_, WM_NCPAINT), 1u);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(child_, GWLP_WNDPROC), RecordingProcW());
    EXPECT_EQ(FindSubclassData(window_)->hook, hook);
    EXPECT_TRUE(UnhookWindowsHookEx(hook)) << "the parent's hook was removed";
    EXPECT_EQ(SendMessageW(child_, WM_USER + 7, 0, 0), 0x77);
    TalmorSetGlobalScreenShareState(1);
    // CAPTION_RESTORE on a fresh child.
    Subclass(window_, child_);
    // Posted, or called on its own thread, it acts on nothing; sent, it restores.
    PostMessageW(child_, WM_NULL, CAPTION_RESTORE, 0);
    PumpMessages(50);
    EXPECT_EQ(SendMessageW(child_, WM_NULL, CAPTION_RESTORE, 0), 0);
    EXPECT_EQ(ChildWindowProc(child_, WM_NULL, CAPTION_RESTORE, 0), 0);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(child_, GWLP_WNDPROC), (WNDPROC)ChildWindowProc);
    EXPECT_EQ(SendFromAnotherThread(child_, WM_NULL, CAPTION_RESTORE, 0), 0);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(child_, GWLP_WNDPROC), RecordingProcW());
}

// Which messages ChildWindowProc acts on, over every message number.
TEST(ChildRouting, HandlerOfEveryMessage)
{
    const UINT repaints[] = {WM_ACTIVATE,          WM_PAINT,           WM_ERASEBKGND,
                             WM_ACTIVATEAPP,       WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                             WM_STYLECHANGED,      WM_DISPLAYCHANGE,   WM_SYNCPAINT};
    for (UINT message : repaints)
        EXPECT_EQ(ChildHandlerFor(message), CHILD_REPAINT_PARENT) << std::hex << message;
    EXPECT_EQ(ChildHandlerFor(WM_NCLBUTTONDOWN), CHILD_BUTTON);
    int handled = 0;
    // Each handled message adds 1. The nine repaint messages and the click make 10, so with the
    // checks above the total proves that no other number up to 0xFFFF is handled.
    for (UINT message = 0; message <= 0xFFFF; ++message)
        handled += ChildHandlerFor(message) != CHILD_NONE;
    EXPECT_EQ(handled, (int)(sizeof(repaints) / sizeof(repaints[0])) + 1);
    // WM_NULL has no handler here, so the caption requests it carries are answered apart from this
    // lookup. 0x10000 lies just past the range of the loop.
    for (UINT message : {(UINT)WM_NULL, (UINT)WM_NCLBUTTONDBLCLK, (UINT)WM_NCPAINT,
                         (UINT)WM_MOUSEMOVE, (UINT)(WM_USER + 7), 0x10000u})
        EXPECT_EQ(ChildHandlerFor(message), CHILD_NONE) << std::hex << message;
}

// What a click on a child window means, on its parent's zones.
TEST(ClickMeaning, ChildClickTable)
{
    const struct {
        HitZone zone;
        LONG state;
        LONG stateAfter;
        int notify;
        ClickRoute route;
    } rows[] = {
        {ZONE_BUTTON, 1, 1, 0, ROUTE_FORWARD},
        {ZONE_BUTTON, 0, 1, NOTIFY_START_WINDOW, ROUTE_PASS_ON},
        {ZONE_BUTTON, 2, 2, 0, ROUTE_PASS_ON},
        {ZONE_ARROW, 0, 0, 0, ROUTE_FORWARD},
        {ZONE_ARROW, 1, 1, 0, ROUTE_FORWARD},
        {ZONE_NONE, 0, 0, 0, ROUTE_PASS_ON},
        {ZONE_NONE, 1, 1, 0, ROUTE_PASS_ON},
    };
    for (const auto& r : rows) {
        const ClickOutcome got = ChildClick(r.zone, r.state);
        const std::string name =
            "zone " + std::to_string(r.zone) + ", state " + std::to_string(r.state);
        EXPECT_EQ(got.reaction.state, r.stateAfter) << name;
        EXPECT_EQ(got.reaction.notify, r.notify) << name;
        // withWindow matters only when something is notified, so rows without a notification leave
        // it unchecked.
        if (r.notify != 0)
            EXPECT_TRUE(got.reaction.withWindow) << name << ": names the parent";
        EXPECT_EQ(got.route, r.route) << name;
        EXPECT_EQ(got.paint, PAINT_NONE) << name << ": a child paints nothing";
    }
}

}  // namespace
