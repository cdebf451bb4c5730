// The drop-down menu, opened for real and driven with the keyboard.
#include "decorated_fixture.h"

#include <vector>

#include "resource.h"
#include "button/menu.h"
#include "subclass/window_proc.h"
#include "menu_driver.h"

namespace {

// One row of the menu, compared field by field with what MenuDriver read from the open menu. Order
// counts too, because rows are matched by index.
struct Entry {
    UINT id;
    const wchar_t* text;
    bool grayed;
};

// The settings and the record state written before the menu opens, and the rows that must then be
// in it from top to bottom.
struct EntryCase {
    const char* name;
    BYTE toggleDisabled;
    LONG pauseEnabled;
    // 1 offers the pause, 2 offers "Resume Sharing", and 3 stands for a value the menu does not
    // know.
    LONG shareState;
    LONG recordState;
    std::vector<Entry> expected;
};

const Entry kChoose = {IDM_CHOOSE_WINDOW, L"Choose Window to Share...", false};
const Entry kStopScreen = {IDM_STOP_SHARING, L"Stop Screen Sharing", false};
const Entry kHelp = {IDM_HELP, L"Help ...", false};
const Entry kSeparator = {0, L"", false};

// Each case opens the menu twice, once by a single click and once by a double click. The rows and
// the position are read at the first opening; the second checks only that the menu opens and that
// the original procedure is passed over.
TEST_F(Decorated, MenuEntriesFollowTheSettingsAndTheWindowState)
{
    // Two rules are easy to miss here. A disabled toggle reads "Stop Sharing this Window" even for
    // record state 0, where it would otherwise read "Start". A removed pause entry takes its
    // separator with it, so that case has five rows and not seven.
    const EntryCase cases[] = {
        {"sharing, window shared", 0, 1, 1, 1,
         {{IDM_PAUSE_RESUME, L"Pause And Annotate", false}, kSeparator, kChoose,
          {IDM_TOGGLE_WINDOW, L"Stop Sharing this Window", false}, kStopScreen, kSeparator, kHelp}},
        {"sharing, window not shared", 0, 1, 1, 0,
         {{IDM_PAUSE_RESUME, L"Pause And Annotate", true}, kSeparator, kChoose,
          {IDM_TOGGLE_WINDOW, L"Start Sharing this Window", false}, kStopScreen, kSeparator, kHelp}},
        {"paused, window not shared", 0, 1, 2, 0,
         {{IDM_PAUSE_RESUME, L"Resume Sharing", false}, kSeparator, kChoose,
          {IDM_TOGGLE_WINDOW, L"Start Sharing this Window", false}, kStopScreen, kSeparator, kHelp}},
        {"toggle disabled", 1, 1, 1, 0,
         {{IDM_PAUSE_RESUME, L"Pause And Annotate", true}, kSeparator, kChoose,
          {IDM_TOGGLE_WINDOW, L"Stop Sharing this Window", true}, kStopScreen, kSeparator, kHelp}},
        {"pause entry removed", 0, 0, 1, 1,
         {kChoose, {IDM_TOGGLE_WINDOW, L"Stop Sharing this Window", false}, kStopScreen,
          kSeparator, kHelp}},
        {"unknown share state: read as sharing", 0, 1, 3, 1,
         {{IDM_PAUSE_RESUME, L"Pause And Annotate", false}, kSeparator, kChoose,
          {IDM_TOGGLE_WINDOW, L"Stop Sharing this Window", false}, kStopScreen, kSeparator, kHelp}},
    };
    for (const EntryCase& c : cases) {
        // Every case writes all three settings and the record state, so nothing carries over from
        // the case before.
        sharedSettings.windowToggleDisabled = c.toggleDisabled;
        sharedSettings.pauseItemEnabled = c.pauseEnabled;
        sharedSettings.shareState = c.shareState;
        record_->state = c.recordState;
        sink_.Clear();
        // The log must be empty here, or the count of exactly one click below would include the
        // clicks of earlier cases.
        ClearMessageLog();
        std::vector<OpenMenuEntry> entries;
        {
            // The driver has to exist before the click is sent: the click does not return until
            // the menu has closed, so nothing after it could work the menu.
            MenuDriver driver(MenuPlan{});
            // A single click on the arrow: the original runs first, then the menu.
            EXPECT_EQ(SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, ArrowPoint()), 0x1234);
            EXPECT_EQ(CountLogged(window_, WM_NCLBUTTONDOWN), 1u) << c.name;
            ASSERT_TRUE(driver.Opened()) << c.name;
            // Copied out, because the comparison comes after this driver is gone.
            entries = driver.Entries();
            CaptionGeometry g = Geometry();
            RECT w;
            // The anchor is worked out from the window's present top left corner, as the menu must
            // do it.
            GetWindowRect(window_, &w);
            POINT anchor = GetMenuAnchor(g, CurrentButtonLayout(), w.left, w.top);
            EXPECT_EQ(driver.Position().x, anchor.x) << c.name;
            EXPECT_EQ(driver.Position().y, anchor.y) << c.name;
        }
        {
            MenuDriver driver(MenuPlan{});
            // A double click opens it at once, without the original.
            EXPECT_EQ(SendMessageW(window_, WM_NCLBUTTONDBLCLK, HTCAPTION, ArrowPoint()), 0);
            EXPECT_EQ(CountLogged(window_, WM_NCLBUTTONDBLCLK), 0u) << c.name;
            EXPECT_TRUE(driver.Opened()) << c.name;
        }
        // Fatal on a mismatch, since the loop uses one index for both vectors and would run past
        // the end of a shorter expected list.
        ASSERT_EQ(entries.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].id, c.expected[i].id) << c.name << " entry " << i;
            EXPECT_EQ(entries[i].text, c.expected[i].text) << c.name << " entry " << i;
            EXPECT_EQ(entries[i].grayed, c.expected[i].grayed) << c.name << " entry " << i;
        }
        EXPECT_EQ(sink_.Count(), 0) << c.name << ": dismissal sends nothing";
        EXPECT_EQ(record_->state, c.recordState) << c.name;
    }
}

// With sharing off the pause entry is grayed. The window releases itself at
// its first message in the menu's loop, so the toggle chosen then acts on
// nothing: no record is written and nothing is sent for a window that is no
// longer decorated.
TEST_F(Decorated, MenuWithShareStateOffGraysPauseAndTheToggleActsOnNothing)
{
    sharedSettings.shareState = 0;
    record_->state = 1;
    {
        MenuDriver driver(MenuPlan{IDM_TOGGLE_WINDOW});
        // Called directly and not through a click: with sharing off, a click would itself be a
        // message at which the window releases itself, before there is a menu.
        DrawMenu(window_, Geometry());
        ASSERT_TRUE(driver.Opened());
        ASSERT_GE(driver.Entries().size(), 1u);
        EXPECT_EQ(driver.Entries()[0].text, L"Pause And Annotate");
        EXPECT_TRUE(driver.Entries()[0].grayed);
    }
    // The recording procedure being back in place shows that the release took place; without it
    // the two checks below would prove little.
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window_, GWLP_WNDPROC), RecordingProcW());
    // A toggle that was carried out would have turned state 1 into 0.
    EXPECT_EQ(record_->state, 1);
    EXPECT_EQ(sink_.Count(), 0);
    sharedSettings.shareState = 1;
}

struct CommandCase {
    const char* name;
    UINT command;
    LONG shareState;
    LONG recordState;
    int notified;  // 0: nothing
    // Set for the command that concerns the whole screen: its notification carries a null window
    // instead of the decorated one.
    bool nullWindow;
    LONG recordAfter;
    // Last in the struct so that rows may leave it out; aggregate initialization then makes it 0,
    // the toggle enabled.
    BYTE toggleDisabled;
};

// Handed to MenuPlan as the step to run while the menu is open, before the entry is chosen.
void SwitchSharingOff() { sharedSettings.shareState = 0; }

TEST_F(Decorated, EachCommandChosenByKeyboard)
{
    // Example: "start this window" has share state 2 and record state 0. The choice sends
    // NOTIFY_START_WINDOW and leaves the record at 1, so a window can be started while sharing is
    // paused. In the grayed rows the driver tries the same commands, and neither the record nor
    // the sink may change.
    const CommandCase cases[] = {
        {"help", IDM_HELP, 1, 1, NOTIFY_HELP, false, 1},
        {"stop screen sharing", IDM_STOP_SHARING, 1, 1, NOTIFY_STOP_SHARING, true, 1},
        {"choose window", IDM_CHOOSE_WINDOW, 1, 0, NOTIFY_CHOOSE_WINDOW, false, 0},
        {"stop this window", IDM_TOGGLE_WINDOW, 1, 1, NOTIFY_STOP_WINDOW, false, 0},
        {"start this window", IDM_TOGGLE_WINDOW, 2, 0, NOTIFY_START_WINDOW, false, 1},
        {"pause", IDM_PAUSE_RESUME, 1, 1, NOTIFY_PAUSE, false, 1},
        {"resume", IDM_PAUSE_RESUME, 2, 1, NOTIFY_RESUME, false, 1},
        {"dismissed", 0, 1, 1, 0, false, 1},
        // Grayed entries cannot be chosen.
        {"grayed toggle", IDM_TOGGLE_WINDOW, 1, 0, 0, false, 0, 1},
        {"grayed toggle of a shared window", IDM_TOGGLE_WINDOW, 1, 1, 0, false, 1, 1},
        {"grayed pause, window not shared", IDM_PAUSE_RESUME, 1, 0, 0, false, 0},
    };
    for (const CommandCase& c : cases) {
        sharedSettings.windowToggleDisabled = c.toggleDisabled;
        sharedSettings.shareState = c.shareState;
        record_->state = c.recordState;
        sink_.Clear();
        {
            // Command 0 makes the driver dismiss the menu without choosing.
            MenuDriver driver(MenuPlan{c.command});
            SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, ArrowPoint());
            EXPECT_TRUE(driver.Opened()) << c.name;
        }
        EXPECT_EQ(record_->state, c.recordAfter) << c.name;
        if (c.notified == 0) {
            EXPECT_EQ(sink_.Count(), 0) << c.name;
            continue;
        }
        // Fatal, because the first notification is read next and must exist.
        ASSERT_EQ(sink_.Count(), 1) << c.name;
        Received got = sink_.At(0);
        EXPECT_EQ(got.code, (ULONG_PTR)c.notified) << c.name;
        EXPECT_EQ(got.window, c.nullWindow ? nullptr : window_) << c.name;
        EXPECT_EQ(got.payload, 0u) << c.name;
        // The button shows the state the menu left.
        EXPECT_TRUE(Painted()) << c.name;
    }
    // The host switches sharing off while the menu is open: the pause choice sends nothing.
    sharedSettings.shareState = 1;
    // With both states at 1 the pause entry is enabled when the menu opens, so graying is not what
    // stops the choice. The share state is looked at again after the menu has gone, and for 0
    // there is no notification.
    record_->state = 1;
    sink_.Clear();
    {
        MenuDriver driver(MenuPlan{IDM_PAUSE_RESUME, SwitchSharingOff});
        DrawMenu(window_, Geometry());
        EXPECT_TRUE(driver.Opened());
    }
    EXPECT_EQ(sink_.Count(), 0);
    sharedSettings.shareState = 1;
}

// Sharing switched off while the menu is open releases the window in the
// menu's loop; the toggle chosen afterwards touches no record and sends nothing.
HWND nudged = nullptr;
// The window is released only when its procedure handles a message with sharing off, so changing
// the setting is not enough. The send returns once the message is handled, or after 5000 ms at
// most, which puts the release before the choice.
void SwitchSharingOffAndNudge()
{
    sharedSettings.shareState = 0;
    SendMessageTimeoutW(nudged, WM_USER + 1, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
}

TEST_F(Decorated, ToggleChosenAfterTheMenuLoopReleasedTheWindowDoesNothing)
{
    sharedSettings.shareState = 1;
    record_->state = 1;
    // The callback takes no arguments and finds its window here, so this must be set before the
    // driver can run it.
    nudged = window_;
    sink_.Clear();
    {
        MenuDriver driver(MenuPlan{IDM_TOGGLE_WINDOW, SwitchSharingOffAndNudge});
        SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, ArrowPoint());
        EXPECT_TRUE(driver.Opened());
    }
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window_, GWLP_WNDPROC), RecordingProcW());
    EXPECT_EQ(record_->state, 1);
    EXPECT_EQ(sink_.Count(), 0);
    sharedSettings.shareState = 1;
}

// A host that does not take messages loses the notification at its bound: the
// state change that it carried is undone, so the button shows what the host knows.
TEST_F(Decorated, StateChangesTheHostNeverHeardOfAreUndone)
{
    HWND child = CreateRecordingChild(window_, {0, 0, 60, 20});
    // The child gets its record here, so the lookup has to follow.
    Subclass(window_, child);
    subclassData* childRecord = FindSubclassData(child);
    ASSERT_NE(childRecord, nullptr);
    struct Case {
        const char* name;
        subclassData* record;
        // Both the state at the start and the one expected at the end, since the change must be
        // undone.
        LONG state;
        UINT menuCommand;  // 0: a click on the label
        HWND clicked;
    } cases[] = {
        {"click on Start Sharing", record_, 0, 0, window_},
        {"menu: Stop Sharing this Window", record_, 1, IDM_TOGGLE_WINDOW, window_},
        {"menu: Start Sharing this Window", record_, 0, IDM_TOGGLE_WINDOW, window_},
        {"click on Start Sharing over a child", childRecord, 0, 0, child},
    };
    for (const Case& c : cases) {
        c.record->state = c.state;
        sink_.Clear();
        sink_.Hang(5000);
        // Gives the host time to stop taking messages. A notification sent too early could still
        // arrive, and the change would then rightly stay.
        Sleep(150);
        if (c.menuCommand) {
            MenuDriver driver(MenuPlan{c.menuCommand});
            SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, ArrowPoint());
            EXPECT_TRUE(driver.Opened()) << c.name;
        } else {
            // The label lies at the same screen point for both windows, but it counts as caption
            // on the window itself and as client area on the child.
            SendMessageW(c.clicked, WM_NCLBUTTONDOWN, c.clicked == window_ ? HTCAPTION : HTCLIENT,
                         ButtonPoint());
        }
        // For a start from 0, the record goes to 1 with the notification and must be back at 0
        // when that fails.
        EXPECT_EQ(c.record->state, c.state) << c.name;
        EXPECT_EQ(sink_.Count(), 0) << c.name << ": the host never got it";
    }
    record_->state = 1;
}

// A host that releases the window inside the notification: the button is not
// painted again on a window that is no longer ours.
TEST_F(Decorated, ReleasedInsideTheNotificationIsNotPaintedAgain)
{
    struct Case {
        const char* name;
        LONG state;
        UINT menuCommand;  // 0: a click on the label
    } cases[] = {
        {"click on Start Sharing", 0, 0},
        {"menu: Stop Sharing this Window", 1, IDM_TOGGLE_WINDOW},
        {"menu: Start Sharing this Window", 0, IDM_TOGGLE_WINDOW},
    };
    for (const Case& c : cases) {
        // The round before ended with the window released, so it has to be decorated again.
        Subclass(nullptr, window_);
        ASSERT_EQ((WNDPROC)GetWindowLongPtrW(window_, GWLP_WNDPROC), WindowProc) << c.name;
        record_->state = c.state;
        sink_.Clear();
        sink_.RestoreOnNext();
        // Removes the button already on the caption. Painted() can then be true only if something
        // paints after the notification.
        Blacken();
        if (c.menuCommand) {
            MenuDriver driver(MenuPlan{c.menuCommand});
            SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, ArrowPoint());
            EXPECT_TRUE(driver.Opened()) << c.name;
        } else {
            SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, ButtonPoint());
        }
        // The notification did arrive, so the release happened inside it.
        EXPECT_EQ(sink_.Count(), 1) << c.name;
        EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window_, GWLP_WNDPROC), RecordingProcW()) << c.name;
        EXPECT_FALSE(Painted()) << c.name;
    }
}

// The menu opens below the button where the window is when it opens, not
// where it was at the click.
TEST_F(Decorated, MenuOpensWhereTheWindowIsWhenItOpens)
{
    const CaptionGeometry clicked = Geometry();
    // Moved on both axes, so a menu placed by the old origin would fail both position checks.
    SetWindowPos(window_, nullptr, clicked.WindowOrigin.x + 37, clicked.WindowOrigin.y + 23, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT now;
    GetWindowRect(window_, &now);
    // Had the window stayed put, the old and the new anchor would be the same and the test would
    // show nothing.
    ASSERT_NE(now.left, clicked.WindowOrigin.x);
    const POINT anchor = GetMenuAnchor(clicked, CurrentButtonLayout(), now.left, now.top);
    MenuDriver driver(MenuPlan{});
    DrawMenu(window_, clicked);
    ASSERT_TRUE(driver.Opened());
    EXPECT_EQ(driver.Position().x, anchor.x);
    EXPECT_EQ(driver.Position().y, anchor.y);
}

// A window without a record gets no menu and sends nothing.
TEST_F(Decorated, NoMenuForAWindowWithoutARecord)
{
    HWND plain = CreateRecordingWindow(L"Without a record", TEST_CAPTION_STYLE, 0,
                                       {100, 100, 700, 450});
    SetForegroundWindow(plain);
    CaptionGeometry g = Geometry(plain);
    MenuPlan plan;
    // Help is enabled in every entry case above and sends a notification, so a menu opened by
    // mistake would show up in the sink as well.
    plan.choose = IDM_HELP;
    // No menu is expected, so the driver's wait for one is kept short.
    plan.waitForMenuMs = 1500;
    {
        MenuDriver driver(plan);
        DrawMenu(plain, g);
        EXPECT_FALSE(driver.Opened());
    }
    EXPECT_EQ(sink_.Count(), 0);
    DestroyWindow(plain);
}

// A single click on the arrow: the original procedure runs its caption
// handling to the end, and only then does the menu open.
LONG sequence;
// The original procedure and the opened menu each take the next number from the one counter, so
// the numbers give their order.
LONG menuOpenedAt;
void NoteMenuOpen() { menuOpenedAt = InterlockedIncrement(&sequence); }

TEST_F(Decorated, ArrowSingleClickRunsTheOriginalBeforeTheMenu)
{
    sequence = 0;
    menuOpenedAt = 0;
    // Only the click takes a number; other messages answer 0 and leave the counter alone. In the
    // right order the click gets 1 and the menu 2; the other way round they would be swapped.
    Behaviour().probe = [](UINT message) -> LRESULT {
        return message == WM_NCLBUTTONDOWN ? InterlockedIncrement(&sequence) : 0;
    };
    {
        MenuDriver driver(MenuPlan{0, NoteMenuOpen});
        SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, ArrowPoint());
        ASSERT_TRUE(driver.Opened());
    }
    const LoggedMessage* click = LastLogged(window_, WM_NCLBUTTONDOWN);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->probe, 1) << "the original ran after the menu";
    EXPECT_EQ(menuOpenedAt, 2);
}

// The two run-time entries, over the settings and the record's state.
TEST(MenuChoices, EntryTables)
{
    // The disabled setting wins over the record state: with it on, both states give the grayed
    // stop text.
    const struct {
        BYTE toggleDisabled;
        LONG recordState;
        UINT text;
        UINT state;
    } toggles[] = {
        {1, 0, IDS_STOP_WINDOW, MFS_GRAYED}, {1, 1, IDS_STOP_WINDOW, MFS_GRAYED},
        {0, 1, IDS_STOP_WINDOW, 0},          {0, 0, IDS_START_WINDOW, 0},
    };
    for (const auto& t : toggles) {
        const EntrySetting got = ToggleEntry(t.toggleDisabled, t.recordState);
        // The cast prints the BYTE as a number; streamed as it is, it would come out as a
        // character.
        EXPECT_EQ(got.textId, t.text) << (int)t.toggleDisabled << "/" << t.recordState;
        EXPECT_EQ(got.state, t.state) << (int)t.toggleDisabled << "/" << t.recordState;
    }
    // Only share state 1 looks at the record: the pause is enabled for 1 and grayed for 0. Resume
    // is enabled either way. Unknown values such as 3 or -1 give text id 0, and an open menu in
    // state 3 still shows "Pause And Annotate".
    const struct {
        LONG shareState;
        LONG recordState;
        UINT text;
        UINT state;
    } pauses[] = {
        {1, 1, IDS_PAUSE_ANNOTATE, 0},  {1, 0, IDS_PAUSE_ANNOTATE, MFS_GRAYED},
        {2, 0, IDS_RESUME_SHARING, 0},  {2, 1, IDS_RESUME_SHARING, 0},
        {0, 1, IDS_PAUSE_ANNOTATE, MFS_GRAYED}, {3, 1, 0, 0}, {-1, 0, 0, 0},
    };
    for (const auto& p : pauses) {
        const EntrySetting got = PauseEntry(p.shareState, p.recordState);
        EXPECT_EQ(got.textId, p.text) << p.shareState << "/" << p.recordState;
        EXPECT_EQ(got.state, p.state) << p.shareState << "/" << p.recordState;
    }
}

// Which notification each command gives, and the state it leaves.
TEST(MenuChoices, CommandTable)
{
    // A toggle swaps 1 and 0, but a record state of 2 is left as it is and sends nothing. An
    // unknown command likewise keeps the state.
    const struct {
        UINT_PTR command;
        LONG recordState;
        LONG stateAfter;
        int notify;
        bool withWindow;
    } rows[] = {
        {IDM_HELP, 1, 1, NOTIFY_HELP, true},
        {IDM_STOP_SHARING, 1, 1, NOTIFY_STOP_SHARING, false},
        {IDM_CHOOSE_WINDOW, 0, 0, NOTIFY_CHOOSE_WINDOW, true},
        {IDM_TOGGLE_WINDOW, 1, 0, NOTIFY_STOP_WINDOW, true},
        {IDM_TOGGLE_WINDOW, 0, 1, NOTIFY_START_WINDOW, true},
        {IDM_TOGGLE_WINDOW, 2, 2, 0, false},
        {IDM_PAUSE_RESUME, 1, 1, 0, false},  // answered after the menu is gone
        {0, 0, 0, 0, false},                 // dismissed
        {12345, 1, 1, 0, false},
    };
    for (const auto& r : rows) {
        const Reaction got = CommandReaction(r.command, r.recordState);
        EXPECT_EQ(got.state, r.stateAfter) << r.command << "/" << r.recordState;
        EXPECT_EQ(got.notify, r.notify) << r.command << "/" << r.recordState;
        // Without a notification there is nothing for the window to go with, so the flag is not
        // checked.
        if (r.notify != 0)
            EXPECT_EQ(got.withWindow, r.withWindow) << r.command;
    }
    // Share state 3 shows the pause entry in the menu, yet choosing it sends nothing, the same as
    // with sharing off.
    const struct {
        LONG shareState;
        int notify;
    } pauses[] = {{1, NOTIFY_PAUSE}, {2, NOTIFY_RESUME}, {0, 0}, {3, 0}};
    for (const auto& p : pauses)
        EXPECT_EQ(PauseResumeNotification(p.shareState), p.notify) << p.shareState;
}

}  // namespace
