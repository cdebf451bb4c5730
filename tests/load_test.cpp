// Commands from a demanding host: many windows of two or three processes,
// one host thread, commands back to back.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

// Processes, each with rows of small captioned windows on its one thread,
// decorated and then released by one host thread going down the list in turn
// between the processes: every command's steps repaint the window of the
// other process decorated just before, while the next command is on its way.
// Each command takes effect, and after the last release no hook is left on
// any thread and no procedure of ours on any window. No step waits on the
// other process, so no command comes inside another: the deepest nesting of
// the commands on a target's thread stays the same however long the list.
struct Load {
    int processes;
    int perThread;
};

// No command comes inside another: one could only while a step of the other
// waited on another thread.
enum { MAX_COMMAND_NESTING = 1 };

void PrintTo(const Load& load, std::ostream* out)
{
    *out << load.processes << " processes x " << load.perThread;
}

class LoadRows : public HostFixture, public ::testing::WithParamInterface<Load> {};

TEST_P(LoadRows, WindowsOfProcessesInTurnTakeEveryCommand)
{
    const int perThread = GetParam().perThread, kProcesses = GetParam().processes;
    const int kWidth = 200, kHeight = 50, kPerRow = 6;
    std::vector<TargetProcess> targets(kProcesses);
    std::vector<HWND> windows;  // in turn: process 0, process 1, process 0, ...
    std::vector<TargetProcess*> owner;
    for (int p = 0; p < kProcesses; ++p)
        ASSERT_TRUE(targets[p].Start(L"Load rows " + std::to_wstring(p)));
    for (int i = 0; i < perThread; ++i)
        for (int p = 0; p < kProcesses; ++p) {
            const int n = (int)windows.size();
            const int x = 10 + (n % kPerRow) * kWidth, y = 10 + (n / kPerRow % 16) * kHeight;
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
    LRESULT deepest = 0;
    for (TargetProcess& t : targets)
        deepest = std::max(deepest, t.Ask(TARGET_DEEPEST_COMMANDS));
    printf("%d processes x %d per thread: decorated %d of %d, released %d of %d, "
           "deepest nesting of commands %d\n",
           kProcesses, perThread, decorated, (int)windows.size(), released, (int)windows.size(),
           (int)deepest);
    EXPECT_GE(deepest, 1);  // the commands were seen at all
    EXPECT_LE(deepest, MAX_COMMAND_NESTING) << "commands came inside one another";
    // A hook left on a thread would decorate a window again at its WM_CANCELMODE.
    for (size_t k = 0; k < windows.size(); ++k) {
        EXPECT_TRUE(owner[k]->OwnProc(windows[k])) << "window " << k;
        SendMessageW(windows[k], WM_CANCELMODE, 0, 0);
        EXPECT_FALSE(Ours(windows[k])) << "a hook stayed on the thread of window " << k;
    }
    for (TargetProcess& t : targets)
        EXPECT_TRUE(t.Alive());
}

INSTANTIATE_TEST_SUITE_P(PerThread, LoadRows,
                         ::testing::Values(Load{2, 8}, Load{2, 16}, Load{2, 24}, Load{2, 32},
                                           Load{2, 64}, Load{3, 64}),
                         [](const ::testing::TestParamInfo<Load>& info) {
                             return std::to_string(info.param.processes) + "Processes" +
                                    std::to_string(info.param.perThread) + "Windows";
                         });

}  // namespace
