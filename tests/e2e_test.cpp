// End to end: this process is the host, with the built library; targets are
// other processes, and Wine's own notepad.
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

class EndToEnd : public HostFixture {};

TEST_F(EndToEnd, DecoratesAndReleasesAWindowOfAnotherProcess)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"E2E target", L"children"));
    HWND main = target.Main(), child = target.Child();
    EXPECT_EQ(target.Ask(TARGET_MODULE_LOADED), 0);
    block_->shareState = 5;
    hookWindow_(main, 0, 1, 0);
    EXPECT_EQ(block_->shareState, 1);
    EXPECT_EQ(block_->windowToggleDisabled, 1);
    EXPECT_EQ(block_->pauseItemEnabled, 0);
    EXPECT_EQ(target.Ask(TARGET_MODULE_LOADED), 1);
    EXPECT_TRUE(Ours(main));
    EXPECT_TRUE(Ours(child));  // the child under the button's corner
    EXPECT_EQ(block_->lastHookedWindow, main);
    EXPECT_TRUE(ShowsStopButton(main));
    EXPECT_EQ(target.Ask(TARGET_ORIGINAL_PROCS), 0);

    // A click on the child over the caption reaches the host through the top-level window.
    SendMessageW(child, WM_NCLBUTTONDOWN, HTCLIENT, LabelPoint(main));
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_STOP_SHARING);
    EXPECT_EQ(sink_.At(0).window, nullptr);
    EXPECT_EQ(sink_.At(0).payload, 0u);

    unhookWindow_(main);
    EXPECT_EQ(target.Ask(TARGET_ORIGINAL_PROCS), 3);
    EXPECT_FALSE(Ours(main));
    EXPECT_FALSE(Ours(child));
    EXPECT_TRUE(ButtonGone(main));
    // The hook is gone: a WM_CANCELMODE no longer decorates.
    SendMessageW(main, WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(Ours(main));
    target.Ask(TARGET_CLEAR);
    SendMessageW(main, WM_USER + 7, 0, 0);
    EXPECT_EQ(target.Ask(TARGET_COUNT, WM_USER + 7), 1);
    EXPECT_TRUE(target.Alive());
}

TEST_F(EndToEnd, ShareStateZeroReleasesEveryDecoratedWindow)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"E2E share off", L"children"));
    HWND main = target.Main(), child = target.Child();
    hookWindow_(main, 0, 0, 1);
    ASSERT_TRUE(Ours(main) && Ours(child));
    setShare_(0);
    SendMessageW(main, WM_USER + 1, 0, 0);
    SendMessageW(child, WM_USER + 1, 0, 0);
    EXPECT_EQ(target.Ask(TARGET_ORIGINAL_PROCS), 3);
    setShare_(1);
    SendMessageW(main, WM_CANCELMODE, 0, 0);  // the hook went with the release
    EXPECT_FALSE(Ours(main));
    EXPECT_TRUE(target.Alive());
}

TEST_F(EndToEnd, ActivationFollowing)
{
    for (int follow = 0; follow < 2; ++follow) {
        TargetProcess target;
        ASSERT_TRUE(target.Start(follow ? L"E2E following" : L"E2E not following"));
        HWND earlier = (HWND)target.Ask(TARGET_NEW_WINDOW);
        hookWindow_(target.Main(), (BYTE)follow, 0, 1);
        HWND later = (HWND)target.Ask(TARGET_NEW_WINDOW);
        EXPECT_EQ(Ours(later), follow == 1) << follow;
        // Deactivation never triggers; activation only while following.
        SendMessageW(earlier, WM_ACTIVATE, WA_INACTIVE, 0);
        EXPECT_FALSE(Ours(earlier)) << follow;
        SendMessageW(earlier, WM_ACTIVATE, WA_ACTIVE, 0);
        EXPECT_EQ(Ours(earlier), follow == 1) << follow;
        // Releasing the hooked window leaves the followed ones decorated.
        unhookWindow_(target.Main());
        EXPECT_FALSE(Ours(target.Main()));
        EXPECT_EQ(Ours(later), follow == 1) << follow;
        EXPECT_TRUE(target.Alive());
    }
}

TEST_F(EndToEnd, PreviousWindowInAnotherProcessIsRepainted)
{
    TargetProcess first, second;
    ASSERT_TRUE(first.Start(L"E2E first"));
    ASSERT_TRUE(second.Start(L"E2E second"));
    hookWindow_(first.Main(), 0, 0, 1);
    EXPECT_EQ(block_->lastHookedWindow, first.Main());
    first.Ask(TARGET_CLEAR);
    hookWindow_(second.Main(), 0, 0, 1);
    EXPECT_EQ(block_->lastHookedWindow, second.Main());
    EXPECT_GE(first.Ask(TARGET_COUNT, WM_NCPAINT), 1);
    EXPECT_TRUE(ShowsStopButton(first.Main()));  // its button stays
}

TEST_F(EndToEnd, HungAndDeadTargetsDoNotFreezeTheHost)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"E2E hung"));
    HWND main = target.Main();
    hookWindow_(main, 0, 0, 1);
    target.Post(TARGET_HANG, 15000);
    Sleep(200);
    DWORD start = GetTickCount();
    unhookWindow_(main);
    EXPECT_LT(GetTickCount() - start, 17000u);
    start = GetTickCount();
    hookWindow_(main, 0, 0, 1);
    EXPECT_LT(GetTickCount() - start, 7000u);
    target.Kill();
    start = GetTickCount();
    EXPECT_EQ(hookWindow_(main, 0, 0, 1), 0);
    EXPECT_EQ(unhookWindow_(main), 0);
    EXPECT_LT(GetTickCount() - start, 2000u);
}

TEST_F(EndToEnd, BadCommandsAndForeignSendersLeaveTheTargetRunning)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"E2E bad input", L"children"));
    HWND main = target.Main();
    // Hook messages before any hook: nothing happens.
    for (WPARAM command = 0x1110; command < 0x1120; ++command)
        SendMessageW(main, block_->hookMessage, command, 0xDEAD);
    EXPECT_FALSE(Ours(main));
    hookWindow_(main, 0, 0, 1);
    for (WPARAM command = 0x1110; command < 0x1120; ++command)
        if (command != CAPTION_OFF)
            SendMessageW(main, block_->hookMessage, command, (LPARAM)0x10);
    for (WPARAM code = 0; code < 300; code += 7)
        SendMessageW(main, WM_NULL, code * 977, code);
    EXPECT_TRUE(Ours(main));
    // Another process sends the hook message with a made-up hook handle.
    ChildProcess foreign;
    ASSERT_TRUE(foreign.Start(PeerCommand(L"send-hook " + std::to_wstring((UINT_PTR)main))));
    EXPECT_EQ(foreign.Wait(20000), 0);
    EXPECT_TRUE(target.Alive());
    unhookWindow_(main);
    EXPECT_FALSE(Ours(main));
    EXPECT_TRUE(target.Alive());
    // Windows destroyed right after the command.
    HWND doomed = (HWND)target.Ask(TARGET_NEW_WINDOW);
    hookWindow_(doomed, 1, 0, 1);
    PostMessageW(doomed, WM_CLOSE, 0, 0);
    hookWindow_(doomed, 1, 0, 1);
    unhookWindow_(doomed);
    EXPECT_TRUE(target.Alive());
}

BOOL CALLBACK FindNotepad(HWND window, LPARAM lParam)
{
    std::pair<DWORD, HWND>* wanted = (std::pair<DWORD, HWND>*)lParam;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (pid == wanted->first && wcscmp(name, L"Notepad") == 0) {
        wanted->second = window;
        return FALSE;
    }
    return TRUE;
}

TEST_F(EndToEnd, WinesNotepadDecoratedClickedReleasedStillWorking)
{
    ChildProcess notepad;
    ASSERT_TRUE(notepad.Start(L"notepad.exe"));
    std::pair<DWORD, HWND> wanted(notepad.Id(), nullptr);
    for (int i = 0; i < 200 && !wanted.second; ++i) {
        PumpMessages(50);
        EnumWindows(FindNotepad, (LPARAM)&wanted);
    }
    HWND window = wanted.second;
    ASSERT_NE(window, nullptr);
    PumpMessages(300);
    hookWindow_(window, 0, 0, 1);
    EXPECT_TRUE(Ours(window));
    EXPECT_TRUE(ShowsStopButton(window));
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, LabelPoint(window));
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_STOP_SHARING);
    unhookWindow_(window);
    EXPECT_FALSE(Ours(window));
    EXPECT_TRUE(ButtonGone(window));
    // Still a working notepad: its edit control takes text.
    HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)L"still working");
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 13);
    EXPECT_EQ(notepad.Wait(0), -1);  // running
}

}  // namespace
