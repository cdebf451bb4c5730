// The caption hook procedure and Subclass, called in-process on real windows.
#include "decorated_fixture.h"

#include "subclass/caption_hook.h"
#include "subclass/hook_adoption.h"
#include "subclass/nested_calls.h"
#include "subclass/window_proc.h"

#include <vector>

namespace {

LRESULT CALLBACK PassHook(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class CaptionHook : public Decorated {
protected:
    void SetUp() override
    {
        Decorated::SetUp();
        hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, PassHook, nullptr, GetCurrentThreadId());
        processState.hook.nextHook = hook_;
    }
    void TearDown() override
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
        Decorated::TearDown();
    }
    LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int code = 0)
    {
        CWPRETSTRUCT call = {0, lParam, wParam, message, window};
        return TalmorWindowCaptionHookProc(code, 0, (LPARAM)&call);
    }
    LRESULT Command(HWND window, WPARAM command, HHOOK hook = nullptr)
    {
        return Deliver(window, sharedSettings.hookMessage, command, (LPARAM)hook);
    }
    static bool Ours(HWND window) { return SendMessageW(window, WM_NULL, CAPTION_QUERY, 0) == 1; }
    HHOOK hook_ = nullptr;
};

TEST_F(CaptionHook, SubclassRefusesWindowsWithoutAProperCaptionOrTitle)
{
    struct Case {
        const char* name;
        const wchar_t* title;
        DWORD style;
        DWORD exStyle;
    } cases[] = {
        {"empty title", L"", TEST_CAPTION_STYLE, 0},
        {"title begins with #", L"#hidden", TEST_CAPTION_STYLE, 0},
        {"tool window", L"Tool", TEST_CAPTION_STYLE, WS_EX_TOOLWINDOW},
        {"no caption", L"Popup", WS_POPUP | WS_VISIBLE | WS_BORDER, 0},
        {"border only", L"Bordered", WS_POPUP | WS_VISIBLE | WS_BORDER | WS_SYSMENU, 0},
    };
    for (const Case& c : cases) {
        HWND window = CreateRecordingWindow(c.title, c.style, c.exStyle);
        sharedSettings.lastHookedWindow = window_;
        Command(window, CAPTION_ON, hook_);
        EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window, GWLP_WNDPROC), RecordingProcW()) << c.name;
        EXPECT_EQ(sharedSettings.lastHookedWindow, window_) << c.name;
        EXPECT_FALSE(Ours(window)) << c.name;
        DestroyWindow(window);
    }
}

TEST_F(CaptionHook, CaptionOnDecoratesAndASecondOneKeepsTheProcedures)
{
    HWND window = CreateRecordingWindow(L"Hooked by command");
    HHOOK sent = (HHOOK)0x4242;
    EXPECT_EQ(Command(window, CAPTION_ON, sent), 0);
    subclassData* record = FindSubclassData(window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window, GWLP_WNDPROC), WindowProc);
    EXPECT_EQ(record->originalProc, RecordingProcW());
    EXPECT_EQ(record->hook, sent);
    EXPECT_EQ(processState.hook.nextHook, sent);
    EXPECT_EQ(sharedSettings.lastHookedWindow, window);
    EXPECT_FALSE(processState.hook.followActivation);
    processState.hook.nextHook = hook_;

    sharedSettings.lastHookedWindow = window_;
    window_ = window;  // Blacken and Painted look at this window now
    Blacken();
    Command(window, CAPTION_ON, hook_);
    EXPECT_EQ(record->originalProc, RecordingProcW());
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window, GWLP_WNDPROC), WindowProc);
    EXPECT_EQ(sharedSettings.lastHookedWindow, window);
    EXPECT_TRUE(Painted());
}

// The record that Subclass hands back is where the hook goes, also for a
// decorated window that now fails the tests and keeps its record untouched.
TEST_F(CaptionHook, CaptionOnRecordsTheHookInTheRecordSubclassHandsBack)
{
    SetWindowTextW(window_, L"#renamed");
    const HHOOK sent = (HHOOK)0x5151;
    Command(window_, CAPTION_ON, sent);
    EXPECT_EQ(FindSubclassData(window_), record_);
    EXPECT_EQ(record_->hook, sent);
    EXPECT_EQ(record_->originalProc, RecordingProcW());
    EXPECT_EQ(processState.hook.nextHook, sent);
    record_->hook = nullptr;  // not a real hook: nothing to remove later
    processState.hook.nextHook = hook_;
}

TEST_F(CaptionHook, PreviousWindowIsRepaintedWhenTheDecoratedWindowChanges)
{
    HWND other = CreateRecordingWindow(L"Next decorated");
    sharedSettings.lastHookedWindow = window_;
    ClearMessageLog();
    Command(other, CAPTION_ON, hook_);
    EXPECT_GE(CountLogged(window_, WM_NCPAINT), 1u);
    ClearMessageLog();
    Command(other, CAPTION_ON, hook_);  // unchanged: no repaint of the old one
    EXPECT_EQ(CountLogged(window_, WM_NCPAINT), 0u);
    DestroyWindow(other);
}

TEST_F(CaptionHook, ChildrenUnderTheButtonCornerGetTheTopLevelWindowAsParent)
{
    HWND top = CreateRecordingWindow(L"Parent of children", TEST_CAPTION_STYLE, 0, {50, 50, 650, 400});
    CaptionGeometry g;
    ASSERT_TRUE(ComputeCaptionGeometry(top, &g));
    POINT p = ChildSearchPoint(g, CurrentButtonLayout());  // read as client coordinates
    // The same point is searched at every level, unconverted: the child starts at the
    // client origin so that the point lies inside the grandchild too.
    HWND child = CreateRecordingChild(top, {0, 0, p.x + 60, p.y + 30});
    HWND grandchild = CreateRecordingChild(child, {p.x - 10, 0, p.x + 40, p.y + 20});
    HWND elsewhere = CreateRecordingChild(top, {0, 100, 50, 150});
    Command(top, CAPTION_ON, hook_);
    ASSERT_NE(FindSubclassData(child), nullptr);
    ASSERT_NE(FindSubclassData(grandchild), nullptr);
    EXPECT_EQ(FindSubclassData(child)->parent, top);
    EXPECT_EQ(FindSubclassData(grandchild)->parent, top);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(child, GWLP_WNDPROC), ChildWindowProc);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(grandchild, GWLP_WNDPROC), ChildWindowProc);
    EXPECT_EQ(FindSubclassData(elsewhere), nullptr);

    // Released: the chain under the point.
    Command(top, CAPTION_OFF);
    for (HWND w : {top, child, grandchild})
        EXPECT_EQ((WNDPROC)GetWindowLongPtrW(w, GWLP_WNDPROC), RecordingProcW());

    // Minimized: every descendant, also one that is not under the point.
    Command(top, CAPTION_ON, hook_);
    Subclass(top, elsewhere);
    ShowWindow(top, SW_MINIMIZE);
    Command(top, CAPTION_OFF);
    for (HWND w : {top, child, grandchild, elsewhere})
        EXPECT_EQ((WNDPROC)GetWindowLongPtrW(w, GWLP_WNDPROC), RecordingProcW());
    DestroyWindow(top);
}

TEST_F(CaptionHook, TriggersAndActivationFollowing)
{
    struct Trigger {
        const char* name;
        UINT message;
        WPARAM wParam;
        bool beforeFollowing;
        bool afterFollowing;
    } triggers[] = {
        {"WM_CREATE", WM_CREATE, 0, false, true},
        {"WM_INITDIALOG", WM_INITDIALOG, 0, false, true},
        {"WM_ACTIVATE active", WM_ACTIVATE, WA_ACTIVE, false, true},
        {"WM_ACTIVATE click", WM_ACTIVATE, WA_CLICKACTIVE, false, true},
        {"WM_ACTIVATE inactive", WM_ACTIVATE, WA_INACTIVE, false, false},
        {"WM_ACTIVATE, only the minimized flag", WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, TRUE), false,
         true},
        {"WM_CANCELMODE", WM_CANCELMODE, 0, true, true},
        {"WM_KILLFOCUS", WM_KILLFOCUS, 0, false, false},
        {"other message", WM_USER + 7, 0, false, false},
    };
    for (int following = 0; following < 2; ++following) {
        if (following) {
            HWND leader = CreateRecordingWindow(L"Leader");
            Command(leader, CAPTION_ON_FOLLOW, hook_);
            EXPECT_TRUE(processState.hook.followActivation);
        }
        for (const Trigger& t : triggers) {
            HWND window = CreateRecordingWindow(L"Trigger target");
            Deliver(window, t.message, t.wParam, 0);
            EXPECT_EQ(Ours(window), following ? t.afterFollowing : t.beforeFollowing)
                << t.name << (following ? " with following" : " without following");
            DestroyWindow(window);
        }
    }
    // Never switched off in the process.
    HWND window = CreateRecordingWindow(L"Released");
    Command(window, CAPTION_ON, hook_);
    Command(window, CAPTION_OFF);
    EXPECT_TRUE(processState.hook.followActivation);
    DestroyWindow(window);
}

TEST_F(CaptionHook, CodesAndBadInput)
{
    HWND window = CreateRecordingWindow(L"Codes");
    // A negative code goes straight to the next hook; a positive one does nothing.
    Command(window, CAPTION_ON, hook_);  // as the next call shows, code 0 works
    EXPECT_TRUE(Ours(window));
    Command(window, CAPTION_OFF);
    Deliver(window, sharedSettings.hookMessage, CAPTION_ON, (LPARAM)hook_, -1);
    Deliver(window, sharedSettings.hookMessage, CAPTION_ON, (LPARAM)hook_, 1);
    EXPECT_FALSE(Ours(window));
    // Null record, unknown commands, dead and null windows.
    EXPECT_EQ(TalmorWindowCaptionHookProc(0, 0, 0), 0);
    for (WPARAM command = 0x1110; command < 0x1120; ++command)
        if (command != CAPTION_ON && command != CAPTION_ON_FOLLOW && command != CAPTION_OFF)
            Command(window, command, (HHOOK)0x77);
    EXPECT_FALSE(Ours(window));
    HWND dead = CreateRecordingWindow(L"Dies first");
    DestroyWindow(dead);
    HWND before = sharedSettings.lastHookedWindow;
    Command(dead, CAPTION_ON, hook_);
    Command(nullptr, CAPTION_ON_FOLLOW, hook_);
    Command(dead, CAPTION_OFF);
    Command(nullptr, CAPTION_OFF);
    EXPECT_EQ(sharedSettings.lastHookedWindow, before);
    // No next hook: the chain stops with 0.
    processState.hook.nextHook = nullptr;
    EXPECT_EQ(Deliver(window, WM_USER + 7, 0, 0), 0);
    EXPECT_EQ(Deliver(window, WM_USER + 7, 0, 0, -5), 0);
    DestroyWindow(window);
}

// What becomes of the hook handle a decorate command brought.
TEST(HookAdoption, FateOfTheHandleAndWhetherTheWindowHoldsTheThreadsHook)
{
    const struct {
        const char* name;
        HookFacts facts;  // slot, usable, thread's own, thread has one, decorated, echoed
        HookFate fate;
        bool recordHolds;
    } cases[] = {
        {"first hook of a decorated window", {true, true, false, false, true, false},
         HOOK_THREADS, true},
        {"first hook of a refused window", {true, true, false, false, false, false},
         HOOK_REMOVED, false},
        {"first hook, echoed, of a refused window", {true, true, false, false, false, true},
         HOOK_REMOVED, false},
        {"second hook, echoed", {true, true, false, true, true, true}, HOOK_REMOVED, true},
        {"second hook, echoed, refused window", {true, true, false, true, false, true},
         HOOK_REMOVED, false},
        {"second hook, not proven", {true, true, false, true, true, false}, HOOK_KEPT_ASIDE,
         true},
        {"second hook, not proven, refused window", {true, true, false, true, false, false},
         HOOK_KEPT_ASIDE, false},
        {"the thread's own again", {true, true, true, true, true, false}, HOOK_LEFT, true},
        {"the thread's own, refused window", {true, true, true, true, false, false}, HOOK_LEFT,
         false},
        {"no handle, thread keeps one", {true, false, false, true, true, false}, HOOK_LEFT, true},
        {"no handle, thread keeps none", {true, false, false, false, true, false}, HOOK_LEFT,
         false},
        {"no handle, refused window", {true, false, false, true, false, false}, HOOK_LEFT, false},
        {"no slot, decorated", {false, true, false, false, true, false}, HOOK_PER_WINDOW, true},
        {"no slot, refused", {false, true, false, false, false, false}, HOOK_PER_WINDOW, false},
        {"no slot, no handle", {false, false, false, false, true, true}, HOOK_PER_WINDOW, true},
    };
    for (const auto& c : cases) {
        const HookAdoption adoption = AdoptionOf(c.facts);
        EXPECT_EQ(adoption.fate, c.fate) << c.name;
        EXPECT_EQ(adoption.recordHolds, c.recordHolds) << c.name;
    }
}

// Windows whose own frame painting sends WM_CANCELMODE, a trigger, to
// themselves or to each other, make every decoration start another: the
// repetition is stopped when it comes back to a window, so the thread comes
// out of it at once, with both windows decorated.
int cancelModesSent = 0;
HWND loopWindows[2] = {};
bool loopCrossed = false;
LRESULT CancelOnNcPaint(HWND window, UINT message)
{
    if (message != WM_NCPAINT || cancelModesSent >= 500)
        return 0;
    const int me = window == loopWindows[0] ? 0 : window == loopWindows[1] ? 1 : -1;
    if (me < 0)
        return 0;
    ++cancelModesSent;
    SendMessageW(loopWindows[loopCrossed ? 1 - me : me], WM_CANCELMODE, 0, 0);
    return 0;
}

TEST_F(CaptionHook, NoSendStartsTheSameStepsWithoutEnd)
{
    HHOOK ours = SetWindowsHookExW(WH_CALLWNDPROCRET, TalmorWindowCaptionHookProc, nullptr,
                                   GetCurrentThreadId());
    ASSERT_NE(ours, nullptr);
    for (bool crossed : {false, true}) {
        SCOPED_TRACE(crossed ? "two windows starting each other's" : "a window starting its own");
        loopWindows[0] = CreateRecordingWindow(L"Cancels itself");
        loopWindows[1] = CreateRecordingWindow(L"Cancels the other");
        loopCrossed = crossed;
        cancelModesSent = 0;
        Behaviour().probeWindow = CancelOnNcPaint;
        Deliver(loopWindows[0], WM_CANCELMODE, 0, 0);
        Behaviour().probeWindow = nullptr;
        EXPECT_TRUE(Ours(loopWindows[0]));
        EXPECT_EQ(Ours(loopWindows[1]), crossed);
        EXPECT_LE(cancelModesSent, 4);
        for (HWND& w : loopWindows) {
            Command(w, CAPTION_OFF);
            EXPECT_FALSE(Ours(w));
            DestroyWindow(w);
            w = nullptr;
        }
    }
    UnhookWindowsHookEx(ours);
}

// Calls nested inside others on a thread: only the same steps coming back
// for a window whose innermost steps they are is a loop.
TEST(NestedHookCalls, OnlyTheSameStepsForTheSameWindowAreALoop)
{
    HWND a = (HWND)0x100, b = (HWND)0x200;
    const StepsUnderWay decoratingA[] = {{a, STEPS_DECORATE}};
    const StepsUnderWay aThenB[] = {{a, STEPS_DECORATE}, {b, STEPS_DECORATE}};
    const StepsUnderWay aReleasedInside[] = {{a, STEPS_DECORATE}, {b, STEPS_DECORATE},
                                             {a, STEPS_RELEASE}};
    StepsUnderWay full[MAX_NESTED_HOOK_CALLS];
    for (int i = 0; i < MAX_NESTED_HOOK_CALLS; ++i)
        full[i] = {(HWND)(LONG_PTR)(0x1000 + i), STEPS_DECORATE};
    struct Row {
        const char* what;
        const StepsUnderWay* underWay;
        int count;
        HWND window;
        HookSteps steps;
        CallFate fate;
    } rows[] = {
        {"nothing under way", nullptr, 0, a, STEPS_DECORATE, CALL_CARRIED_OUT},
        {"another window", decoratingA, 1, b, STEPS_DECORATE, CALL_CARRIED_OUT},
        {"other steps, same window", decoratingA, 1, a, STEPS_RELEASE, CALL_CARRIED_OUT},
        {"same steps, same window", decoratingA, 1, a, STEPS_DECORATE, CALL_REPEATS},
        {"same steps under another window's", aThenB, 2, a, STEPS_DECORATE, CALL_REPEATS},
        {"the innermost is a release", aReleasedInside, 3, a, STEPS_DECORATE, CALL_CARRIED_OUT},
        {"a release inside the release", aReleasedInside, 3, a, STEPS_RELEASE, CALL_REPEATS},
        {"deep, all different", full, MAX_NESTED_HOOK_CALLS - 1, a, STEPS_DECORATE,
         CALL_CARRIED_OUT},
        {"no room left", full, MAX_NESTED_HOOK_CALLS, a, STEPS_DECORATE, CALL_TOO_DEEP},
        {"no room left, a repeat", full, MAX_NESTED_HOOK_CALLS, (HWND)0x1000, STEPS_DECORATE,
         CALL_REPEATS},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FateOfCall(r.underWay, r.count, r.window, r.steps), r.fate) << r.what;
}

// A child subclassed under the button's corner is released with its window
// even after it moved away from the corner and the window was resized.
TEST_F(CaptionHook, ReleaseReachesChildrenThatMovedAway)
{
    HWND top = CreateRecordingWindow(L"Children move", TEST_CAPTION_STYLE, 0, {50, 50, 650, 400});
    CaptionGeometry g;
    ASSERT_TRUE(ComputeCaptionGeometry(top, &g));
    POINT p = ChildSearchPoint(g, CurrentButtonLayout());
    HWND child = CreateRecordingChild(top, {p.x - 20, 0, p.x + 40, p.y + 20});
    Command(top, CAPTION_ON, hook_);
    ASSERT_EQ((WNDPROC)GetWindowLongPtrW(child, GWLP_WNDPROC), ChildWindowProc);
    SetWindowPos(child, nullptr, 0, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(top, nullptr, 0, 0, 800, 350, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Command(top, CAPTION_OFF);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(top, GWLP_WNDPROC), RecordingProcW());
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(child, GWLP_WNDPROC), RecordingProcW());
    DestroyWindow(top);
}

// What reached the hook after ours in the chain.
struct ChainCall {
    int code;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
};
std::vector<ChainCall> chainCalls;

LRESULT CALLBACK RecordingRetHook(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* call = (const CWPRETSTRUCT*)lParam;
    if (call && call->message != WM_NULL)
        chainCalls.push_back({code, call->message, call->wParam, call->lParam, call->lResult});
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// In front of the recording hook, calls ours with a code that the system
// never sends to this kind of hook.
int codeForOurs;
LRESULT CALLBACK CallOursWithCode(int, WPARAM wParam, LPARAM lParam)
{
    return TalmorWindowCaptionHookProc(codeForOurs, wParam, lParam);
}

// Installed after the recording hook, ours is called first and must call it.
TEST_F(CaptionHook, PassesEveryMessageOnToTheNextHookInTheChain)
{
    HHOOK recorder =
        SetWindowsHookExW(WH_CALLWNDPROCRET, RecordingRetHook, nullptr, GetCurrentThreadId());
    HHOOK ours = SetWindowsHookExW(WH_CALLWNDPROCRET, TalmorWindowCaptionHookProc, nullptr,
                                   GetCurrentThreadId());
    ASSERT_TRUE(recorder && ours);
    processState.hook.nextHook = ours;  // as the hook command records it
    HWND window = CreateRecordingWindow(L"Chained");
    struct Sent {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
    } sent[] = {
        {"ordinary message", WM_USER + 7, 5, 6, 0x77},
        // The record keeps this hook; the release command removes it, not ours.
        {"decorate command", sharedSettings.hookMessage, CAPTION_ON, 0x4242, 0},
        {"decorating message", WM_CANCELMODE, 0, 0, 0},
        {"release command", sharedSettings.hookMessage, CAPTION_OFF, 0, 0},
    };
    for (const Sent& m : sent) {
        chainCalls.clear();
        SendMessageW(window, m.message, m.wParam, m.lParam);
        // Decorating sends messages of its own; each passes the chain too.
        std::vector<ChainCall> calls;
        for (const ChainCall& call : chainCalls)
            if (call.message == m.message && call.wParam == m.wParam)
                calls.push_back(call);
        ASSERT_EQ(calls.size(), 1u) << m.name;
        EXPECT_EQ(calls[0].lParam, m.lParam) << m.name;
        EXPECT_EQ(calls[0].result, m.result) << m.name;
    }
    UnhookWindowsHookEx(ours);

    // Every other code is passed on too, unchanged.
    HHOOK front = SetWindowsHookExW(WH_CALLWNDPROCRET, CallOursWithCode, nullptr,
                                    GetCurrentThreadId());
    ASSERT_NE(front, nullptr);
    processState.hook.nextHook = front;
    for (int code : {-1, -7, 1, 3}) {
        codeForOurs = code;
        chainCalls.clear();
        SendMessageW(window, WM_USER + 7, 5, 6);
        size_t seen = 0;
        for (const ChainCall& call : chainCalls)
            seen += call.message == WM_USER + 7 && call.code == code && call.wParam == 5;
        EXPECT_EQ(seen, 1u) << "code " << code;
    }
    UnhookWindowsHookEx(front);
    UnhookWindowsHookEx(recorder);
    DestroyWindow(window);
}

// The host's settings go to the shared block as the hook command writes them:
// the pause switch as 0 or 1, the toggle byte as passed, sharing on.
TEST(HookCommand, StoresTheMenuSwitchesAndSwitchesSharingOn)
{
    AttachLinkedLibrary();
    struct Case {
        BYTE toggle, pause;
        BYTE storedToggle;
        LONG storedPause;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 1}, {0x80, 0x80, 0x80, 1},
                 {0xFF, 0xFF, 0xFF, 1}, {0, 7, 0, 1}};
    for (const Case& c : cases) {
        sharedSettings.shareState = 5;
        sharedSettings.pauseItemEnabled = 9;
        TalmorSetHookWindow(nullptr, 0, c.toggle, c.pause);  // no window: nothing hooked
        EXPECT_EQ(sharedSettings.windowToggleDisabled, c.storedToggle) << (int)c.pause;
        EXPECT_EQ(sharedSettings.pauseItemEnabled, c.storedPause) << (int)c.pause;
        EXPECT_EQ(sharedSettings.shareState, 1) << (int)c.pause;
    }
}

}  // namespace
