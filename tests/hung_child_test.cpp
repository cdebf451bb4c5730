// A decorated window with a child of a thread that answers nothing: no step
// of ours waits on that thread, so the window's own thread keeps taking its
// messages through every command.
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

class HungChild : public HostFixture {
protected:
    // A posted message (a thread stuck in a send still answers sends) is
    // taken by the window's thread within a second.
    ::testing::AssertionResult TakesPosted(TargetProcess& target, HWND window, UINT marker)
    {
        const LRESULT before = target.CountOf(window, marker);
        PostMessageW(window, marker, 0, 0);
        for (int i = 0; i < 50; ++i) {
            if (target.CountOf(window, marker) > before)
                return ::testing::AssertionSuccess();
            PumpMessages(20);
        }
        return ::testing::AssertionFailure() << "a posted message waited over a second";
    }
    static bool WaitUntil(bool (*done)(HWND), HWND window)
    {
        for (int i = 0; i < 100 && !done(window); ++i)
            PumpMessages(20);
        return done(window);
    }
};

bool Minimized(HWND window)
{
    return IsIconic(window) != FALSE;
}

bool Restored(HWND window)
{
    return IsIconic(window) == FALSE;
}

// The child's thread sits in a wait: of a second thread of the target, or of
// another process where the system lets a child belong to one. The window is
// minimized, released (which walks a minimized window's children), restored
// and decorated again (which asks about the child under the button again).
TEST_F(HungChild, MinimizeReleaseAndDecorateAgainLeaveTheThreadTakingMessages)
{
    struct Case {
        const char* name;
        bool otherProcess;
    } cases[] = {{"child of a second thread", false}, {"child of another process", true}};
    for (const Case& c : cases) {
        TargetProcess target, childOwner;
        ASSERT_TRUE(target.Start(L"Hung child " + std::to_wstring(c.otherProcess)));
        HWND window = target.Main();
        TargetProcess& owner = c.otherProcess ? childOwner : target;
        if (c.otherProcess)
            ASSERT_TRUE(childOwner.Start(L"Hung child owner"));
        HWND child = (HWND)owner.Ask(TARGET_HUNG_CHILD, (WPARAM)window);
        if (c.otherProcess && (child == nullptr || GetParent(child) != window)) {
            printf("%s: the system made no such child; not run\n", c.name);
            continue;
        }
        ASSERT_NE(child, nullptr) << c.name;
        ASSERT_EQ(GetParent(child), window) << c.name;
        const UINT marker = WM_USER + 31;

        hookWindow_(window, 0, 0, 1);
        EXPECT_TRUE(TakesPosted(target, window, marker)) << c.name << ": decorated";
        EXPECT_TRUE(Ours(window)) << c.name;
        // Under the button: a second thread's child is ours, another process's cannot be.
        EXPECT_EQ(owner.OwnProc(child), c.otherProcess) << c.name;

        ShowWindowAsync(window, SW_MINIMIZE);
        ASSERT_TRUE(WaitUntil(Minimized, window)) << c.name;
        EXPECT_TRUE(TakesPosted(target, window, marker)) << c.name << ": minimized";

        unhookWindow_(window);
        EXPECT_TRUE(TakesPosted(target, window, marker)) << c.name << ": released";
        EXPECT_FALSE(Ours(window)) << c.name;
        EXPECT_TRUE(target.OwnProc(window)) << c.name;
        // A child of this process is ours no more; one of another process never was.
        EXPECT_TRUE(owner.OwnProc(child)) << c.name;

        ShowWindowAsync(window, SW_RESTORE);
        ASSERT_TRUE(WaitUntil(Restored, window)) << c.name;
        hookWindow_(window, 0, 0, 1);
        EXPECT_TRUE(TakesPosted(target, window, marker)) << c.name << ": decorated again";
        EXPECT_TRUE(Ours(window)) << c.name;
        EXPECT_EQ(owner.OwnProc(child), c.otherProcess) << c.name;

        unhookWindow_(window);
        EXPECT_TRUE(TakesPosted(target, window, marker)) << c.name << ": released again";
        EXPECT_FALSE(Ours(window)) << c.name;
        EXPECT_TRUE(target.Alive()) << c.name;
    }
}

}  // namespace
