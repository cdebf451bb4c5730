// What the library survives inside other processes, and that it leaks nothing.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "button/menu.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "host_fixture.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"

namespace {

class Soak : public HostFixture {};

// A long soak beside the other tests: its target stays in the desktop's
// lock-free corner, and its library is a copy with a settings block of its own.
class LockFreeSoak : public HostFixture {
protected:
    std::wstring Library() override { return ModuleFolder() + L"isolated\\vorlinthook.dll"; }
};

// 500 cycles of decorate, click, release, then more paints than the target's
// GDI table holds: the target answers throughout, gets its procedures back,
// keeps one registry block, and still creates objects and paints correctly.
TEST_F(LockFreeSoak, FiveHundredCyclesAndSeventyThousandPaintsInOneTarget)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Soak target", L"children corner"));
    HWND main = target.Main();
    const LPARAM label = LabelPoint(main);
    for (int cycle = 0; cycle < 500; ++cycle) {
        hookWindow_(main, 0, 0, 1);
        ASSERT_TRUE(Ours(main)) << "cycle " << cycle;
        SendMessageW(main, WM_NCLBUTTONDOWN, HTCAPTION, label);  // "Stop Sharing": notifies
        unhookWindow_(main);
        ASSERT_EQ(target.Ask(TARGET_ORIGINAL_PROCS), 3) << "cycle " << cycle;
    }
    EXPECT_EQ(sink_.Count(), 500);
    EXPECT_EQ(target.Ask(TARGET_POOL_BLOCKS), 1);

    hookWindow_(main, 0, 0, 1);
    for (int i = 0; i < 70000; ++i)
        SendMessageW(main, WM_NULL, CAPTION_REDRAW, 0);
    EXPECT_EQ(target.Ask(TARGET_CREATE_OBJECTS), 1);
    // A frame paint, then the pixels on the screen. Beside other tests the
    // system now and then paints the caption once more before the screen is
    // read; a fresh frame paint must then bring the button back.
    for (int i = 0; i < 3; ++i) {
        SendMessageW(main, WM_NCPAINT, 1, 0);
        if (ShowsStopButton(main))
            break;
    }
    EXPECT_TRUE(ShowsStopButton(main));
    unhookWindow_(main);
    EXPECT_EQ(target.Ask(TARGET_ORIGINAL_PROCS), 3);
    EXPECT_TRUE(target.Alive());
}

// The menu is loaded and destroyed on every call: far more calls than the
// USER table holds (about 32,000 objects, two per menu) leave it usable.
TEST(SoakInProcess, FortyThousandMenusLeaveTheUserTableUsable)
{
    AttachLinkedLibrary();
    HWND window = CreateRecordingWindow(L"Menu soak");
    Subclass(nullptr, window);
    CaptionGeometry g;
    ASSERT_TRUE(ComputeCaptionGeometry(window, &g));
    // A destroyed window keeps its record until a purge: every entry is set,
    // no place to show the menu is found, and the menu is destroyed.
    HWND gone = CreateRecordingWindow(L"Gone");
    Subclass(nullptr, gone);
    DestroyWindow(gone);
    for (int i = 0; i < 40000; ++i)
        DrawMenu(gone, g);
    HMENU menus[100];
    for (HMENU& m : menus) {
        m = CreatePopupMenu();
        ASSERT_NE(m, nullptr) << "USER table full after menus";
    }
    for (HMENU m : menus)
        DestroyMenu(m);
    // And opened for real, dismissed at once, a few hundred times.
    for (int i = 0; i < 300; ++i) {
        PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        DrawMenu(window, g);
    }
    ASSERT_NE(CreatePopupMenu(), nullptr);
    UnSubclass(window, false);
    DestroyWindow(window);
}

TEST_F(Soak, HostKilledWhileWindowsAreDecorated)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Soak host killed", L"children"));
    HWND main = target.Main();
    ChildProcess host;
    wchar_t handle[32];
    wsprintfW(handle, L"0x%lx", (unsigned long)(UINT_PTR)main);
    ASSERT_TRUE(host.Start(L"\"" + ModuleFolder() + L"..\\vorlinthost.exe\" --seconds 120 --window " +
                           handle));
    for (int i = 0; i < 100 && !Ours(main); ++i)
        PumpMessages(50);
    ASSERT_TRUE(Ours(main));
    HWND hostWindow = block_->mainWindow;
    EXPECT_NE(hostWindow, sink_.Window());
    host.Kill();
    EXPECT_FALSE(IsWindow(hostWindow));
    EXPECT_TRUE(target.Alive());
    DWORD start = GetTickCount();
    SendMessageW(main, WM_NCLBUTTONDOWN, HTCAPTION, LabelPoint(main));
    EXPECT_LT(GetTickCount() - start, 3500u);  // within the notification bound
    EXPECT_TRUE(Ours(main));
    target.Ask(TARGET_CLEAR);
    SendMessageW(main, WM_USER + 7, 0, 0);  // still answering, through our procedure
    EXPECT_EQ(target.Ask(TARGET_COUNT, WM_USER + 7), 1);
    EXPECT_TRUE(target.Alive());
    unhookWindow_(main);
}

TEST_F(Soak, TargetKilledWhileTheHostWaitsForIt)
{
    for (int phase = 0; phase < 2; ++phase) {
        TargetProcess target;
        ASSERT_TRUE(target.Start(L"Soak killed target"));
        HWND main = target.Main();
        if (phase == 1)
            hookWindow_(main, 0, 0, 1);
        target.Post(TARGET_HANG, 60000);
        Sleep(100);
        struct Killer {
            static DWORD WINAPI Run(LPVOID p)
            {
                Sleep(1000);
                ((TargetProcess*)p)->Kill();
                return 0;
            }
        };
        HANDLE killer = CreateThread(nullptr, 0, Killer::Run, &target, 0, nullptr);
        DWORD start = GetTickCount();
        if (phase == 0)
            hookWindow_(main, 0, 0, 1);
        else
            unhookWindow_(main);
        EXPECT_LT(GetTickCount() - start, 12000u) << phase;
        WaitForSingleObject(killer, 10000);
        CloseHandle(killer);
    }
}

TEST_F(Soak, UnloadedFromATargetWithWindowsOfTwoThreadsDecorated)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Soak unload", L"children"));
    HWND main = target.Main();
    HWND second = (HWND)target.Ask(TARGET_THREAD_WINDOW);
    ASSERT_NE(second, nullptr);
    hookWindow_(main, 0, 0, 1);
    hookWindow_(second, 0, 0, 1);
    ASSERT_TRUE(Ours(main) && Ours(second) && Ours(target.Child()));
    EXPECT_EQ(target.Ask(TARGET_ORIGINAL_PROCS), 0);
    // Freed until unmapped. (The hooks stay on both threads; Wine maps the
    // library again for the next hooked message, with a fresh state.)
    EXPECT_GT(target.Ask(TARGET_FREE_LIBRARY), 0);
    EXPECT_EQ(target.Ask(TARGET_ORIGINAL_PROCS), 7);
    target.Ask(TARGET_CLEAR);
    SendMessageW(main, WM_USER + 7, 0, 0);
    EXPECT_EQ(target.Ask(TARGET_COUNT, WM_USER + 7), 1);
    EXPECT_TRUE(target.Alive());
}

// A window of another thread that another party subclassed after us is asked,
// not judged by its procedure: at unload it gets its original procedure back,
// and its next message does not run into the unmapped library.
TEST_F(Soak, UnloadedWhileAnotherPartySubclassedOnTopOnAnotherThread)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Soak unload under another", L"children"));
    HWND second = (HWND)target.Ask(TARGET_THREAD_WINDOW);
    ASSERT_NE(second, nullptr);
    // No window of an earlier test to repaint: the decoration ends at once.
    block_->lastHookedWindow = nullptr;
    hookWindow_(second, 0, 0, 1);
    ASSERT_TRUE(Ours(second));
    ASSERT_EQ(target.Ask(TARGET_SUBCLASS_ON_TOP, (WPARAM)second), 1);
    ASSERT_TRUE(Ours(second));  // the other party passes the query on to us
    EXPECT_GT(target.Ask(TARGET_FREE_LIBRARY), 0);
    EXPECT_EQ(target.Ask(TARGET_MODULE_LOADED), 0);
    target.Ask(TARGET_CLEAR);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(second, WM_USER + 7, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    EXPECT_TRUE(target.Alive());
    EXPECT_EQ(target.CountOf(second, WM_USER + 7), 1);
    EXPECT_TRUE(target.OwnProc(second));
}

// Many windows per thread in each of three processes, decorated and released
// in turn, round after round: every command takes effect at once, and once all
// are released no hook is left, so a window disabled and enabled again (a
// modal dialog's WM_CANCELMODE) stays undecorated.
struct LoadShape {
    const char* name;
    int threads;    // one or two
    int perThread;  // captioned windows on each
};

class SoakLoad : public HostFixture, public ::testing::WithParamInterface<LoadShape> {};

// Process by process: the main thread's windows, then the second thread's.
static std::vector<HWND> MakeLoadWindows(TargetProcess& target, const LoadShape& shape)
{
    std::vector<HWND> mine = {target.Main()};
    if (shape.threads == 2)
        mine.push_back((HWND)target.Ask(TARGET_THREAD_WINDOW));
    for (int i = 1; i < shape.perThread; ++i) {
        mine.push_back((HWND)target.Ask(TARGET_NEW_WINDOW));
        if (shape.threads == 2)
            mine.push_back((HWND)target.Ask(TARGET_THREAD_NEW_WINDOW));
    }
    return mine;
}

TEST_P(SoakLoad, ManyWindowsPerThreadInThreeProcessesDecoratedAndReleasedInTurn)
{
    const LoadShape shape = GetParam();
    const int kProcesses = 3;
    TargetProcess targets[kProcesses];
    std::vector<HWND> windows;
    std::vector<TargetProcess*> owner;
    for (int p = 0; p < kProcesses; ++p) {
        ASSERT_TRUE(targets[p].Start(L"Soak load " + std::to_wstring(p)));
        for (HWND w : MakeLoadWindows(targets[p], shape)) {
            ASSERT_NE(w, nullptr);
            windows.push_back(w);
            owner.push_back(&targets[p]);
        }
    }
    // Interleaved: one window of each process in turn, alternating threads.
    std::vector<size_t> order;
    const size_t perProcess = windows.size() / kProcesses;
    for (size_t i = 0; i < perProcess; ++i)
        for (int p = 0; p < kProcesses; ++p)
            order.push_back(p * perProcess + i);

    int decorated = 0, released = 0;
    for (int round = 0; round < 3; ++round) {
        for (size_t n = 0; n < order.size(); ++n) {
            hookWindow_(windows[order[n]], 0, 0, 1);
            EXPECT_TRUE(Ours(windows[order[n]])) << "round " << round << ", decoration " << n;
            decorated += Ours(windows[order[n]]) ? 1 : 0;
        }
        // Released in the order of a different interleaving.
        for (size_t n = 0; n < order.size(); ++n) {
            size_t k = order[(n * 7) % order.size()];
            unhookWindow_(windows[k]);
            EXPECT_FALSE(Ours(windows[k])) << "round " << round << ", release " << n;
            released += Ours(windows[k]) ? 0 : 1;
        }
        for (size_t k = 0; k < windows.size(); ++k) {
            EXPECT_TRUE(owner[k]->OwnProc(windows[k])) << "round " << round << ", window " << k;
            SendMessageW(windows[k], WM_CANCELMODE, 0, 0);
            EnableWindow(windows[k], FALSE);
            EnableWindow(windows[k], TRUE);
        }
        for (size_t k = 0; k < windows.size(); ++k)
            ASSERT_FALSE(Ours(windows[k])) << "round " << round << ": a hook stayed, window " << k;
    }
    printf("%s: decorated %d of %d, released %d of %d\n", shape.name, decorated,
           3 * (int)windows.size(), released, 3 * (int)windows.size());
    for (TargetProcess& t : targets)
        EXPECT_TRUE(t.Alive());
}

INSTANTIATE_TEST_SUITE_P(Shapes, SoakLoad,
                         ::testing::Values(LoadShape{"TwoThreadsOfFour", 2, 4},
                                           LoadShape{"OneThreadOfSixtyFour", 1, 64}),
                         [](const ::testing::TestParamInfo<LoadShape>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Soak, BadInputSweptInAProcessOfItsOwn)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Soak sweep", L"children"));
    HWND main = target.Main();
    hookWindow_(main, 0, 0, 1);
    ChildProcess sweep;
    ASSERT_TRUE(sweep.Start(PeerCommand(L"sweep " + std::to_wstring((UINT_PTR)main))));
    EXPECT_EQ(sweep.Wait(100000), 0);  // a crash shows as another exit code
    setMain_(sink_.Window());
    EXPECT_TRUE(target.Alive());
    EXPECT_TRUE(Ours(main));
    EXPECT_TRUE(Ours(target.Child()));
    EXPECT_EQ(block_->shareState, 1);
    unhookWindow_(main);
}

TEST_F(Soak, ANonexistentWindowInstallsNoGlobalHook)
{
    HWND dead = CreateRecordingWindow(L"Dead before hooking");
    DestroyWindow(dead);
    EXPECT_EQ(hookWindow_(dead, 1, 0, 1), 0);
    EXPECT_EQ(hookWindow_(nullptr, 1, 0, 1), 0);
    TargetProcess bystander;
    ASSERT_TRUE(bystander.Start(L"Soak bystander"));
    bystander.Ask(TARGET_NEW_WINDOW);
    SendMessageW(bystander.Main(), WM_CANCELMODE, 0, 0);
    EXPECT_EQ(bystander.Ask(TARGET_MODULE_LOADED), 0);
    EXPECT_FALSE(Ours(bystander.Main()));
}

}  // namespace

namespace {

// The host program acts only on what the library sends: one of the seven codes,
// about a window it decorated (null for NOTIFY_STOP_SHARING), without payload.
TEST_F(Soak, HostProgramIgnoresForgedNotifications)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Soak forged"));
    HWND main = target.Main();
    ChildProcess host;
    wchar_t handle[32];
    wsprintfW(handle, L"0x%lx", (unsigned long)(UINT_PTR)main);
    ASSERT_TRUE(host.Start(L"\"" + ModuleFolder() + L"..\\vorlinthost.exe\" --seconds 6 --window " +
                               handle, true));
    for (int i = 0; i < 100 && !Ours(main); ++i)
        PumpMessages(50);
    ASSERT_TRUE(Ours(main));
    HWND hostWindow = block_->mainWindow;
    char payload[4] = "abc";
    struct Forged {
        ULONG_PTR code;
        HWND window;
        DWORD size;
    } forged[] = {{99, main, 0}, {0, main, 0}, {NOTIFY_HELP, GetDesktopWindow(), 0},
                  {NOTIFY_STOP_SHARING, main, 0}, {NOTIFY_PAUSE, main, 3}};
    for (const Forged& f : forged) {
        COPYDATASTRUCT data = {f.code, f.size, f.size ? payload : nullptr};
        SendMessageW(hostWindow, WM_COPYDATA, (WPARAM)f.window, (LPARAM)&data);
    }
    COPYDATASTRUCT genuine = {NOTIFY_PAUSE, 0, nullptr};
    SendMessageW(hostWindow, WM_COPYDATA, (WPARAM)main, (LPARAM)&genuine);
    EXPECT_EQ(block_->shareState, 2);  // answered like a host: paused
    EXPECT_EQ(host.Wait(30000), 0);
    const std::string out = host.Output();
    size_t ignored = 0;
    for (size_t at = out.find("ignored"); at != std::string::npos; at = out.find("ignored", at + 1))
        ++ignored;
    EXPECT_EQ(ignored, 5u) << out;
    EXPECT_NE(out.find("NOTIFY_PAUSE window="), std::string::npos) << out;
    EXPECT_NE(out.find("share state 2"), std::string::npos) << out;
    EXPECT_NE(out.find("released"), std::string::npos) << out;
    EXPECT_FALSE(Ours(main));
    setShare_(1);
}

}  // namespace
