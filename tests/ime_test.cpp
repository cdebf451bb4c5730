// The IME-off hook on real windows and real input contexts.
#include <gtest/gtest.h>
#include <windows.h>
#include <imm.h>

#include "vorlinthook.h"
#include "core/lifecycle.h"
#include "core/process_state.h"
#include "ime/ime_hook.h"
#include "test_support.h"

#include <vector>

namespace {

class ImeOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        AttachLinkedLibrary();
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, TalmorWindowHookProc, nullptr,
                                  GetCurrentThreadId());
        ASSERT_NE(hook_, nullptr);
        TalmorSetHookHandle(hook_);
        first_ = CreateRecordingWindow(L"First IME window");
        second_ = CreateRecordingWindow(L"Second IME window", TEST_CAPTION_STYLE, 0,
                                        {200, 200, 600, 400});
        // Windows of one thread share its default context; the second gets its own.
        ownContext_ = ImmCreateContext();
        ImmAssociateContext(second_, ownContext_);
    }
    void TearDown() override
    {
        UnhookWindowsHookEx(hook_);
        TalmorSetHookHandle(nullptr);
        DestroyWindow(first_);
        DestroyWindow(second_);
        ImmDestroyContext(ownContext_);
    }
    static void SetOpen(HWND window, BOOL open)
    {
        HIMC context = ImmGetContext(window);
        ASSERT_NE(context, nullptr);
        ImmSetOpenStatus(context, open);
        ImmReleaseContext(window, context);
    }
    static BOOL IsOpen(HWND window)
    {
        HIMC context = ImmGetContext(window);
        BOOL open = ImmGetOpenStatus(context);
        ImmReleaseContext(window, context);
        return open;
    }
    // Posted, so that the hooked thread retrieves it.
    static void Request(HWND window, WPARAM wParam = IME_OFF, LPARAM lParam = IME_REQUEST_LPARAM)
    {
        PostMessageW(window, IME_REQUEST_MESSAGE, wParam, lParam);
        PumpMessages(30);
    }
    HHOOK hook_ = nullptr;
    HWND first_ = nullptr, second_ = nullptr;
    HIMC ownContext_ = nullptr;
};

TEST_F(ImeOff, ClosesTheImeSavesTheFirstStatusAndGivesItBackAtUnload)
{
    EXPECT_EQ(processState.ime.imeModule, nullptr);  // nothing loaded before a request
    SetOpen(first_, TRUE);
    Request(first_);
    EXPECT_FALSE(IsOpen(first_));
    EXPECT_EQ(processState.ime.savedImeOpenStatus, 1);
    EXPECT_EQ(processState.ime.imeWindow, first_);
    EXPECT_TRUE(processState.ime.imeResolved);
    EXPECT_NE(processState.ime.imeModule, nullptr);

    // A second window: closed too, the saved status stays.
    SetOpen(second_, TRUE);
    SetOpen(first_, FALSE);
    Request(second_);
    EXPECT_FALSE(IsOpen(second_));
    EXPECT_EQ(processState.ime.savedImeOpenStatus, 1);
    EXPECT_EQ(processState.ime.imeWindow, second_);

    // Unload: the first window's status goes to the last window closed.
    DetachStep();
    EXPECT_TRUE(IsOpen(second_));
    EXPECT_FALSE(IsOpen(first_));
    EXPECT_EQ(processState.ime.imeModule, nullptr);
}

TEST_F(ImeOff, AClosedImeIsSavedAsClosedAndRestoredClosed)
{
    SetOpen(first_, FALSE);
    Request(first_);
    EXPECT_EQ(processState.ime.savedImeOpenStatus, 0);
    SetOpen(first_, TRUE);
    RestoreImeAtUnload();
    EXPECT_FALSE(IsOpen(first_));
}

TEST_F(ImeOff, NoRequestTouchesNoIme)
{
    SetOpen(first_, TRUE);
    RestoreImeAtUnload();
    EXPECT_TRUE(IsOpen(first_));
    EXPECT_EQ(processState.ime.imeModule, nullptr);
}

TEST_F(ImeOff, OtherRequestValuesResolveImmButChangeNothing)
{
    SetOpen(first_, TRUE);
    Request(first_, 0x1114);  // a request, but not IME_OFF
    EXPECT_TRUE(processState.ime.imeResolved);
    EXPECT_TRUE(IsOpen(first_));
    EXPECT_EQ(processState.ime.savedImeOpenStatus, -1);
    Request(first_, IME_OFF, 0x415);  // not a request at all
    Request(first_, IME_OFF, 0);
    EXPECT_TRUE(IsOpen(first_));
    EXPECT_EQ(processState.ime.savedImeOpenStatus, -1);
}

// The procedure's answers, called directly.
LRESULT CALLBACK CountingHook(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ImeOff, CodesAndPassingOn)
{
    MSG request = {first_, IME_REQUEST_MESSAGE, IME_OFF, IME_REQUEST_LPARAM};
    MSG other = {first_, WM_USER + 7, 0, 0};
    SetOpen(first_, TRUE);
    EXPECT_EQ(TalmorWindowHookProc(1, PM_REMOVE, (LPARAM)&request), 0);  // positive: nothing
    EXPECT_TRUE(IsOpen(first_));
    EXPECT_EQ(processState.ime.imeModule, nullptr);
    TalmorSetHookHandle(nullptr);
    EXPECT_EQ(TalmorWindowHookProc(-1, 0, (LPARAM)&other), 0);
    EXPECT_EQ(TalmorWindowHookProc(0, 0, (LPARAM)&other), 0);
    EXPECT_EQ(TalmorWindowHookProc(0, 0, 0), 0);  // null record: passed on, no next hook
    TalmorSetHookHandle(hook_);
    EXPECT_EQ(TalmorWindowHookProc(-1, 0, (LPARAM)&request), 0);  // negative: passed on
    EXPECT_TRUE(IsOpen(first_));
    EXPECT_EQ(TalmorWindowHookProc(0, PM_REMOVE, (LPARAM)&request), 0);
    EXPECT_FALSE(IsOpen(first_));
    // A window without an input context saves nothing.
    MSG dead = {(HWND)0x4321, IME_REQUEST_MESSAGE, IME_OFF, IME_REQUEST_LPARAM};
    processState.ime.savedImeOpenStatus = -1;
    processState.ime.imeWindow = first_;
    EXPECT_EQ(TalmorWindowHookProc(0, PM_REMOVE, (LPARAM)&dead), 0);
    EXPECT_EQ(processState.ime.savedImeOpenStatus, -1);
    EXPECT_EQ(processState.ime.imeWindow, first_);
}

// The saved status is the open status's low four bits: an IME that reports
// 0x10 was closed. The system keeps the value that opened it.
TEST_F(ImeOff, TheSavedStatusKeepsOnlyItsLowFourBits)
{
    struct Case {
        BOOL reported;
        LONG saved;
    } cases[] = {{0x10, 0}, {0x11, 1}, {0x13, 3}, {0x1F, 0xF}, {0x20, 0}, {1, 1}};
    for (const Case& c : cases) {
        HIMC context = ImmGetContext(first_);
        ImmSetOpenStatus(context, FALSE);  // the system keeps a value only when it opens
        ImmSetOpenStatus(context, c.reported);
        ASSERT_EQ(ImmGetOpenStatus(context), c.reported) << "the system changed the status";
        ImmReleaseContext(first_, context);
        processState.ime.savedImeOpenStatus = -1;
        Request(first_);
        EXPECT_EQ(processState.ime.savedImeOpenStatus, c.saved) << c.reported;
        EXPECT_FALSE(IsOpen(first_));
        RestoreImeAtUnload();
        EXPECT_EQ(IsOpen(first_), c.saved != 0 ? TRUE : FALSE) << c.reported;
    }
}

// What reached the get-message hook after ours in the chain.
std::vector<MSG> passedOn;

LRESULT CALLBACK RecordingGetMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* message = (const MSG*)lParam;
    if (code == HC_ACTION && message &&
        (message->message == IME_REQUEST_MESSAGE || message->message == WM_USER + 7))
        passedOn.push_back(*message);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Installed after the recording hook, ours is called first: it passes every
// message on but the requests it handles.
TEST(ImeOffChain, RequestsStopAtTheHookAndEverythingElseGoesOn)
{
    AttachLinkedLibrary();
    HWND window = CreateRecordingWindow(L"IME chain");
    HHOOK recorder = SetWindowsHookExW(WH_GETMESSAGE, RecordingGetMessageHook, nullptr,
                                       GetCurrentThreadId());
    HHOOK ours = SetWindowsHookExW(WH_GETMESSAGE, TalmorWindowHookProc, nullptr,
                                   GetCurrentThreadId());
    ASSERT_TRUE(recorder && ours);
    TalmorSetHookHandle(ours);
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool passed;
    } cases[] = {
        {"request", IME_REQUEST_MESSAGE, IME_OFF, IME_REQUEST_LPARAM, false},
        {"request with another wParam", IME_REQUEST_MESSAGE, 0x1114, IME_REQUEST_LPARAM, false},
        {"the message with another lParam", IME_REQUEST_MESSAGE, IME_OFF, 0x415, true},
        {"ordinary message", WM_USER + 7, 1, 2, true},
    };
    for (const Case& c : cases) {
        passedOn.clear();
        PostMessageW(window, c.message, c.wParam, c.lParam);
        PumpMessages(30);
        size_t seen = 0;
        for (const MSG& m : passedOn)
            seen += m.hwnd == window && m.message == c.message && m.wParam == c.wParam &&
                    m.lParam == c.lParam;
        EXPECT_EQ(seen, c.passed ? 1u : 0u) << c.name;
    }
    UnhookWindowsHookEx(ours);
    UnhookWindowsHookEx(recorder);
    TalmorSetHookHandle(nullptr);
    DestroyWindow(window);
}

}  // namespace
