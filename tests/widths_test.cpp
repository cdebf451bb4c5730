// Both widths at once: this process is the host through the hosting library,
// in the 32-bit tree and in the 64-bit one alike; one target is a process of
// the other width (the other tree's peer), reached through the bridge, the
// other one of this width. Runs in the 64-bit prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "bridge_client.h"
#include "bridge_protocol.h"
#include "host_fixture.h"
#include "user_input.h"
#include "vorlinthosting.h"

namespace {

enum { OWN_WIDTH = 8 * sizeof(void*), OTHER_WIDTH = 96 - OWN_WIDTH };
#ifdef _WIN64
#define OTHER_BRIDGE_FILE L"vorlintbridge32.exe"
#define OTHER_NOTEPAD L"C:\\windows\\syswow64\\notepad.exe"
#else
#define OTHER_BRIDGE_FILE L"vorlintbridge64.exe"
#define OTHER_NOTEPAD L"C:\\windows\\sysnative\\notepad.exe"
#endif

// The settings block as a process of the other width that maps its library sees it.
std::string OtherSettings()
{
    ChildProcess peer;
    if (!peer.Start(PeerCommand(L"settings", PEER_OTHER), true) || peer.Wait(20000) != 0)
        return "";
    return peer.Output();
}

long Field(const std::string& settings, const char* name)
{
    size_t at = settings.find(std::string(" ") + name + "=");
    if (at == std::string::npos)
        return -12345;
    return strtol(settings.c_str() + at + strlen(name) + 2, nullptr, 10);
}

// A process that does not end in time is ended here, so that it holds up nothing.
bool Ends(DWORD pid, DWORD milliseconds)
{
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    if (!process)
        return true;  // already gone
    const bool ended = WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(process, 1);
    CloseHandle(process);
    return ended;
}

std::wstring Hex(HWND window)
{
    wchar_t text[32];
    wsprintfW(text, L"0x%lx", (unsigned long)(UINT_PTR)window);
    return text;
}

class BothWidths : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The bridge is found where the build puts it (x64\ or ..\).
        ASSERT_TRUE(VorlintStart(LibraryPath().c_str(), nullptr));
        VorlintSetMainWindow(sink_.Window());
        // A window of our own attaches this process to the desktop's input.
        input_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"input", WS_POPUP, 0, 0, 1, 1,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        VorlintStop();
        DestroyWindow(input_);
        HostFixture::TearDown();
    }
    // The other width's target at the top of the desktop, this width's below it.
    void StartBoth(const wchar_t* name)
    {
        ASSERT_TRUE(other_.Start(std::wstring(name) + L" other", L"children", PEER_OTHER));
        ASSERT_TRUE(own_.Start(std::wstring(name) + L" own", L"children"));
        SetWindowPos(other_.Main(), HWND_TOP, 40, 40, 560, 300, SWP_NOZORDER);
        SetWindowPos(own_.Main(), HWND_TOP, 40, 420, 560, 300, SWP_NOZORDER);
        PumpMessages(200);
    }
    void DecorateBoth()
    {
        VorlintSetHookWindow(other_.Main(), 0, 0, 1);
        VorlintSetHookWindow(own_.Main(), 0, 0, 1);
    }
    POINT LabelPixel(HWND window)
    {
        LPARAM p = LabelPoint(window);
        return POINT{(SHORT)LOWORD(p), (SHORT)HIWORD(p)};
    }

    TargetProcess other_, own_;
    HWND input_ = nullptr;
};

TEST_F(BothWidths, DecoratesA64BitAndA32BitWindowAtOnce)
{
    StartBoth(L"Widths decorated");
    HWND other = other_.Main(), own = own_.Main();
    EXPECT_EQ(VorlintWindowWidth(other), (int)OTHER_WIDTH);
    EXPECT_EQ(VorlintWindowWidth(own), (int)OWN_WIDTH);
    EXPECT_EQ(VorlintWindowWidth(nullptr), 0);
    EXPECT_EQ(VorlintBridgeProcessId(), 0u);  // started on demand only
    DecorateBoth();
    EXPECT_NE(VorlintBridgeProcessId(), 0u);
    EXPECT_EQ(other_.Ask(TARGET_MODULE_LOADED), 1);  // the other width's library there
    EXPECT_EQ(own_.Ask(TARGET_MODULE_LOADED), 1);    // this width's there
    EXPECT_TRUE(Ours(other) && Ours(other_.Child()));
    EXPECT_TRUE(Ours(own) && Ours(own_.Child()));
    EXPECT_TRUE(ShowsStopButton(other));
    EXPECT_TRUE(ShowsStopButton(own));
    EXPECT_EQ(other_.Ask(TARGET_ORIGINAL_PROCS), 0);
    // One set of settings: the other width's block has the same main window and state.
    const std::string settings = OtherSettings();
    EXPECT_EQ(Field(settings, "mainWindow"), (long)(UINT_PTR)sink_.Window()) << settings;
    EXPECT_EQ(Field(settings, "shareState"), 1) << settings;
    EXPECT_EQ(Field(settings, "lastHookedWindow"), (long)(UINT_PTR)other) << settings;
    EXPECT_EQ(block_->lastHookedWindow, own);
}

TEST_F(BothWidths, LabelClicksAndMenuChoicesNotifyTheHostWithTheirWindow)
{
    StartBoth(L"Widths clicked");
    DecorateBoth();
    ASSERT_TRUE(ShowsStopButton(other_.Main()) && ShowsStopButton(own_.Main()));
    int expected = 0;
    for (HWND window : {other_.Main(), own_.Main()}) {
        // "Stop Sharing this Window", the third entry below the pause entry.
        ChooseFromMenuOpenedAt(ArrowFacePixel(window), 3);
        ASSERT_TRUE(WaitForNotifications(++expected)) << Hex(window);
        EXPECT_EQ(sink_.At(expected - 1).code, (ULONG_PTR)NOTIFY_STOP_WINDOW);
        EXPECT_EQ(sink_.At(expected - 1).window, window);
        EXPECT_TRUE(ButtonGone(window));  // green now: "Start Sharing"
        ClickAt(LabelPixel(window));
        ASSERT_TRUE(WaitForNotifications(++expected)) << Hex(window);
        EXPECT_EQ(sink_.At(expected - 1).code, (ULONG_PTR)NOTIFY_START_WINDOW);
        EXPECT_EQ(sink_.At(expected - 1).window, window);
        EXPECT_EQ(sink_.At(expected - 1).payload, 0u);
        EXPECT_TRUE(ShowsStopButton(window));
    }
}

TEST_F(BothWidths, ShareStateZeroReleasesBoth)
{
    StartBoth(L"Widths share off");
    DecorateBoth();
    ASSERT_TRUE(Ours(other_.Main()) && Ours(own_.Main()));
    VorlintSetGlobalScreenShareState(0);
    EXPECT_EQ(Field(OtherSettings(), "shareState"), 0);
    EXPECT_EQ(block_->shareState, 0);
    for (TargetProcess* target : {&other_, &own_}) {
        SendMessageW(target->Main(), WM_USER + 1, 0, 0);
        SendMessageW(target->Child(), WM_USER + 1, 0, 0);
        EXPECT_EQ(target->Ask(TARGET_ORIGINAL_PROCS), 3);
        EXPECT_FALSE(Ours(target->Main()));
        EXPECT_TRUE(ButtonGone(target->Main()));
        EXPECT_TRUE(target->Alive());
    }
    // A hook command for one width sets sharing again for both.
    VorlintSetHookWindow(own_.Main(), 0, 1, 0);
    const std::string settings = OtherSettings();
    EXPECT_EQ(Field(settings, "shareState"), 1) << settings;
    EXPECT_EQ(Field(settings, "windowToggleDisabled"), 1) << settings;
    EXPECT_EQ(Field(settings, "pauseItemEnabled"), 0) << settings;
}

TEST_F(BothWidths, UnHookWindowRestoresBoth)
{
    StartBoth(L"Widths released");
    DecorateBoth();
    ASSERT_TRUE(Ours(other_.Main()) && Ours(own_.Main()));
    for (TargetProcess* target : {&other_, &own_}) {
        HWND window = target->Main();
        VorlintUnHookWindow(window);
        EXPECT_EQ(target->Ask(TARGET_ORIGINAL_PROCS), 3) << Hex(window);
        EXPECT_FALSE(Ours(window));
        EXPECT_TRUE(ButtonGone(window));
        // The hook went with it: a WM_CANCELMODE no longer decorates.
        SendMessageW(window, WM_CANCELMODE, 0, 0);
        EXPECT_FALSE(Ours(window));
        target->Ask(TARGET_CLEAR);
        SendMessageW(window, WM_USER + 7, 0, 0);
        EXPECT_EQ(target->Ask(TARGET_COUNT, WM_USER + 7), 1);
    }
}

TEST_F(BothWidths, TheBridgeRefusesCommandsFromAProcessThatDidNotStartIt)
{
    StartBoth(L"Widths foreign");
    DecorateBoth();
    const DWORD bridge = VorlintBridgeProcessId();
    ASSERT_NE(bridge, 0u);
    const std::wstring pid = std::to_wstring(bridge);
    // Of either width, and whatever it asks.
    for (const wchar_t* peer : {L"peer.exe", PEER_OTHER}) {
        ChildProcess foreign;
        ASSERT_TRUE(foreign.Start(PeerCommand(L"bridge-call " + pid + L" " +
                                                  std::to_wstring(BRIDGE_SET_SHARE_STATE) + L" 0 0",
                                              peer)));
        EXPECT_EQ(foreign.Wait(20000), (long)BRIDGE_REFUSED) << peer;
        ChildProcess unhook;
        ASSERT_TRUE(unhook.Start(PeerCommand(L"bridge-call " + pid + L" " +
                                                 std::to_wstring(BRIDGE_UNHOOK_WINDOW) + L" 0 " +
                                                 Hex(other_.Main()),
                                             peer)));
        EXPECT_EQ(unhook.Wait(20000), (long)BRIDGE_REFUSED) << peer;
    }
    EXPECT_EQ(Field(OtherSettings(), "shareState"), 1);
    SendMessageW(other_.Main(), WM_USER + 1, 0, 0);
    EXPECT_TRUE(Ours(other_.Main()));
    EXPECT_EQ(VorlintBridgeProcessId(), bridge);
    // The host itself is still served.
    VorlintSetGlobalScreenShareState(2);
    EXPECT_EQ(Field(OtherSettings(), "shareState"), 2);
    VorlintSetGlobalScreenShareState(1);
}

// What the host gets from a command: the answer and the last error.
struct Outcome {
    LRESULT answer;
    DWORD error;
};

template <typename Call> Outcome OutcomeOf(Call call)
{
    SetLastError(ERROR_IO_PENDING);  // what the pipe leaves: never what the host is told
    const LRESULT answer = call();
    return {answer, GetLastError()};
}

// A window of the other width goes through the bridge, one of this width to
// the library here: the host learns the same of both, the answer and the last
// error alike.
TEST_F(BothWidths, TheAnswerAndTheLastErrorCrossTheBridge)
{
    StartBoth(L"Widths outcome");
    Outcome set[2], unhook[2], busy[2];
    TargetProcess* targets[2] = {&other_, &own_};
    for (int i = 0; i < 2; ++i) {
        HWND window = targets[i]->Main();
        set[i] = OutcomeOf([&] { return VorlintSetHookWindow(window, 0, 0, 1); });
        EXPECT_EQ(set[i].error, (DWORD)ERROR_SUCCESS) << Hex(window);
        EXPECT_TRUE(Ours(window));
        unhook[i] = OutcomeOf([&] { return VorlintUnHookWindow(window); });
        EXPECT_EQ(unhook[i].error, (DWORD)ERROR_SUCCESS) << Hex(window);
        EXPECT_FALSE(Ours(window));

        // Busy past the bound: the command takes effect when the target wakes.
        targets[i]->Post(TARGET_HANG, 7000);
        Sleep(300);
        busy[i] = OutcomeOf([&] { return VorlintSetHookWindow(window, 0, 0, 1); });
        EXPECT_EQ(busy[i].answer, 0) << Hex(window);
        EXPECT_EQ(busy[i].error, (DWORD)ERROR_TIMEOUT) << Hex(window);
        ASSERT_TRUE(targets[i]->AwakeAgain());
        EXPECT_TRUE(Ours(window)) << "the decoration arrived late";
        VorlintUnHookWindow(window);
    }
    EXPECT_EQ(set[0].answer, set[1].answer);
    EXPECT_EQ(unhook[0].answer, unhook[1].answer);

    // Refused handles, whichever width they take: the desktop window (of the
    // desktop's process, 64-bit here) and a window that went.
    HWND gone = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
    DestroyWindow(gone);
    for (HWND refused : {GetDesktopWindow(), gone}) {
        for (const Outcome& outcome :
             {OutcomeOf([&] { return VorlintSetHookWindow(refused, 0, 0, 1); }),
              OutcomeOf([&] { return VorlintUnHookWindow(refused); })}) {
            EXPECT_EQ(outcome.answer, 0) << Hex(refused);
            EXPECT_EQ(outcome.error, (DWORD)ERROR_INVALID_WINDOW_HANDLE) << Hex(refused);
        }
    }

    // A gone window has no width, so the host keeps it here; the bridge,
    // asked straight, refuses it with the same error.
    const DWORD pid = VorlintBridgeProcessId();
    ASSERT_NE(pid, 0u);
    BridgeClient straight = {};
    straight.process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    ASSERT_NE(straight.process, nullptr);
    straight.pid = pid;
    BridgePipeName(pid, straight.pipe, sizeof(straight.pipe) / sizeof(wchar_t));
    for (BridgeCommand command : {BRIDGE_SET_HOOK_WINDOW, BRIDGE_UNHOOK_WINDOW}) {
        BridgeRequest request = {};
        request.command = command;
        request.window = BridgeWindowValue(gone);
        request.pauseItemEnabled = 1;
        BridgeReply reply = {};
        ASSERT_TRUE(BridgeCall(&straight, request, 5000, &reply)) << command;
        EXPECT_EQ(reply.status, (UINT32)BRIDGE_DONE) << command;
        EXPECT_EQ(reply.result, 0) << command;
        EXPECT_EQ(reply.lastError, (UINT32)ERROR_INVALID_WINDOW_HANDLE) << command;
    }
    CloseHandle(straight.process);
    EXPECT_EQ(VorlintBridgeProcessId(), pid);
}

// A process that connects and says nothing is dropped within the bridge's
// bound; the host's command gets through meanwhile.
TEST_F(BothWidths, NoProcessCanHoldTheBridge)
{
    ASSERT_TRUE(other_.Start(L"Widths held", L"", PEER_OTHER));
    VorlintSetHookWindow(other_.Main(), 0, 0, 1);
    const DWORD bridge = VorlintBridgeProcessId();
    ASSERT_NE(bridge, 0u);
    ChildProcess holder;
    ASSERT_TRUE(holder.Start(PeerCommand(L"bridge-hold " + std::to_wstring(bridge) + L" 20000")));
    Sleep(1000);  // connected by now
    const DWORD start = GetTickCount();
    VorlintSetGlobalScreenShareState(2);
    EXPECT_LT(GetTickCount() - start, 2500u);
    EXPECT_EQ(Field(OtherSettings(), "shareState"), 2);
    EXPECT_EQ(holder.Wait(0), -1);  // still holding its end
    holder.Kill();
    VorlintSetGlobalScreenShareState(1);
}

TEST_F(BothWidths, TheBridgeEndsWithItsHost)
{
    ASSERT_TRUE(other_.Start(L"Widths host killed", L"", PEER_OTHER));
    HWND other = other_.Main();
    // A host program of its own, killed while it decorates a window of the other width.
    ChildProcess host;
    ASSERT_TRUE(host.Start(L"\"" + ModuleFolder() + L"..\\vorlinthost.exe\" --seconds 120 --window " +
                           Hex(other)));
    for (int i = 0; i < 200 && !Ours(other); ++i)
        PumpMessages(50);
    ASSERT_TRUE(Ours(other));
    const DWORD bridge = ChildOf(host.Id(), OTHER_BRIDGE_FILE);
    ASSERT_NE(bridge, 0u);
    host.Kill();
    EXPECT_TRUE(Ends(bridge, 5000));
    EXPECT_TRUE(other_.Alive());

    // And a host that stops ends its bridge at once.
    VorlintSetHookWindow(other, 0, 0, 1);
    const DWORD own = VorlintBridgeProcessId();
    ASSERT_NE(own, 0u);
    VorlintStop();
    EXPECT_TRUE(Ends(own, 3000));
    ASSERT_TRUE(VorlintStart(LibraryPath().c_str(), nullptr));
}

TEST_F(BothWidths, ImeOffServiceForBothWidths)
{
    StartBoth(L"Widths IME");
    for (TargetProcess* target : {&other_, &own_}) {
        HWND window = target->Main();
        // Retrieved after the request: once it is handled, so is the request.
        auto requestHandled = [&](LRESULT markers) {
            PostMessageW(window, IME_REQUEST_MESSAGE, IME_OFF, IME_REQUEST_LPARAM);
            PostMessageW(window, WM_USER + 9, 0, 0);
            for (int i = 0; i < 100 && target->Ask(TARGET_COUNT, WM_USER + 9) < markers; ++i)
                PumpMessages(20);
            return target->Ask(TARGET_COUNT, WM_USER + 9) == markers;
        };
        target->Ask(TARGET_CLEAR);
        ASSERT_EQ(target->Ask(TARGET_IME, 1), 1) << Hex(window);
        ASSERT_TRUE(VorlintSetImeHook(window)) << Hex(window);
        EXPECT_TRUE(VorlintSetImeHook(window));  // once per thread
        ASSERT_TRUE(requestHandled(1));
        EXPECT_EQ(target->Ask(TARGET_IME, 2), 0) << Hex(window);  // closed by the hook
        EXPECT_TRUE(VorlintRemoveImeHook(window));
        EXPECT_FALSE(VorlintRemoveImeHook(window));
        EXPECT_EQ(target->Ask(TARGET_IME, 1), 1);
        ASSERT_TRUE(requestHandled(2));
        EXPECT_EQ(target->Ask(TARGET_IME, 2), 1) << Hex(window);  // no hook: left open
    }
}

// A bridge that died is started again at the next need, with the settings.
TEST_F(BothWidths, ABridgeThatDiedIsStartedAgain)
{
    ASSERT_TRUE(other_.Start(L"Widths restart", L"", PEER_OTHER));
    HWND other = other_.Main();
    VorlintSetHookWindow(other, 0, 0, 1);
    // Taken: the target's library maps the block, which outlives the bridge.
    ASSERT_TRUE(Ours(other));
    VorlintSetGlobalScreenShareState(2);
    const DWORD first = VorlintBridgeProcessId();
    ASSERT_NE(first, 0u);
    HANDLE bridge = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, first);
    ASSERT_NE(bridge, nullptr);
    TerminateProcess(bridge, 1);
    WaitForSingleObject(bridge, 5000);
    CloseHandle(bridge);
    EXPECT_EQ(VorlintBridgeProcessId(), 0u);
    // No bridge: written for this width, and kept for the next bridge.
    VorlintSetGlobalScreenShareState(0);
    VorlintSetMainWindow(input_);
    EXPECT_EQ(Field(OtherSettings(), "shareState"), 2);  // the target still maps the old block
    EXPECT_EQ(VorlintUnHookWindow(other), 0);  // nothing of ours is left to carry it out
    ASSERT_TRUE(VorlintSetImeHook(other));  // starts a new one
    const DWORD second = VorlintBridgeProcessId();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    const std::string settings = OtherSettings();
    EXPECT_EQ(Field(settings, "mainWindow"), (long)(UINT_PTR)input_) << settings;
    EXPECT_EQ(Field(settings, "shareState"), 0) << settings;
    VorlintSetMainWindow(sink_.Window());
    VorlintSetHookWindow(other, 0, 0, 1);
    EXPECT_TRUE(Ours(other));
    EXPECT_TRUE(VorlintRemoveImeHook(other));
}

// The host's calls keep the library's bounds when a target of the other width hangs.
TEST_F(BothWidths, AHungTargetOfTheOtherWidthHoldsTheHostOnlyWithinTheBounds)
{
    ASSERT_TRUE(other_.Start(L"Widths hung", L"", PEER_OTHER));
    HWND other = other_.Main();
    VorlintSetHookWindow(other, 0, 0, 1);
    ASSERT_TRUE(Ours(other));
    // Hung longer than every bound below, so that a wait without one shows.
    other_.Post(TARGET_HANG, 30000);
    Sleep(200);
    DWORD start = GetTickCount();
    VorlintUnHookWindow(other);  // three sends to the target, 5 s each at most
    EXPECT_LT(GetTickCount() - start, 18000u);
    start = GetTickCount();
    VorlintSetHookWindow(other, 0, 0, 1);  // one send
    EXPECT_LT(GetTickCount() - start, 8000u);
    start = GetTickCount();
    VorlintSetGlobalScreenShareState(1);  // no send at all
    EXPECT_LT(GetTickCount() - start, 2000u);
    // The bridge outlives the hang and serves again.
    EXPECT_NE(VorlintBridgeProcessId(), 0u);
    other_.Kill();
    start = GetTickCount();
    EXPECT_EQ(VorlintSetHookWindow(other, 0, 0, 1), 0);
    EXPECT_EQ(VorlintUnHookWindow(other), 0);
    EXPECT_LT(GetTickCount() - start, 2000u);
}

// A real application of the other width: Wine's own notepad from that
// width's system folder.
TEST_F(BothWidths, WinesOwnNotepadOfTheOtherWidthThroughTheBridge)
{
    ChildProcess notepad;
    ASSERT_TRUE(notepad.Start(OTHER_NOTEPAD));
    HWND window = WaitForNotepadOf(notepad.Id());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(VorlintWindowWidth(window), (int)OTHER_WIDTH);
    PumpMessages(300);
    VorlintSetHookWindow(window, 0, 0, 1);
    EXPECT_TRUE(Ours(window));
    EXPECT_TRUE(ShowsStopButton(window));
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, LabelPoint(window));
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_STOP_SHARING);
    VorlintUnHookWindow(window);
    EXPECT_FALSE(Ours(window));
    EXPECT_TRUE(ButtonGone(window));
    HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)L"still working");
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 13);
    EXPECT_EQ(notepad.Wait(0), -1);  // running
}

}  // namespace
