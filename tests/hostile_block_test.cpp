// Any process of the user that maps the library can write its settings block. Whatever
// it writes, a decorated target keeps answering, stays alive, and once the
// block is sane again a release leaves nothing of ours behind.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "core/settings_checks.h"
#include "host_fixture.h"

namespace {

// Offsets in the shared block, whatever the width.
enum Field { HOOK_MESSAGE, MAIN_WINDOW, SHARE_STATE, PAUSE_ITEM, TOGGLE, CAPTION_MESSAGE,
             // FIELD_COUNT must stay last: it sizes kFieldNames and bounds the loop that casts 0
             // to 7 to a Field.
             LAST_HOOKED, MARGIN, FIELD_COUNT };
// Indexed by Field, so the order must follow the enum or a failure names the wrong field.
const char* const kFieldNames[FIELD_COUNT] = {"hook message", "main window", "share state",
                                              "pause flag", "toggle byte", "caption message",
                                              "last hooked window", "button margin"};

class HostileBlock : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the next line could read a block that was never set up.
        if (HasFatalFailure())
            return;
        // Taken before any test writes to the block; Restore gets the hook message and the button
        // margin from this copy.
        sane_ = *(SharedBlockView*)block_;
        ASSERT_TRUE(target_.Start(L"Hostile block target", L"children"));
        main_ = target_.Main();
        // A second window in the target that the tests never decorate themselves. If it turns up
        // decorated, a hook left behind did it.
        probe_ = (HWND)target_.Ask(TARGET_NEW_WINDOW);
        ASSERT_NE(probe_, nullptr);
    }
    void TearDown() override
    {
        // The block is put right before the base class cleans up, since a failed Exercise can
        // return with hostile values still in it.
        Restore();
        HostFixture::TearDown();
    }
    // Each value is cut to the width of its field, so 0x10000 written to the toggle byte becomes
    // 0. The volatile pointer makes the compiler carry out every store.
    void Write(Field field, ULONG_PTR value)
    {
        volatile SharedBlockView* b = block_;
        switch (field) {
        case HOOK_MESSAGE: b->hookMessage = (UINT)value; break;
        case MAIN_WINDOW: b->mainWindow = (HWND)value; break;
        case SHARE_STATE: b->shareState = (LONG)value; break;
        case PAUSE_ITEM: b->pauseItemEnabled = (LONG)value; break;
        case TOGGLE: b->windowToggleDisabled = (BYTE)value; break;
        case CAPTION_MESSAGE: b->captionMessage = (UINT)value; break;
        case LAST_HOOKED: b->lastHookedWindow = (HWND)value; break;
        case MARGIN: b->buttonMargin = (LONG)value; break;
        default: break;
        }
    }
    void Restore()
    {
        block_->hookMessage = sane_.hookMessage;
        // Points at the fixture's own window, not at the value saved in sane_.
        block_->mainWindow = sink_.Window();
        block_->shareState = 1;
        block_->pauseItemEnabled = 1;
        block_->windowToggleDisabled = 0;
        block_->captionMessage = 0;
        block_->lastHookedWindow = nullptr;
        block_->buttonMargin = sane_.buttonMargin;
    }
    // The label zone where the target puts it: at the margin that it reads.
    LPARAM LabelPointAsRead()
    {
        CaptionGeometry g = {};
        ComputeCaptionGeometry(main_, &g);
        // Uses the library's own margin check on the raw block value, so the point follows the
        // margin in force even when the block holds something like INT_MAX.
        const LONG margin = CheckButtonMargin(block_->buttonMargin, g.windowWidth);
        POINT p = ArrowFaceOnScreen(g, AnyWidthLayout(margin), FACE_ROW);
        // Steps left from the arrow face into the label. MAKELPARAM keeps 16 bits of each
        // coordinate, the form in which mouse messages carry screen positions.
        return MAKELPARAM(p.x - ARROW_FACE_COLUMN - 6, p.y);
    }
    // Answers a message within the bound.
    bool Answers(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        DWORD_PTR answer = 0;
        // Only whether an answer came matters, so its value is dropped. A target that hangs gives
        // 0 here instead of blocking the test.
        return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 3000,
                                   &answer) != 0;
    }
    // Decorated, painted, hit-tested, clicked, released and decorated again
    // under whatever the block holds; then the sane block back, and a release.
    ::testing::AssertionResult Exercise()
    {
        // Computed while the hostile margin is still in the block; after Restore it would be a
        // different point.
        const LPARAM label = LabelPointAsRead();
        // The outcome is not checked here or at the next two commands: under a hostile block a
        // command may do nothing, but the target must still answer.
        hookWindow_(main_, 0, 0, 1);
        const UINT messages[][2] = {{WM_NCPAINT, 1}, {WM_NCHITTEST, 0}, {WM_NCMOUSEMOVE, HTCAPTION},
                                    {WM_SETCURSOR, 0}, {WM_NCLBUTTONDOWN, HTCAPTION}};
        for (const auto& m : messages)
            if (!Answers(main_, m[0], m[1], m[0] == WM_NCPAINT ? 0 : label))
                return ::testing::AssertionFailure() << "no answer to message " << m[0];
        unhookWindow_(main_);
        hookWindow_(main_, 0, 0, 1);
        if (!Answers(main_, WM_NULL, CAPTION_QUERY) || !Answers(target_.Child(), WM_NCPAINT, 1))
            return ::testing::AssertionFailure() << "no answer after the commands";
        // Must come before the last release, which is the one that has to leave the target clean.
        Restore();
        unhookWindow_(main_);
        // Checked before the questions below, which need a running target to answer them.
        if (!target_.Alive())
            return ::testing::AssertionFailure() << "the target died";
        if (Ours(main_) || Ours(target_.Child()) || target_.Ask(TARGET_ORIGINAL_PROCS) != 3)
            return ::testing::AssertionFailure() << "a procedure of ours stayed";
        // A hook still on the thread would decorate a window when it gets WM_CANCELMODE, so the
        // probe is sent one directly.
        SendMessageW(probe_, WM_CANCELMODE, 0, 0);
        // Disabling a window makes the system send it WM_CANCELMODE, which tests the main window
        // the same way; the next line enables it again.
        EnableWindow(main_, FALSE);
        EnableWindow(main_, TRUE);
        if (Ours(probe_) || Ours(main_))
            return ::testing::AssertionFailure() << "a hook stayed on the thread";
        return ::testing::AssertionSuccess();
    }

    SharedBlockView sane_ = {};
    TargetProcess target_;
    HWND main_ = nullptr, probe_ = nullptr;
};

TEST_F(HostileBlock, EachFieldWithHostileValues)
{
    const ULONG_PTR broadcast = (ULONG_PTR)HWND_BROADCAST, all = (ULONG_PTR)-1;
    const ULONG_PTR desktop = (ULONG_PTR)GetDesktopWindow();
    const struct {
        // Negative numbers go through LONG first, so they are sign-extended to pointer width and
        // Write cuts them back to the same negative value.
        Field field;
        ULONG_PTR value;
    } cases[] = {
        {CAPTION_MESSAGE, WM_CREATE}, {CAPTION_MESSAGE, WM_CANCELMODE},
        {CAPTION_MESSAGE, 0xFFFFFFFF}, {CAPTION_MESSAGE, WM_NCPAINT},
        {CAPTION_MESSAGE, sane_.hookMessage},
        {HOOK_MESSAGE, WM_NCPAINT}, {HOOK_MESSAGE, 0xFFFFFFFF}, {HOOK_MESSAGE, 0},
        {HOOK_MESSAGE, WM_CANCELMODE}, {HOOK_MESSAGE, 0xC000},
        {SHARE_STATE, 3}, {SHARE_STATE, 256}, {SHARE_STATE, (ULONG_PTR)(LONG)-1},
        {PAUSE_ITEM, 0x40000000}, {TOGGLE, 0xFF},
        {MARGIN, 10000}, {MARGIN, (ULONG_PTR)(LONG)-10000}, {MARGIN, 0x40000000},
        {MARGIN, (ULONG_PTR)(LONG)INT_MAX}, {MARGIN, (ULONG_PTR)(LONG)INT_MIN},
        {MAIN_WINDOW, desktop}, {MAIN_WINDOW, broadcast}, {MAIN_WINDOW, all},
        {LAST_HOOKED, desktop}, {LAST_HOOKED, broadcast}, {LAST_HOOKED, all},
    };
    for (const auto& c : cases) {
        // One field is hostile at a time: a successful Exercise has restored the block before the
        // next case.
        Write(c.field, c.value);
        EXPECT_TRUE(Exercise()) << kFieldNames[c.field] << " = 0x" << std::hex << c.value;
    }
}

// xorshift32: the same seed gives the same rounds.
UINT32 Next(UINT32& state)
{
    // A state of 0 would stay 0 for good, so callers must start from a nonzero seed.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

TEST_F(HostileBlock, RandomWholeBlocks)
{
    // Setting the low bit keeps the seed from being 0. A printed seed is already odd, so replaying
    // it gives the same number.
    UINT32 seed = GetTickCount() | 1;
    if (const char* given = getenv("VORLINT_HOSTILE_SEED"))
        seed = (UINT32)strtoul(given, nullptr, 0) | 1;
    printf("hostile block seed: %u (VORLINT_HOSTILE_SEED replays it)\n", seed);
    RecordProperty("seed", (int)seed);
    const ULONG_PTR handles[] = {0, (ULONG_PTR)HWND_BROADCAST, (ULONG_PTR)-1,
                                 (ULONG_PTR)GetDesktopWindow(), (ULONG_PTR)main_,
                                 (ULONG_PTR)probe_, 0x12345};
    const ULONG_PTR numbers[] = {0, 1, 2, 3, WM_CREATE, WM_CANCELMODE, WM_NCPAINT, WM_NULL,
                                 WM_KILLFOCUS, WM_ACTIVATE, sane_.hookMessage, 0xC000, 0xFFFF,
                                 0x10000, 0x40000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 10000,
                                 (ULONG_PTR)(LONG)-10000, CAPTION_ON, CAPTION_OFF};
    UINT32 state = seed;
    for (int round = 0; round < 300; ++round) {
        for (int f = 0; f < FIELD_COUNT; ++f) {
            // About one field in three keeps its sane value, so rounds mix good and bad fields.
            if (Next(state) % 3 == 0)
                continue;  // left sane
            const bool handle = f == MAIN_WINDOW || f == LAST_HOOKED;
            // Drawn even when the next line takes a raw number instead. Adding, dropping or
            // reordering draws changes what an old seed replays.
            const UINT32 pick = Next(state);
            // About one value in five is a raw 32-bit number; the rest come from the list that
            // suits the field, handles or numbers.
            const ULONG_PTR value = Next(state) % 5 == 0 ? Next(state)
                                    : handle ? handles[pick % (sizeof handles / sizeof *handles)]
                                             : numbers[pick % (sizeof numbers / sizeof *numbers)];
            Write((Field)f, value);
        }
        // Stops at the first bad round, so the message names the round that broke.
        ASSERT_TRUE(Exercise()) << "round " << round << " of seed " << seed;
    }
}

}  // namespace
