// Commands from a demanding host: many windows of two processes, one host
// thread, commands back to back.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

// Two processes, each with rows of small captioned windows on its one thread,
// decorated and then released by one host thread going down the list in turn
// between the two processes: every command's steps repaint the window of the
// other process decorated just before, while the next command is on its way.
// Each command takes effect, and after the last release no hook is left on
// either thread and no procedure of ours on any window.
class LoadRows : public HostFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LoadRows, WindowsOfTwoProcessesInTurnTakeEveryCommand)
{
    const int perThread = GetParam();
    const int kProcesses = 2, kWidth = 200, kHeight = 50, kPerRow = 6;
    TargetProcess targets[kProcesses];
    std::vector<HWND> windows;  // in turn: process 0, process 1, process 0, ...
    std::vector<TargetProcess*> owner;
    for (int p = 0; p < kProcesses; ++p)
        ASSERT_TRUE(targets[p].Start(L"Load rows " + std::to_wstring(p)));
    for (int i = 0; i < perThread; ++i)
        for (int p = 0; p < kProcesses; ++p) {
            const int n = (int)windows.size();
            const int x = 10 + (n % kPerRow) * kWidth, y = 10 + (n / kPerRow) * kHeight;
            HWND w = (HWND)targets[p].Ask(TARGET_NEW_WINDOW_AT, MAKEWPARAM(x, y), 10000,
                                          MAKELPARAM(kWidth, kHeight));
            ASSERT_NE(w, nullptr);
            windows.push_back(w);
            owner.push_back(&targets[p]);
        }
    // The commands go out back to back; the answers are asked afterwards.
    for (HWND w : windows)
        hookWindow_(w, 0, 0, 1);
    int decorated = 0;
    for (size_t n = 0; n < windows.size(); ++n) {
        const bool ours = Ours(windows[n]);
        EXPECT_TRUE(ours) << "decoration " << n;
        decorated += ours ? 1 : 0;
    }
    for (HWND w : windows)
        unhookWindow_(w);
    // Asked at once, then again after a while: nothing of a release comes
    // undone later.
    int released = 0;
    for (int pass = 0; pass < 2; ++pass) {
        PumpMessages(pass == 0 ? 500 : 5000);
        released = 0;
        for (size_t n = 0; n < windows.size(); ++n) {
            const bool ours = Ours(windows[n]);
            EXPECT_FALSE(ours) << "release " << n << (pass ? ", after 5 s more" : "");
            released += ours ? 0 : 1;
        }
    }
    printf("%d per thread: decorated %d of %d, released %d of %d\n", perThread, decorated,
           (int)windows.size(), released, (int)windows.size());
    // A hook left on a thread would decorate a window again at its WM_CANCELMODE.
    for (size_t k = 0; k < windows.size(); ++k) {
        EXPECT_TRUE(owner[k]->OwnProc(windows[k])) << "window " << k;
        SendMessageW(windows[k], WM_CANCELMODE, 0, 0);
        EXPECT_FALSE(Ours(windows[k])) << "a hook stayed on the thread of window " << k;
    }
    for (TargetProcess& t : targets)
        EXPECT_TRUE(t.Alive());
}

INSTANTIATE_TEST_SUITE_P(PerThread, LoadRows, ::testing::Values(8, 16, 24),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Windows";
                         });

}  // namespace
