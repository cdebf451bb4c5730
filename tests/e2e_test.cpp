// End to end: this process is the host, with the built library; targets are
// other processes, and Wine's own notepad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composed_peer.h"
#include "host_fixture.h"
#include "overlay_search.h"
#include "user_input.h"

#define PSAPI_VERSION 2
#include <psapi.h>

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

// Every composition of the button's face gives back what it made: a composed
// face holds its memory DC and its bitmap and nothing else, and a hundred
// compositions (the system's looks, the direction and the face changing) and
// a release leave the target holding the GDI objects it held before. The
// target counts them itself: Wine's GetGuiResources answers 0.
TEST_F(EndToEnd, RecomposedFacesLeaveTheTargetsGdiObjectsAsTheyWere)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"GDI target"));
    HWND main = target.Main();
    hookWindow_(main, 0, 0, 1);
    ASSERT_TRUE(Ours(main));
    const LONG exStyle = GetWindowLongW(main, GWL_EXSTYLE);
    auto redraw = [&] { SendMessageW(main, WM_NULL, CAPTION_REDRAW, 0); };
    auto forget = [&] { SendMessageW(main, WM_SETTINGCHANGE, 0, 0); };  // faces composed anew
    auto mirror = [&](bool on) {
        SetWindowLongW(main, GWL_EXSTYLE, on ? exStyle | WS_EX_LAYOUTRTL : exStyle);
    };
    auto toggleFace = [&] { SendMessageW(main, WM_NCLBUTTONDOWN, HTCAPTION, LabelPoint(main)); };
    // Every face and direction once, and every DC the paints use, first.
    for (int face = 0; face < 2; ++face) {
        for (bool mirrored : {true, false}) {
            mirror(mirrored);
            redraw();
        }
        toggleFace();
    }
    ASSERT_TRUE(ShowsStopButton(main));
    forget();
    const LRESULT none = target.Ask(TARGET_GDI_OBJECTS);
    redraw();
    const LRESULT one = target.Ask(TARGET_GDI_OBJECTS);
    EXPECT_EQ(one - none, 2) << "a composed face holds its memory DC and its bitmap only";
    for (int i = 0; i < 100; ++i) {
        forget();
        mirror(i % 2 == 1);
        if (i % 4 == 0)
            toggleFace();
        redraw();
    }
    mirror(false);
    if (!ShowsStopButton(main))
        toggleFace();
    forget();
    redraw();
    EXPECT_TRUE(ShowsStopButton(main));
    EXPECT_EQ(target.Ask(TARGET_GDI_OBJECTS), one) << "as many as before the hundred";
    unhookWindow_(main);
    EXPECT_FALSE(Ours(main));
    EXPECT_EQ(target.Ask(TARGET_GDI_OBJECTS), one) << "as many as before, released";
    EXPECT_TRUE(target.Alive());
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

// A window that shows whether a caption hook is still on its thread: a modal
// dialog's WM_CANCELMODE (or disabling and enabling it) decorates it if one is.
bool HookLeftOn(HWND probe)
{
    SendMessageW(probe, WM_CANCELMODE, 0, 0);
    EnableWindow(probe, FALSE);
    EnableWindow(probe, TRUE);
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(probe, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG, 5000, &answer) &&
           answer == 1;
}

// Waits until a target that was busy answers again.
bool AwakeAgain(TargetProcess& target)
{
    for (int i = 0; i < 150; ++i) {
        if (target.Ask(TARGET_MAIN, 0, 1000) != -1)
            return true;
        Sleep(100);
    }
    return false;
}

bool LibraryMappedIn(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process)
        return false;
    HMODULE modules[512];
    DWORD bytes = 0;
    bool found = false;
    if (EnumProcessModules(process, modules, sizeof(modules), &bytes)) {
        for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
            wchar_t name[MAX_PATH] = {};
            if (GetModuleBaseNameW(process, modules[i], name, MAX_PATH) &&
                lstrcmpiW(name, VORLINT_LIBRARY_FILE) == 0)
                found = true;
        }
    }
    CloseHandle(process);
    return found;
}

// Windows the library refuses and handles that are not windows: nothing is
// decorated, no child under the caption gets our procedure, no hook stays on
// the target's thread, and nothing reaches anybody else's windows.
TEST_F(EndToEnd, RefusedWindowsAndBadHandlesGetNothing)
{
    TargetProcess target, bystander;
    ASSERT_TRUE(target.Start(L"E2E refused"));
    ASSERT_TRUE(bystander.Start(L"E2E bystander"));
    HWND probe = target.Main();
    auto unhook = (TalmorUnHookFn)(void*)GetProcAddress(module_, "TalmorUnHook");
    ASSERT_NE(unhook, nullptr);
    HWND dead = (HWND)target.Ask(TARGET_NEW_WINDOW);
    PostMessageW(dead, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100 && IsWindow(dead); ++i)
        PumpMessages(20);
    ASSERT_FALSE(IsWindow(dead));

    struct Case {
        const char* name;
        HWND window;
        HWND child;      // over the window's caption row, or null
        bool notAWindow;
    };
    std::vector<Case> cases;
    const struct { const char* name; TargetKind kind; } kinds[] = {
        {"no caption", KIND_NO_CAPTION}, {"tool window", KIND_TOOL},
        {"empty title", KIND_EMPTY_TITLE}, {"title begins with #", KIND_HASH_TITLE},
        {"plain child", KIND_PLAIN_CHILD},
    };
    for (const auto& k : kinds) {
        HWND window = (HWND)target.Ask(TARGET_NEW_KIND, k.kind);
        ASSERT_NE(window, nullptr) << k.name;
        cases.push_back({k.name, window, (HWND)target.Ask(TARGET_KIND_CHILD), false});
    }
    cases.push_back({"null", nullptr, nullptr, true});
    cases.push_back({"HWND_BROADCAST", HWND_BROADCAST, nullptr, true});
    cases.push_back({"-1", (HWND)-1, nullptr, true});
    cases.push_back({"destroyed window", dead, nullptr, true});
    cases.push_back({"desktop window", GetDesktopWindow(), nullptr, true});

    const UINT watched[] = {block_->hookMessage, WM_CANCELMODE, WM_KILLFOCUS, WM_NCPAINT};
    for (const Case& c : cases) {
        bystander.Ask(TARGET_CLEAR);
        SetLastError(0);
        EXPECT_EQ(hookWindow_(c.window, 0, 0, 1), 0) << c.name;
        if (c.notAWindow)
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE) << c.name;
        unhookWindow_(c.window);
        unhook(c.window);
        for (UINT message : watched)
            EXPECT_EQ(bystander.Ask(TARGET_COUNT, message), 0) << c.name << ", message " << message;
        if (!c.notAWindow) {
            EXPECT_FALSE(Ours(c.window)) << c.name;
            EXPECT_FALSE(Ours(c.child)) << c.name << ": its caption child";
            EXPECT_TRUE(target.OwnProc(c.child)) << c.name;
        }
        EXPECT_FALSE(HookLeftOn(probe)) << c.name;
        unhookWindow_(probe);
    }
    EXPECT_EQ(bystander.Ask(TARGET_MODULE_LOADED), 0);
    DWORD shell = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &shell);
    EXPECT_FALSE(LibraryMappedIn(shell)) << "the desktop's process";

    // A broadcast handle as the main window would send every click to every window.
    for (HWND bad : {HWND_BROADCAST, (HWND)-1}) {
        setMain_(bad);
        EXPECT_EQ(block_->mainWindow, sink_.Window());
    }
    EXPECT_TRUE(target.Alive());
}

// However often a window is decorated, and whatever handle a hook message
// carries, the last release leaves no hook on the thread.
TEST_F(EndToEnd, NoHookOutlivesTheLastRelease)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"E2E last release"));
    HWND main = target.Main();
    HWND other = (HWND)target.Ask(TARGET_NEW_WINDOW);
    HWND probe = (HWND)target.Ask(TARGET_NEW_WINDOW);

    // Decorated ten times (a hook each time), released once.
    for (int i = 0; i < 10; ++i)
        hookWindow_(main, 0, 0, 1);
    ASSERT_TRUE(Ours(main));
    unhookWindow_(main);
    EXPECT_FALSE(Ours(main));
    EXPECT_FALSE(HookLeftOn(probe)) << "decorated ten times";
    unhookWindow_(probe);

    // Made-up handles in hook messages of another process, and of this one.
    hookWindow_(main, 0, 0, 1);
    ChildProcess foreign;
    ASSERT_TRUE(foreign.Start(PeerCommand(L"send-hook " + std::to_wstring((UINT_PTR)main))));
    EXPECT_EQ(foreign.Wait(20000), 0);
    SendMessageW(main, block_->hookMessage, CAPTION_ON, 0x10);
    EXPECT_TRUE(Ours(main));
    unhookWindow_(main);
    EXPECT_FALSE(Ours(main));
    EXPECT_FALSE(HookLeftOn(probe)) << "forged handles";
    unhookWindow_(probe);

    // Two windows of the thread: the hook stays for the second, goes with it.
    hookWindow_(main, 0, 0, 1);
    hookWindow_(other, 0, 0, 1);
    unhookWindow_(main);
    EXPECT_FALSE(Ours(main));
    EXPECT_TRUE(Ours(other));
    unhookWindow_(other);
    EXPECT_FALSE(Ours(other));
    EXPECT_FALSE(HookLeftOn(probe)) << "two windows";
    EXPECT_TRUE(target.OwnProc(main) && target.OwnProc(other) && target.OwnProc(probe));

    // A decorated window that its application closes: nobody can release it,
    // and its hold on the thread's hook goes with it.
    HWND closed = (HWND)target.Ask(TARGET_NEW_WINDOW);
    hookWindow_(closed, 0, 0, 1);
    ASSERT_TRUE(Ours(closed));
    PostMessageW(closed, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100 && IsWindow(closed); ++i)
        PumpMessages(20);
    ASSERT_FALSE(IsWindow(closed));
    // (The destruction's own messages may decorate the window activated next,
    // while the hook still lives; a window made afterwards shows what is left.)
    HWND later = (HWND)target.Ask(TARGET_NEW_WINDOW);
    EXPECT_FALSE(HookLeftOn(later)) << "decorated window closed";
    EXPECT_TRUE(target.OwnProc(later));
    EXPECT_TRUE(target.Alive());
}

// Another party's hook that passes nothing on, put back on top before each
// command: no hook of ours can be shown to be a second one, yet however many
// come, none outlives the last release.
TEST_F(EndToEnd, NoHookOutlivesTheLastReleaseBehindAHookThatPassesNothingOn)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"E2E hook passing nothing"));
    HWND main = target.Main();
    HWND probe = (HWND)target.Ask(TARGET_NEW_WINDOW);
    hookWindow_(main, 0, 0, 1);  // the thread's hook, below the other party's
    std::vector<HWND> windows;
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(target.Ask(TARGET_HOOK_PASSING_NOTHING, 1), 1);
        windows.push_back((HWND)target.Ask(TARGET_NEW_WINDOW));
        hookWindow_(windows.back(), 0, 0, 1);
        EXPECT_TRUE(Ours(windows.back())) << "window " << i;
    }
    unhookWindow_(main);
    for (HWND w : windows) {
        unhookWindow_(w);
        EXPECT_FALSE(Ours(w));
    }
    EXPECT_FALSE(HookLeftOn(probe)) << "above the other party's hook";
    unhookWindow_(probe);
    ASSERT_EQ(target.Ask(TARGET_HOOK_PASSING_NOTHING, 0), 1);
    EXPECT_FALSE(HookLeftOn(probe)) << "below it";
    EXPECT_TRUE(target.Alive());
}

// A command to a target busy past the bound is reported by the last error
// and still takes effect, whole, once the target takes messages again.
TEST_F(EndToEnd, ACommandThatTimesOutTakesEffectWhenTheTargetWakes)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"E2E late command"));
    HWND main = target.Main();
    HWND probe = (HWND)target.Ask(TARGET_NEW_WINDOW);
    SetLastError(ERROR_TIMEOUT);
    hookWindow_(main, 0, 0, 1);
    EXPECT_EQ(GetLastError(), 0u) << "delivered in time";
    ASSERT_TRUE(Ours(main));

    target.Post(TARGET_HANG, 7000);
    Sleep(300);
    DWORD start = GetTickCount();
    SetLastError(0);
    EXPECT_EQ(unhookWindow_(main), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
    EXPECT_LT(GetTickCount() - start, 5800u);
    ASSERT_TRUE(AwakeAgain(target));
    EXPECT_FALSE(Ours(main)) << "the release arrived late";
    EXPECT_TRUE(target.OwnProc(main));
    EXPECT_FALSE(HookLeftOn(probe));
    unhookWindow_(probe);

    target.Post(TARGET_HANG, 7000);
    Sleep(300);
    start = GetTickCount();
    SetLastError(0);
    EXPECT_EQ(hookWindow_(main, 0, 0, 1), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
    EXPECT_LT(GetTickCount() - start, 5800u);
    ASSERT_TRUE(AwakeAgain(target));
    EXPECT_TRUE(Ours(main)) << "the decoration arrived late";
    unhookWindow_(main);
    EXPECT_FALSE(Ours(main));
    EXPECT_FALSE(HookLeftOn(probe)) << "the late decoration's hook went with its release";
    EXPECT_TRUE(target.Alive());
}

TEST_F(EndToEnd, WinesNotepadDecoratedClickedReleasedStillWorking)
{
    ChildProcess notepad;
    ASSERT_TRUE(notepad.Start(L"notepad.exe"));
    HWND window = WaitForNotepadOf(notepad.Id());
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

// The class and process of a window, for failure messages.
std::string Describe(HWND w)
{
    char name[64] = {};
    GetClassNameA(w, name, 64);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return std::string(name) + " of process " + std::to_string(pid);
}

// Whether a pop-up menu of the window's process shows: another process's
// left on the desktop is not it.
bool MenuShownBy(HWND window)
{
    DWORD owner = 0, process = 0;
    GetWindowThreadProcessId(window, &owner);
    for (HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu;
         menu = FindWindowExW(nullptr, menu, L"#32768", nullptr))
        if (IsWindowVisible(menu) && GetWindowThreadProcessId(menu, &process) && process == owner)
            return true;
    return false;
}

// Opens the window's system menu with Alt+Space, as a user does, once the
// window is in front: the keys go to the foreground window. The pointer is
// moved away first: an entry under it would be selected when the menu opens.
bool AltSpaceOpensAMenu(HWND window)
{
    MovePointer(POINT{GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) - 5});
    for (int i = 0; i < 100 && GetForegroundWindow() != window; ++i) {
        SetForegroundWindow(window);
        Sleep(20);
    }
    if (GetForegroundWindow() != window) {
        ADD_FAILURE() << "in front: " << Describe(GetForegroundWindow());
        return false;
    }
    PressChord(VK_MENU, VK_SPACE, 100);
    for (int i = 0; i < 250 && !MenuShownBy(window); ++i)
        Sleep(20);
    Sleep(100);  // its loop takes the keys from here on
    return MenuShownBy(window);
}

// The keyboard's way in, in another process: Alt+Space, then Up to the
// menu's last entry, our "Help ...". After the release the menu ends as
// notepad has it again: its own "About Wine", and the system's Close above.
TEST_F(EndToEnd, WinesNotepadSystemMenuFromTheKeyboard)
{
    ChildProcess notepad;
    ASSERT_TRUE(notepad.Start(L"notepad.exe"));
    HWND window = WaitForNotepadOf(notepad.Id());
    ASSERT_NE(window, nullptr);
    hookWindow_(window, 0, 0, 1);
    ASSERT_TRUE(Ours(window));
    ASSERT_TRUE(AltSpaceOpensAMenu(window));
    PressKey(VK_UP, 100);
    PressKey(VK_RETURN, 100);
    ASSERT_TRUE(WaitForNotifications(1))
        << "menu still open: " << MenuShownBy(window) << ", in front "
        << Describe(GetForegroundWindow()) << ", notepad is process " << notepad.Id();
    EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_HELP);
    EXPECT_EQ(sink_.At(0).window, window);
    EXPECT_EQ(notepad.Wait(0), -1);

    unhookWindow_(window);
    ASSERT_FALSE(Ours(window));
    ASSERT_TRUE(AltSpaceOpensAMenu(window));
    PressKey(VK_UP, 100);  // notepad's own "About Wine"
    PressKey(VK_UP, 100);  // the system's Close
    PressKey(VK_RETURN, 100);
    EXPECT_EQ(notepad.Wait(10000), 0) << "Close is second from the end again";
    EXPECT_EQ(sink_.Count(), 1);
}

// ---- the caption control message: only the host's sends act

// Every message posted to the window before now has been handled: a thread
// takes its posts in order, and a send before any of them.
bool PostsHandled(TargetProcess& target, HWND window)
{
    target.Ask(TARGET_CLEAR);
    PostMessageW(window, WM_USER + 7, 0, 0);
    for (int i = 0; i < 250; ++i) {
        if (target.CountOf(window, WM_USER + 7) >= 1)
            return true;
        PumpMessages(20);
    }
    return false;
}

struct ControlMode {
    const wchar_t* title;
    const wchar_t* peer;
    bool overlay;
};
const ControlMode kControlModes[] = {
    {L"E2E control, frame", L"peer.exe", false},
    {L"E2E control, overlay", COMPOSED_PEER, true},
};

class ControlFromOutside : public HostFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ReportWindows10For(COMPOSED_PEER));
        HostFixture::SetUp();
    }
    // The target's main window decorated in the mode, its stop face shown.
    HWND Decorate(TargetProcess& target, const ControlMode& mode)
    {
        const HWND main = target.Main();
        SetForegroundWindow(main);
        hookWindow_(main, 0, 0, 1);
        EXPECT_TRUE(Ours(main)) << mode.peer;
        EXPECT_EQ(WaitForOverlayOf(target.Id(), main, true) != nullptr, mode.overlay) << mode.peer;
        EXPECT_TRUE(ShowsStopButton(main)) << mode.peer;
        return main;
    }
    // Still decorated as before, and the host told nothing.
    void StaysDecorated(TargetProcess& target, HWND main, const ControlMode& mode)
    {
        ASSERT_TRUE(PostsHandled(target, main)) << mode.peer;
        PumpMessages(200);
        EXPECT_EQ(sink_.Count(), 0) << mode.peer << ": a notification reached the host";
        EXPECT_TRUE(Ours(main)) << mode.peer << ": the decoration was stripped";
        EXPECT_FALSE(target.OwnProc(main)) << mode.peer;
        EXPECT_EQ(WaitForOverlayOf(target.Id(), main, true) != nullptr, mode.overlay) << mode.peer;
        EXPECT_TRUE(ShowsStopButton(main)) << mode.peer;
        EXPECT_EQ(target.CountOf(main, WM_NULL), 0) << mode.peer << ": answered as WM_NULL is";
        EXPECT_TRUE(target.Alive()) << mode.peer;
    }
};

// Another process posts every code from 100 to 120 with the lParams a press
// once took (0, the label 1, the arrow 2): nothing acts, in either mode. The
// host's sends act as ever.
TEST_F(ControlFromOutside, PostedCodesActOnNothingInEitherMode)
{
    for (const ControlMode& mode : kControlModes) {
        TargetProcess target;
        ASSERT_TRUE(target.Start(mode.title, L"", mode.peer));
        const HWND main = Decorate(target, mode);
        for (WPARAM code = 100; code <= 120; ++code)
            for (LPARAM lParam = 0; lParam <= 2; ++lParam)
                EXPECT_TRUE(PostMessageW(main, WM_NULL, code, lParam));
        StaysDecorated(target, main, mode);

        DWORD_PTR answer = 7;
        EXPECT_TRUE(SendMessageTimeoutW(main, WM_NULL, CAPTION_REDRAW, 0, SMTO_ABORTIFHUNG, 5000,
                                        &answer));
        EXPECT_EQ(answer, 0u);
        EXPECT_TRUE(ShowsStopButton(main)) << mode.peer;
        EXPECT_TRUE(SendMessageTimeoutW(main, WM_NULL, CAPTION_RESTORE, 0, SMTO_ABORTIFHUNG, 5000,
                                        &answer));
        EXPECT_FALSE(Ours(main)) << mode.peer << ": the host's restore";
        EXPECT_TRUE(target.OwnProc(main)) << mode.peer;
        EXPECT_EQ(sink_.Count(), 0) << mode.peer;
        EXPECT_TRUE(target.Alive()) << mode.peer;
    }
}

// The target's own WH_GETMESSAGE hook discards keypad keys by making them
// WM_NULL, the virtual key left in wParam; the user presses them for real.
// '*' (VK_MULTIPLY, 106) comes first, then the digits with '9' (105), '8'
// (104) and '6' (102) among them.
TEST_F(ControlFromOutside, KeypadKeysAnApplicationDiscardsActOnNothingInEitherMode)
{
    const WORD keys[] = {VK_MULTIPLY, VK_NUMPAD0, VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3,
                         VK_NUMPAD4,  VK_NUMPAD5, VK_NUMPAD6, VK_NUMPAD7, VK_NUMPAD8,
                         VK_NUMPAD9,  VK_ADD,     VK_SUBTRACT, VK_DECIMAL, VK_DIVIDE};
    const LRESULT pressed = (LRESULT)(sizeof(keys) / sizeof(keys[0]));
    for (const ControlMode& mode : kControlModes) {
        TargetProcess target;
        ASSERT_TRUE(target.Start(mode.title, L"keypad", mode.peer));
        const HWND main = Decorate(target, mode);
        for (int i = 0; i < 50 && GetForegroundWindow() != main; ++i) {
            SetForegroundWindow(main);
            PumpMessages(20);
        }
        ASSERT_EQ(GetForegroundWindow(), main) << mode.peer;
        for (WORD key : keys)
            PressKey(key, 60);
        for (int i = 0; i < 100 && target.Ask(TARGET_KEYPAD_DISCARDED) < pressed; ++i)
            PumpMessages(20);
        EXPECT_EQ(target.Ask(TARGET_KEYPAD_DISCARDED), pressed) << mode.peer;
        EXPECT_EQ(target.Ask(TARGET_KEYPAD_DISCARDED, VK_MULTIPLY), 1) << mode.peer;
        EXPECT_EQ(target.Ask(TARGET_KEYPAD_DISCARDED, VK_NUMPAD9), 1) << mode.peer;
        StaysDecorated(target, main, mode);
    }
}

}  // namespace
