// A host that ends without releasing its windows: a host process (peer.exe
// sink with a window) decorates a window of a target and is terminated, as a
// crash ends it, or exits. Each window releases itself once it is used; a
// host that is alive and slow keeps its windows, and a host started later
// decorates the window again.
#include <gtest/gtest.h>

#include "composed_peer.h"
#include "host_fixture.h"
#include "overlay_search.h"

namespace {

enum Mode { FRAME, OVERLAY };
enum Ending { KILLED, EXITED };

class HostGone : public HostFixture {
protected:
    enum { RELEASE_BOUND_MS = 2000 };  // from the first use of the window

    void SetUp() override
    {
        ASSERT_TRUE(ReportWindows10For(COMPOSED_PEER));
        HostFixture::SetUp();
        block_->lastHookedWindow = nullptr;  // nothing of an earlier test to repaint
    }
    static const wchar_t* PeerOf(Mode mode) { return mode == OVERLAY ? COMPOSED_PEER : L"peer.exe"; }

    // A host process decorates the target's main window.
    void Decorate(SinkProcess& host, TargetProcess& target, Mode mode)
    {
        const HWND window = target.Main();
        ASSERT_TRUE(host.Start(window)) << "error " << GetLastError() << ", window " << window;
        for (int i = 0; i < 100 && !Ours(window); ++i)
            PumpMessages(20);
        ASSERT_TRUE(Ours(window));
        if (mode == OVERLAY)
            ASSERT_NE(WaitForOverlayOf(target.Id(), window, true), nullptr);
        ASSERT_EQ(target.Ask(TARGET_SHARE_ENTRIES, (WPARAM)window) > 0, true);
    }
    static void End(SinkProcess& host, Ending ending)
    {
        if (ending == KILLED)
            host.Kill();  // TerminateProcess: nothing of the host runs again
        else
            ASSERT_EQ(host.Close(5000), 0);  // its window destroyed, then ExitProcess
    }
    // What a user does with the window: it moves, and its frame repaints.
    static void Use(HWND window)
    {
        RECT r = {};
        GetWindowRect(window, &r);
        static int step = 1;
        step = -step;
        SetWindowPos(window, nullptr, r.left + step, r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
    bool ReleasedOnceUsed(HWND window)
    {
        const DWORD start = GetTickCount();
        do {
            Use(window);
            PumpMessages(50);
            if (!Ours(window))
                return true;
        } while (GetTickCount() - start < RELEASE_BOUND_MS);
        return false;
    }
    // The library leaves the target within five seconds of the platform's
    // drop of its reference: the module's own reference has gone.
    bool Unmapped(TargetProcess& target)
    {
        if (target.Ask(TARGET_FREE_ONCE) != 1)
            return false;
        for (int i = 0; i < 100; ++i) {
            if (target.Ask(TARGET_MODULE_LOADED) == 0)
                return true;
            PumpMessages(50);
        }
        return false;
    }
};

const struct {
    const char* name;
    Mode mode;
    Ending ending;
} kEndings[] = {
    {"frame, killed", FRAME, KILLED},
    {"frame, exited", FRAME, EXITED},
    {"overlay, killed", OVERLAY, KILLED},
    {"overlay, exited", OVERLAY, EXITED},
};

TEST_F(HostGone, ItsWindowReleasesItselfOnceUsed)
{
    for (const auto& c : kEndings) {
        TargetProcess target;
        ASSERT_TRUE(target.Start(L"Host gone target", L"", PeerOf(c.mode))) << c.name;
        const HWND window = target.Main();
        {
            SinkProcess host;
            Decorate(host, target, c.mode);
            End(host, c.ending);
        }
        EXPECT_TRUE(Ours(window)) << c.name << ": released before it was used";
        EXPECT_TRUE(ReleasedOnceUsed(window)) << c.name;
        EXPECT_TRUE(target.OwnProc(window)) << c.name;
        EXPECT_TRUE(OverlaysOf(target.Id()).empty()) << c.name;
        EXPECT_EQ(target.Ask(TARGET_SHARE_ENTRIES, (WPARAM)window), 0) << c.name;
        target.Ask(TARGET_CLEAR);
        SendMessageW(window, WM_USER + 7, 0, 0);
        EXPECT_EQ(target.CountOf(window, WM_USER + 7), 1) << c.name;
        EXPECT_TRUE(Unmapped(target)) << c.name;
        EXPECT_TRUE(target.Alive()) << c.name;
    }
}

// The hit test that finds the host gone is the window's as ever: it reaches
// the window's own procedure and gets its answer.
TEST_F(HostGone, TheMessageThatFindsTheHostGoneReachesTheWindow)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Host gone hit test"));
    const HWND window = target.Main();
    {
        SinkProcess host;
        Decorate(host, target, FRAME);
        host.Kill();
    }
    RECT client = {};
    GetClientRect(window, &client);
    POINT middle = {client.right / 2, client.bottom / 2};
    ClientToScreen(window, &middle);
    target.Ask(TARGET_CLEAR);
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)), HTCLIENT);
    EXPECT_EQ(target.CountOf(window, WM_NCHITTEST), 1);
    EXPECT_FALSE(Ours(window));
    EXPECT_TRUE(target.Alive());
}

// Hidden, the window takes none of the messages that look at the host until
// the host has gone: it knows its host from the decoration itself.
TEST_F(HostGone, AWindowDecoratedWhileHiddenKnowsItsHost)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Host gone hidden"));
    const HWND window = target.Main();
    ShowWindow(window, SW_HIDE);
    {
        SinkProcess host;
        ASSERT_TRUE(host.Start(window));
        for (int i = 0; i < 100 && !Ours(window); ++i)
            PumpMessages(20);
        ASSERT_TRUE(Ours(window));
        host.Kill();
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(ReleasedOnceUsed(window));
    EXPECT_TRUE(target.OwnProc(window));
    EXPECT_TRUE(target.Alive());
}

// The window was used after the first host died, or not yet, when the second
// one decorates it: either way it is the second host's, and stays so.
TEST_F(HostGone, AHostStartedLaterDecoratesTheWindowAndGetsItsClicks)
{
    for (Mode mode : {FRAME, OVERLAY}) {
        for (bool usedBetween : {true, false}) {
            const char* name = mode == OVERLAY ? (usedBetween ? "overlay, used" : "overlay")
                                               : (usedBetween ? "frame, used" : "frame");
            TargetProcess target;
            ASSERT_TRUE(target.Start(L"Host gone second", L"", PeerOf(mode))) << name;
            const HWND window = target.Main();
            {
                SinkProcess first;
                Decorate(first, target, mode);
                first.Kill();
            }
            if (usedBetween)
                ASSERT_TRUE(ReleasedOnceUsed(window)) << name;
            SinkProcess second;
            Decorate(second, target, mode);
            for (int i = 0; i < 5; ++i) {
                Use(window);
                PumpMessages(50);
            }
            EXPECT_TRUE(Ours(window)) << name;
            POINT at = {};
            if (mode == OVERLAY) {
                RECT r = {};
                GetWindowRect(WaitForOverlayOf(target.Id(), window, true), &r);
                at = {r.left + 4, (r.top + r.bottom) / 2};  // the label
            } else {
                const LPARAM label = LabelPoint(window);
                at = {(SHORT)LOWORD(label), (SHORT)HIWORD(label)};
            }
            SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
            for (int i = 0; i < 100 && second.Count() == 0; ++i)
                PumpMessages(30);
            EXPECT_EQ(second.Count(), 1) << name;
            EXPECT_TRUE(target.Alive()) << name;
        }
    }
}

// A host thread that takes no message for ten seconds is not gone: the
// window is used all that time and keeps its button.
TEST_F(HostGone, ASlowHostKeepsItsWindows)
{
    enum { HANG_MS = 10000 };
    for (Mode mode : {FRAME, OVERLAY}) {
        TargetProcess target;
        ASSERT_TRUE(target.Start(L"Host gone slow", L"", PeerOf(mode)));
        const HWND window = target.Main();
        SinkProcess host;
        Decorate(host, target, mode);
        host.Hang(HANG_MS);
        const DWORD start = GetTickCount();
        bool kept = true;
        while (kept && GetTickCount() - start < HANG_MS) {
            Use(window);
            SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
            PumpMessages(200);
            kept = Ours(window);
        }
        EXPECT_TRUE(kept) << (mode == OVERLAY ? "overlay" : "frame");
        if (mode == OVERLAY)
            EXPECT_EQ(OverlaysOf(target.Id(), window).size(), 1u);
        EXPECT_TRUE(target.Alive());
    }
}

}  // namespace
