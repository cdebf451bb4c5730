// The caption control message: only sends act, and a press comes only from
// the request the library stored in the process.
#include "decorated_fixture.h"

#include "access/access_parts.h"
#include "access/access_service.h"
#include "subclass/control_channel.h"
#include "subclass/window_proc.h"

namespace {

TEST(ControlChannel, ActionOfEveryCodeByWhereItCameFrom)
{
    struct Case {
        WPARAM code;
        ControlAction posted, sentAcross, library;  // FROM_THIS_THREAD, _ANOTHER_THREAD, _THE_LIBRARY
    } cases[] = {
        {CAPTION_QUERY, CONTROL_QUERY, CONTROL_QUERY, CONTROL_QUERY},
        {CAPTION_REDRAW, CONTROL_NOTHING, CONTROL_REDRAW, CONTROL_REDRAW},
        {CAPTION_RESTORE, CONTROL_NOTHING, CONTROL_RESTORE, CONTROL_RESTORE},
        // The access thread's nudge is posted; a send of it is nobody's.
        {CAPTION_PRESS_PART, CONTROL_TAKE_PRESS, CONTROL_NOTHING, CONTROL_NOTHING},
        {0, CONTROL_NOTHING, CONTROL_NOTHING, CONTROL_NOTHING},
        {101, CONTROL_NOTHING, CONTROL_NOTHING, CONTROL_NOTHING},
        {103, CONTROL_NOTHING, CONTROL_NOTHING, CONTROL_NOTHING},
        {107, CONTROL_NOTHING, CONTROL_NOTHING, CONTROL_NOTHING},
        {VK_DIVIDE, CONTROL_NOTHING, CONTROL_NOTHING, CONTROL_NOTHING},
        {0xFFFF, CONTROL_NOTHING, CONTROL_NOTHING, CONTROL_NOTHING},
        {(WPARAM)-1, CONTROL_NOTHING, CONTROL_NOTHING, CONTROL_NOTHING},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptionControlAction(c.code, FROM_THIS_THREAD), c.posted) << c.code;
        EXPECT_EQ(CaptionControlAction(c.code, FROM_ANOTHER_THREAD), c.sentAcross) << c.code;
        EXPECT_EQ(CaptionControlAction(c.code, FROM_THE_LIBRARY), c.library) << c.code;
    }
}

TEST(ControlChannel, PressRequestFoundOnlyByItsWindowAndToken)
{
    HWND a = (HWND)(ULONG_PTR)0x1000, b = (HWND)(ULONG_PTR)0x2000;
    const LONG first = PRESS_TOKEN_FIRST;
    const PressRequest table[] = {{nullptr, 0, 0}, {a, PART_LABEL, first + 7},
                                  {b, PART_ARROW, first + 8}, {a, PART_ARROW, first + 9},
                                  {b, PART_LABEL, PART_LABEL}, {a, PART_LABEL, PRESS_TOKEN_LAST}};
    struct Case {
        const char* name;
        HWND window;
        LPARAM token;
        int slot;
    } cases[] = {
        {"a's first", a, first + 7, 1},
        {"a's second", a, first + 9, 3},
        {"b's", b, first + 8, 2},
        {"the last token", a, PRESS_TOKEN_LAST, 5},
        {"b's token for a", a, first + 8, -1},
        {"a's token for b", b, first + 7, -1},
        {"no such token", a, first + 10, -1},
        {"a part in place of the token", a, PART_LABEL, -1},
        {"a slot holding a token out of range", b, PART_LABEL, -1},
        {"token 0 matches no free slot", nullptr, 0, -1},
        {"token 0 of a", a, 0, -1},
        {"a negative token", a, -1, -1},
#ifdef _WIN64
        {"a's token with high bits set", a, (LPARAM)(0x100000000LL + first + 7), -1},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindPressRequest(table, 6, c.window, c.token), c.slot) << c.name;
}

TEST(ControlChannel, TokensStayInTheirRangeAndFollowEachOther)
{
    const LONG first = PRESS_TOKEN_FIRST, last = PRESS_TOKEN_LAST;
    struct Case {
        LONG last;
        DWORD seed;
        LONG next;
    } cases[] = {
        {0, 0, first},                   // the first, from the seed
        {0, 5, first + 5},
        {0, 0xFFFFFFFF, first + (LONG)(0xFFFFFFFFu % ((DWORD)last - first + 1))},
        {first, 99, first + 1},          // then one after the other
        {first + 41, 0, first + 42},
        {last - 1, 0, last},
        {last, 0, first},                // wrapping, never to 0 or a small value
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextPressToken(c.last, c.seed), c.next) << c.last << " " << c.seed;
    for (DWORD seed : {0u, 1u, 0x7FFFu, 0x80000000u, 0xFFFFFFFFu}) {
        const LONG token = NextPressToken(0, seed);
        EXPECT_GE(token, first) << seed;
        EXPECT_LE(token, last) << seed;
    }
}

// As many presses as there is room for, waiting at once (a hung window's
// thread, or a client quicker than it), are each taken once; one more has
// no room until one is taken; a window's release drops its own only.
TEST(ControlChannel, StoredPressesAreTakenOnceAndDroppedWithTheirWindow)
{
    HWND a = (HWND)(ULONG_PTR)0x1000, b = (HWND)(ULONG_PTR)0x2000;
    LONG tokens[MAX_PRESS_REQUESTS] = {};
    for (int i = 0; i < MAX_PRESS_REQUESTS; ++i) {
        tokens[i] = StorePressRequest(i % 2 ? b : a, i % 2 ? PART_ARROW : PART_LABEL);
        ASSERT_NE(tokens[i], 0) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(tokens[i], tokens[j]) << i;
    }
    EXPECT_EQ(StorePressRequest(a, PART_LABEL), 0) << "no room left";
    LONG part = 0;
    EXPECT_FALSE(TakePressRequest(b, tokens[0], &part)) << "a's press for b";
    ASSERT_TRUE(TakePressRequest(a, tokens[0], &part));
    EXPECT_EQ(part, PART_LABEL);
    EXPECT_FALSE(TakePressRequest(a, tokens[0], &part)) << "taken twice";
    const LONG again = StorePressRequest(a, PART_ARROW);
    EXPECT_NE(again, 0) << "room again";
    EXPECT_NE(again, tokens[0]) << "a taken token comes back";
    DropPressRequests(a);
    for (int i = 1; i < MAX_PRESS_REQUESTS; ++i) {
        EXPECT_EQ(TakePressRequest(i % 2 ? b : a, tokens[i], &part), i % 2 == 1) << i;
        if (i % 2)
            EXPECT_EQ(part, PART_ARROW) << i;
    }
    EXPECT_FALSE(TakePressRequest(a, again, &part));
    const LONG dropped = StorePressRequest(b, PART_LABEL);
    DropPressRequest(b, dropped);
    EXPECT_FALSE(TakePressRequest(b, dropped, &part));
}

class ControlChannelWindow : public Decorated {
protected:
    bool Restored() { return (WNDPROC)GetWindowLongPtrW(window_, GWLP_WNDPROC) == RecordingProcW(); }
};

// Every code around ours, posted (as another process posts, or an
// application's hook turns a key into WM_NULL), sent on the window's own
// thread, or called: answered as WM_NULL is, and nothing acts. lParam 2, the
// arrow that opens a menu, is posted by the end-to-end test.
TEST_F(ControlChannelWindow, PostedOrOwnThreadCodesActOnNothing)
{
    record_->state = 1;
    for (WPARAM code = 100; code <= 120; ++code) {
        Blacken();
        ClearMessageLog();
        for (LPARAM lParam = 0; lParam <= 1; ++lParam) {
            PostMessageW(window_, WM_NULL, code, lParam);
            PumpMessages(20);
            const LRESULT answer = code == CAPTION_QUERY ? 1 : 0;
            EXPECT_EQ(SendMessageW(window_, WM_NULL, code, lParam), answer) << code;
            EXPECT_EQ(WindowProc(window_, WM_NULL, code, lParam), answer) << code;
        }
        EXPECT_FALSE(Painted()) << code;
        EXPECT_FALSE(Restored()) << code;
        EXPECT_EQ(sink_.Count(), 0) << code;
        EXPECT_EQ(CountLogged(window_, WM_NULL), 0u) << code;
    }
    EXPECT_EQ(record_->state, 1);
    EXPECT_EQ(SendFromAnotherThread(window_, WM_NULL, CAPTION_QUERY, 0), 1);
}

// The library's own send on the window's thread acts once: the mark goes
// with it, and a send of the application's after it acts on nothing.
TEST_F(ControlChannelWindow, TheLibrarysOwnSendActs)
{
    Blacken();
    EXPECT_EQ(SendOwnCaptionControl(window_, CAPTION_REDRAW), 0);
    EXPECT_TRUE(Painted());
    Blacken();
    SendMessageW(window_, WM_NULL, CAPTION_REDRAW, 0);
    EXPECT_FALSE(Painted());
    EXPECT_EQ(SendOwnCaptionControl(window_, CAPTION_PRESS_PART), 0);  // never a send
    EXPECT_EQ(sink_.Count(), 0);
    EXPECT_FALSE(Restored());
    EXPECT_EQ(SendOwnCaptionControl(window_, CAPTION_RESTORE), 0);
    EXPECT_TRUE(Restored());
    EXPECT_EQ(CountLogged(window_, WM_NULL), 0u);
}

// A press is taken only from the request stored for the window, under the
// token its nudge carries, once.
TEST_F(ControlChannelWindow, APressComesOnlyFromTheRequestStoredForTheWindow)
{
    record_->state = 0;  // the label of an unshared window: NOTIFY_START_WINDOW
    HWND other = CreateRecordingWindow(L"Other decorated", TEST_CAPTION_STYLE, 0,
                                       {100, 500, 700, 700});
    ASSERT_NE(Subclass(nullptr, other), nullptr);
    const LONG token = StorePressRequest(window_, PART_LABEL);
    ASSERT_NE(token, 0);
    auto nudge = [&](HWND window, LPARAM lParam) {
        PostMessageW(window, WM_NULL, CAPTION_PRESS_PART, lParam);
        PumpMessages(50);
    };
    nudge(window_, PART_LABEL);
    nudge(window_, token + 1);
    nudge(other, token);
    EXPECT_EQ(SendFromAnotherThread(window_, WM_NULL, CAPTION_PRESS_PART, token), 0);
    PumpMessages(50);
    EXPECT_EQ(sink_.Count(), 0) << "pressed without its request";
    nudge(window_, token);
    ASSERT_EQ(sink_.Count(), 1);
    EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_START_WINDOW);
    EXPECT_EQ(sink_.At(0).window, window_);
    nudge(window_, token);
    EXPECT_EQ(sink_.Count(), 1) << "a request is taken once";
    // A window's release takes its requests with it.
    const LONG released = StorePressRequest(other, PART_LABEL);
    ASSERT_NE(released, 0);
    UnSubclass(other, false);
    ASSERT_NE(Subclass(nullptr, other), nullptr);
    nudge(other, released);
    EXPECT_EQ(sink_.Count(), 1) << "a request outlived its window's release";
    UnSubclass(other, false);
    DestroyWindow(other);
}

}  // namespace
