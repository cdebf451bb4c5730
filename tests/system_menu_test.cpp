// The share entries in a decorated window's system menu, opened for real with
// Alt+Space and with a right click on the caption, and driven with the keyboard.
#include "decorated_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resource.h"
#include "button/system_menu.h"
#include "language_texts.h"
#include "menu_driver.h"
#include "png_writer.h"
#include "user_input.h"

namespace {

// Checks that a decorated window's system menu carries the share entries, that choosing one does
// what the button menu does, and that a release leaves the application's own menu intact. Tests
// without a window first settle the ids, which commands are allowed and which system commands are
// taken. The others open the menu with real input through OpenSystemMenu, whose MenuDriver reads
// the entries and makes the choice. They set sharedSettings and the window's record beforehand and
// afterwards read the sink, the record and the message log, which carry over between cases and are
// therefore set or cleared in each.
enum Opening { BY_ALT_SPACE, BY_RIGHT_CLICK };
const Opening kOpenings[] = {BY_ALT_SPACE, BY_RIGHT_CLICK};
const char* Name(Opening how) { return how == BY_ALT_SPACE ? "Alt+Space" : "right click"; }

POINT TitlePoint(HWND window)
{
    CaptionGeometry g = {};
    ComputeCaptionGeometry(window, &g);
    // A point 60 pixels right of the window's origin, halfway down the caption. With the origin at
    // (100, 100), captionRect.top 4 and captionHeight 22 it is (160, 115).
    return {g.WindowOrigin.x + 60, g.WindowOrigin.y + g.captionRect.top + g.captionHeight / 2};
}

// Opens the window's system menu as a user would; the driver reads it and
// chooses (0: Escape). The menu's loop runs in the pump, and the choice it
// posts is delivered before this returns.
std::vector<OpenMenuEntry> OpenSystemMenu(HWND window, Opening how, UINT choose, bool* opened,
                                          void (*whileOpen)() = nullptr)
{
    // Alt+Space goes to the window that has the keyboard focus, so the window must be in front and
    // focused before any key is pressed.
    SetForegroundWindow(window);
    SetFocus(window);
    PumpMessages(100);
    std::vector<OpenMenuEntry> entries;
    {
        MenuPlan plan;
        plan.choose = choose;
        plan.keyboardMenuMode = how == BY_ALT_SPACE;
        plan.whileOpen = whileOpen;
        // The driver has to exist before the input is sent: the menu runs its own loop inside
        // PumpMessages, and this function gets no control back until that loop ends.
        MenuDriver driver(plan);
        if (how == BY_ALT_SPACE) {
            PressChord(VK_MENU, VK_SPACE, 0);
        } else {
            MovePointer(TitlePoint(window), PumpMessages);
            PressRightButton(PumpMessages);
        }
        // Waits at least five seconds, 500 rounds of 10 ms, for the menu to show. If it never
        // does, opened becomes false and the caller has to assert on it, since the returned
        // entries then say nothing.
        for (int i = 0; i < 500 && !driver.Opened(); ++i)
            PumpMessages(10);
        PumpMessages(300);
        *opened = driver.Opened();
        // Copied out before the block ends, because the driver is gone after it.
        entries = driver.Entries();
    }
    PumpMessages(100);
    return entries;
}

// One expected entry of the open menu. For a separator the command is 0, the text empty and grayed
// false, which is how the driver reports one.
struct Entry {
    UINT command;  // IDM_*, 0 for a separator
    const wchar_t* text;
    bool grayed;
};
// These entries look the same in every state tested here, so the cases spell out only the pause
// and toggle entries.
const Entry kSeparator = {0, L"", false};
const Entry kChoose = {IDM_CHOOSE_WINDOW, L"Choose Window to Share...", false};
const Entry kStopScreen = {IDM_STOP_SHARING, L"Stop Screen Sharing", false};
const Entry kHelp = {IDM_HELP, L"Help ...", false};

// Our block is the tail of the open menu, the system's own entries before it.
void ExpectShareTail(const std::vector<OpenMenuEntry>& entries, const std::vector<Entry>& tail,
                     const std::string& name)
{
    // There must be at least one entry besides ours. The check also guards the unsigned
    // subtraction below, which would wrap if the menu were shorter than the tail. It leaves only
    // this helper; the calling test goes on.
    ASSERT_GT(entries.size(), tail.size()) << name;
    // With 15 entries in the menu and a tail of 8, entries 0 to 6 must not be ours and entries 7
    // to 14 are compared one by one. One of our ids in the first part would mean the block was
    // added twice or in the wrong place.
    const size_t first = entries.size() - tail.size();
    for (size_t i = 0; i < first; ++i)
        EXPECT_FALSE(IsShareEntryId(entries[i].id)) << name << " entry " << i;
    for (size_t i = 0; i < tail.size(); ++i) {
        const OpenMenuEntry& got = entries[first + i];
        // An open separator is expected with id 0, although in the menu itself our separators
        // carry an id from ShareSeparatorId.
        EXPECT_EQ(got.id, tail[i].command ? ShareEntryId(tail[i].command) : 0u) << name << " " << i;
        EXPECT_EQ(got.text, tail[i].text) << name << " " << i;
        EXPECT_EQ(got.grayed, tail[i].grayed) << name << " " << i;
    }
}

// Ids go up in steps of 0x10 because Windows uses the low four bits of a WM_SYSCOMMAND wParam
// itself. The command's distance from IDM_HELP gives the step: IDM_CHOOSE_WINDOW is the second
// after it and gets SHARE_ENTRY_BASE + 0x20. Steps without a command, such as 0x30 and 0x50, must
// map to 0.
TEST(ShareEntries, IdsAreSystemCommandsThatNameTheButtonMenusCommands)
{
    const struct {
        WPARAM systemCommand;
        UINT command;
    } cases[] = {
        {SHARE_ENTRY_BASE + 0x00, IDM_HELP},
        {SHARE_ENTRY_BASE + 0x10, IDM_STOP_SHARING},
        {SHARE_ENTRY_BASE + 0x20, IDM_CHOOSE_WINDOW},
        {SHARE_ENTRY_BASE + 0x40, IDM_PAUSE_RESUME},
        {SHARE_ENTRY_BASE + 0x60, IDM_TOGGLE_WINDOW},
        {SHARE_ENTRY_BASE + 0x63, 0},                  // a chosen entry's id comes as it is
        {SHARE_ENTRY_BASE + 0x30, 0},                  // 21003 is no command
        {SHARE_ENTRY_BASE + 0x50, 0},
        {SHARE_ENTRY_LEADING_SEPARATOR, 0},
        {SHARE_ENTRY_BASE - 0x10, 0},
        {SC_CLOSE, 0},
        {IDM_HELP, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonCommandOf(c.systemCommand), c.command) << std::hex << c.systemCommand;
        // The way back is checked only for real commands, since 0 stands for many different ids.
        if (c.command != 0)
            EXPECT_EQ(ShareEntryId(c.command), c.systemCommand);
    }
    // An id added to a system menu has to be a multiple of 16 and lie below SC_SIZE, the lowest of
    // the system's own commands. Commands and separators are held to the same rule.
    for (UINT id : {ShareEntryId(IDM_HELP), ShareEntryId(IDM_TOGGLE_WINDOW), ShareSeparatorId(0),
                    ShareSeparatorId(2)}) {
        EXPECT_TRUE(IsShareEntryId(id)) << std::hex << id;
        EXPECT_EQ(id % 16, 0u) << std::hex << id;
        EXPECT_LT(id, (UINT)SC_SIZE) << std::hex << id;
    }
    // Separators are numbered 0 to 2, and an index or command beyond the known ones gives 0.
    // SHARE_ENTRY_END is the first id past the range, and an id with low bits set does not count
    // as an entry.
    EXPECT_EQ(ShareSeparatorId(3), 0u);
    EXPECT_EQ(ShareEntryId(IDM_HELP + 7), 0u);
    EXPECT_FALSE(IsShareEntryId(SHARE_ENTRY_END));
    EXPECT_FALSE(IsShareEntryId(SHARE_ENTRY_BASE + 1));
}

// Help, stop sharing and choose window are allowed even with everything else off. The toggle
// depends on toggleDisabled. Pause needs pauseEnabled, and then either share state 1 with record
// state 1, or share state 2 with any record state: {1, 1, 0} is refused while {1, 2, 0} is
// allowed.
TEST(ShareEntries, OnlyWhatTheButtonMenuWouldLetBeChosenActs)
{
    const struct {
        UINT command;
        BYTE toggleDisabled;
        LONG pauseEnabled, shareState, recordState;
        bool allowed;
    } cases[] = {
        {IDM_HELP, 1, 0, 0, 0, true},
        {IDM_STOP_SHARING, 1, 0, 0, 0, true},
        {IDM_CHOOSE_WINDOW, 1, 0, 0, 0, true},
        {IDM_TOGGLE_WINDOW, 0, 1, 1, 0, true},
        {IDM_TOGGLE_WINDOW, 1, 1, 1, 1, false},
        {IDM_PAUSE_RESUME, 0, 1, 1, 1, true},
        {IDM_PAUSE_RESUME, 0, 1, 1, 0, false},  // grayed for a window not shared
        {IDM_PAUSE_RESUME, 0, 1, 2, 0, true},
        {IDM_PAUSE_RESUME, 0, 1, 0, 1, false},
        {IDM_PAUSE_RESUME, 0, 0, 1, 1, false},  // no pause entry at all
        {21003, 0, 1, 1, 1, false},
    };
    // The cast makes the BYTE print as a number; streamed as it is, it would come out as a
    // character.
    for (const auto& c : cases)
        EXPECT_EQ(ShareCommandAllowed(c.command, c.toggleDisabled, c.pauseEnabled, c.shareState,
                                      c.recordState),
                  c.allowed)
            << c.command << " " << (int)c.toggleDisabled << c.pauseEnabled << c.shareState
            << c.recordState;
}

// A system command is ours only when the user chose one of our entries: its
// exact id, from a system menu that carries our block, on the window's own
// thread, while the entry is enabled. Anything else is the application's.
TEST(ShareEntries, SystemCommandIsTakenOnlyAsAChoiceOfOurEnabledEntry)
{
    // The facts are plain values, so combinations that are hard to bring about with a real menu
    // can be tested too, such as a command from another process while the menu carries our block.
    const WPARAM help = ShareEntryId(IDM_HELP);
    const WPARAM toggle = ShareEntryId(IDM_TOGGLE_WINDOW);
    const WPARAM pause = ShareEntryId(IDM_PAUSE_RESUME);
    const struct {
        const char* name;
        SystemCommandFacts facts;  // command, sent by another thread, menu carries it,
                                   // toggle disabled, pause enabled, share state, record state
        UINT taken;
    } cases[] = {
        {"help chosen", {help, false, true, 0, 1, 1, 1}, IDM_HELP},
        {"stop sharing chosen", {ShareEntryId(IDM_STOP_SHARING), false, true, 0, 1, 1, 1},
         IDM_STOP_SHARING},
        {"toggle chosen", {toggle, false, true, 0, 1, 1, 0}, IDM_TOGGLE_WINDOW},
        {"resume chosen while paused", {pause, false, true, 0, 1, 2, 0}, IDM_PAUSE_RESUME},
        {"sent by another process", {help, true, false, 0, 1, 1, 1}, 0},
        {"sent by another process, menu carrying it", {help, true, true, 0, 1, 1, 1}, 0},
        {"the application's menu uses our ids: no block of ours", {help, false, false, 0, 1, 1, 1},
         0},
        {"the application's own id beside our block", {SHARE_ENTRY_BASE + 0x30, false, true, 0, 1, 1, 1},
         0},
        {"low bits set", {help + 3, false, true, 0, 1, 1, 1}, 0},
        {"a separator's id", {ShareSeparatorId(0), false, true, 0, 1, 1, 1}, 0},
        {"past our block", {SHARE_ENTRY_END, false, true, 0, 1, 1, 1}, 0},
        {"a system command", {SC_CLOSE, false, true, 0, 1, 1, 1}, 0},
        {"grayed toggle", {toggle, false, true, 1, 1, 1, 1}, 0},
        {"grayed pause, window not shared", {pause, false, true, 0, 1, 1, 0}, 0},
        {"no pause entry", {pause, false, true, 0, 0, 1, 1}, 0},
    };
    // The result is the button menu's command to carry out, or 0 when the message has to go on to
    // the application. For pause, share state 2 with record state 0 is taken as a resume, while
    // share state 1 with record state 0 is grayed and gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(ShareCommandToTake(c.facts), c.taken) << c.name;
}

TEST_F(Decorated, SystemMenuCarriesTheButtonMenusEntriesAsTheyStandNow)
{
    // The pause text follows the share state: 1 reads as pausing, 2 as resuming. The toggle text
    // follows the record state: 1 offers to stop, 0 to start. Without the pause entry its
    // separator goes as well, so the tail shrinks from eight entries to six.
    const struct {
        const char* name;
        BYTE toggleDisabled;
        LONG pauseEnabled, shareState, recordState;
        std::vector<Entry> tail;
    } cases[] = {
        {"sharing, window shared", 0, 1, 1, 1,
         {kSeparator, {IDM_PAUSE_RESUME, L"Pause And Annotate", false}, kSeparator, kChoose,
          {IDM_TOGGLE_WINDOW, L"Stop Sharing this Window", false}, kStopScreen, kSeparator, kHelp}},
        {"sharing, window not shared", 0, 1, 1, 0,
         {kSeparator, {IDM_PAUSE_RESUME, L"Pause And Annotate", true}, kSeparator, kChoose,
          {IDM_TOGGLE_WINDOW, L"Start Sharing this Window", false}, kStopScreen, kSeparator, kHelp}},
        {"paused", 0, 1, 2, 0,
         {kSeparator, {IDM_PAUSE_RESUME, L"Resume Sharing", false}, kSeparator, kChoose,
          {IDM_TOGGLE_WINDOW, L"Start Sharing this Window", false}, kStopScreen, kSeparator, kHelp}},
        {"toggle disabled", 1, 1, 1, 1,
         {kSeparator, {IDM_PAUSE_RESUME, L"Pause And Annotate", false}, kSeparator, kChoose,
          {IDM_TOGGLE_WINDOW, L"Stop Sharing this Window", true}, kStopScreen, kSeparator, kHelp}},
        {"no pause entry", 0, 0, 1, 1,
         {kSeparator, kChoose, {IDM_TOGGLE_WINDOW, L"Stop Sharing this Window", false}, kStopScreen,
          kSeparator, kHelp}},
    };
    for (Opening how : kOpenings)
        for (const auto& c : cases) {
            const std::string name = std::string(Name(how)) + ", " + c.name;
            // The settings change while the window stays decorated, so the entries have to be
            // brought up to date each time the menu opens, not just when the window is hooked.
            sharedSettings.windowToggleDisabled = c.toggleDisabled;
            sharedSettings.pauseItemEnabled = c.pauseEnabled;
            sharedSettings.shareState = c.shareState;
            record_->state = c.recordState;
            sink_.Clear();
            bool opened = false;
            // Choosing 0 closes the menu with Escape, so neither the sink nor the record may show
            // any effect afterwards.
            std::vector<OpenMenuEntry> entries = OpenSystemMenu(window_, how, 0, &opened);
            ASSERT_TRUE(opened) << name;
            ExpectShareTail(entries, c.tail, name);
            EXPECT_EQ(sink_.Count(), 0) << name << ": dismissal sends nothing";
            EXPECT_EQ(record_->state, c.recordState) << name;
        }
}

TEST_F(Decorated, EachShareEntryChosenSendsWhatTheButtonMenuSends)
{
    // Only the toggle changes the record: stopping takes it from 1 to 0 and starting from 0 to 1.
    // Stop screen sharing concerns no single window, so its notification is expected with a null
    // window.
    const struct {
        const char* name;
        UINT command;
        LONG shareState, recordState;
        int notified;  // 0: nothing
        bool nullWindow;
        LONG recordAfter;
        // Left out in all rows but the grayed toggle, and a member left out of the braces is zero.
        BYTE toggleDisabled;
    } cases[] = {
        {"help", IDM_HELP, 1, 1, NOTIFY_HELP, false, 1},
        {"stop screen sharing", IDM_STOP_SHARING, 1, 1, NOTIFY_STOP_SHARING, true, 1},
        {"choose window", IDM_CHOOSE_WINDOW, 1, 0, NOTIFY_CHOOSE_WINDOW, false, 0},
        {"stop this window", IDM_TOGGLE_WINDOW, 1, 1, NOTIFY_STOP_WINDOW, false, 0},
        {"start this window", IDM_TOGGLE_WINDOW, 2, 0, NOTIFY_START_WINDOW, false, 1},
        {"pause", IDM_PAUSE_RESUME, 1, 1, NOTIFY_PAUSE, false, 1},
        {"resume", IDM_PAUSE_RESUME, 2, 1, NOTIFY_RESUME, false, 1},
        {"pause, a share state out of range read as sharing", IDM_PAUSE_RESUME, 3, 1,
         NOTIFY_PAUSE, false, 1},
        {"grayed toggle", IDM_TOGGLE_WINDOW, 1, 0, 0, false, 0, 1},
        {"grayed pause", IDM_PAUSE_RESUME, 1, 0, 0, false, 0},
    };
    for (Opening how : kOpenings)
        for (const auto& c : cases) {
            const std::string name = std::string(Name(how)) + ", " + c.name;
            sharedSettings.windowToggleDisabled = c.toggleDisabled;
            sharedSettings.shareState = c.shareState;
            record_->state = c.recordState;
            sink_.Clear();
            ClearMessageLog();
            bool opened = false;
            OpenSystemMenu(window_, how, ShareEntryId(c.command), &opened);
            ASSERT_TRUE(opened) << name;
            EXPECT_EQ(record_->state, c.recordAfter) << name;
            // The system may set the low four bits of a chosen command, so they are masked off
            // before the id is tested. None of our commands may appear in the log, whether it
            // acted or was grayed.
            for (const LoggedMessage& m : MessageLog())
                EXPECT_FALSE(m.message == WM_SYSCOMMAND && IsShareEntryId((UINT)(m.wParam & ~0xF)))
                    << name << ": our command reached the application";
            // A grayed entry must send nothing. The remaining checks need a notification to look
            // at, so they are skipped.
            if (c.notified == 0) {
                EXPECT_EQ(sink_.Count(), 0) << name;
                continue;
            }
            ASSERT_EQ(sink_.Count(), 1) << name;
            Received got = sink_.At(0);
            EXPECT_EQ(got.code, (ULONG_PTR)c.notified) << name;
            EXPECT_EQ(got.window, c.nullWindow ? nullptr : window_) << name;
            EXPECT_EQ(got.payload, 0u) << name;
            RECT b = GetButtonRect(Geometry(), CurrentButtonLayout());
            // Reads one pixel in row 5 of the button's face and compares it with row 5 of the
            // expected face. Record state 1 calls for the stop face, anything else for the start
            // face, so a button that was not repainted after the toggle fails here.
            const unsigned face = Rgb(WindowPixel(window_, b.left + CAP_FACE_COLUMN, b.top + 5));
            EXPECT_EQ(face, (c.recordAfter == 1 ? kStopCapFace : kStartCapFace).rows[5])
                << name << ": the button shows the state the choice left";
        }
}

// A command of ours sent by anyone else acts only as the menu would let it.
TEST_F(Decorated, ShareCommandOfAGrayedEntryActsOnNothing)
{
    sharedSettings.windowToggleDisabled = 1;
    record_->state = 1;
    sink_.Clear();
    // Sent straight to the window without opening the menu, so no grayed entry stands in the way
    // and the handler has to check the settings itself.
    SendMessageW(window_, WM_SYSCOMMAND, ShareEntryId(IDM_TOGGLE_WINDOW), 0);
    EXPECT_EQ(record_->state, 1);
    EXPECT_EQ(sink_.Count(), 0);
    sharedSettings.windowToggleDisabled = 0;
}

// Compares wParam exactly, low bits included, so a command that was altered on its way to the
// application is not counted.
int TimesLogged(HWND window, UINT message, WPARAM wParam)
{
    int n = 0;
    for (const LoggedMessage& m : MessageLog())
        n += m.window == window && m.message == message && m.wParam == wParam;
    return n;
}

// Sent by another process, as a companion program of the application may.
void SendFromAnotherProcess(HWND window, WPARAM command)
{
    ChildProcess peer;
    ASSERT_TRUE(peer.Start(PeerCommand(L"send-syscommand " +
                                       std::to_wstring((UINT_PTR)window) + L" " +
                                       std::to_wstring(command))));
    long code = -1;
    // The window belongs to this thread, so the peer's send can finish only while messages are
    // handled here; waiting without pumping would block both sides. A code of -1 means that the
    // peer is still running. Each round takes about 20 ms, half in the pump and half in Wait,
    // which bounds the whole at some twenty seconds.
    for (int i = 0; i < 1000 && code == -1; ++i) {
        PumpMessages(10);
        code = peer.Wait(0);
    }
    EXPECT_EQ(code, 0) << "the peer's send";
}

// Every system command that is not a choice of our enabled entries reaches
// the application's own procedure, once and as it was, and acts on nothing.
TEST_F(Decorated, SystemCommandsThatAreNotOurChoiceReachTheApplication)
{
    enum How { POSTED, SENT_BY_ANOTHER_PROCESS };
    const struct {
        const char* name;
        How how;
        WPARAM command;
        BYTE toggleDisabled;
        LONG recordState;
        // The control case shows that a zero count in the other cases comes from the refusal and
        // not from a sink that hears nothing.
        bool ours;  // the control: the menu's own way, taken
    } cases[] = {
        {"our help entry, posted as the menu posts it", POSTED, ShareEntryId(IDM_HELP), 0, 1, true},
        {"our help entry, sent by another process", SENT_BY_ANOTHER_PROCESS, ShareEntryId(IDM_HELP),
         0, 1, false},
        {"our toggle, sent by another process", SENT_BY_ANOTHER_PROCESS,
         ShareEntryId(IDM_TOGGLE_WINDOW), 0, 1, false},
        {"an id in our range that is no entry", POSTED, SHARE_ENTRY_BASE + 0x30, 0, 1, false},
        {"our toggle's id with low bits", POSTED, ShareEntryId(IDM_TOGGLE_WINDOW) + 3, 0, 1, false},
        {"our leading separator's id", POSTED, ShareSeparatorId(0), 0, 1, false},
        {"our grayed toggle", POSTED, ShareEntryId(IDM_TOGGLE_WINDOW), 1, 1, false},
        {"our grayed pause", POSTED, ShareEntryId(IDM_PAUSE_RESUME), 0, 0, false},
    };
    for (const auto& c : cases) {
        sharedSettings.windowToggleDisabled = c.toggleDisabled;
        record_->state = c.recordState;
        sink_.Clear();
        ClearMessageLog();
        if (c.how == POSTED) {
            // A posted message comes out of the thread's own queue, as a menu choice does, and so
            // does not count as sent by another thread.
            PostMessageW(window_, WM_SYSCOMMAND, c.command, 0);
            PumpMessages(100);
        } else {
            SendFromAnotherProcess(window_, c.command);
        }
        EXPECT_EQ(record_->state, c.recordState) << c.name;
        if (c.ours) {
            EXPECT_EQ(TimesLogged(window_, WM_SYSCOMMAND, c.command), 0) << c.name;
            EXPECT_EQ(sink_.Count(), 1) << c.name;
        } else {
            // The command must arrive unchanged. The toggle's id plus 3 is SHARE_ENTRY_BASE +
            // 0x63, and exactly that value is looked for, not the id with its low bits removed.
            EXPECT_EQ(TimesLogged(window_, WM_SYSCOMMAND, c.command), 1) << c.name;
            EXPECT_EQ(sink_.Count(), 0) << c.name;
        }
    }
    sharedSettings.windowToggleDisabled = 0;
}

// A snapshot of one menu entry. Equality covers type and state as well as id and text, so a lost
// check mark or a changed graying shows up as a difference.
struct Item {
    UINT id;
    UINT type;
    UINT state;
    std::wstring text;
    bool operator==(const Item& o) const
    {
        return id == o.id && type == o.type && state == o.state && text == o.text;
    }
};

// Every entry of the window's system menu; the highlight is the open menu's
// selection, not a state of the entry.
std::vector<Item> SystemMenuItems(HWND window)
{
    std::vector<Item> items;
    // FALSE gives the window's own copy of the menu for reading and changing. TRUE would reset it
    // to the system's default and throw away the entries under test.
    HMENU menu = GetSystemMenu(window, FALSE);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        // Filled in anew for every entry, because GetMenuItemInfoW overwrites cch with the length
        // of the text it found.
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 128;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        items.push_back({info.wID, info.fType, info.fState & ~(UINT)MFS_HILITE, text});
    }
    return items;
}

std::string Describe(const std::vector<Item>& items)
{
    std::string out;
    for (const Item& i : items) {
        char line[64];
        // Gives the length of the text in place of the text, which keeps the line short and free
        // of wide characters. Even with eight digits in every number it stays within 64
        // characters.
        snprintf(line, sizeof line, "[%x t%x s%x %d chars] ", i.id, i.type, i.state,
                 (int)i.text.size());
        out += line;
    }
    return out;
}

enum AppMenu { DEFAULT_MENU, OWN_ENTRIES, CHANGED_WHILE_DECORATED };
// The three ways to let go of a window: a direct UnSubclass, a message that arrives after sharing
// went off, and the caption message with CAPTION_RESTORE.
enum ReleaseWay { BY_COMMAND, BY_SHARING_OFF, BY_RESTORE };

void AddOwnEntries(HWND window)
{
    // The ids are multiples of 16, as system menu commands have to be. The second entry is both
    // grayed and checked, so a release that lost either state would be noticed.
    HMENU menu = GetSystemMenu(window, FALSE);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 0x0010, L"About the application...");
    AppendMenuW(menu, MF_STRING | MF_GRAYED | MF_CHECKED, 0x0020, L"Always on top");
}

// What an application does to its menu while it is decorated.
void ChangeOwnEntries(HWND window)
{
    // Works on the entries AddOwnEntries made, so that has to run first. The insertion at the top
    // moves every later entry down by one, which makes any position noted earlier wrong.
    HMENU menu = GetSystemMenu(window, FALSE);
    CheckMenuItem(menu, 0x0010, MF_BYCOMMAND | MF_CHECKED);
    EnableMenuItem(menu, 0x0020, MF_BYCOMMAND | MF_ENABLED);
    AppendMenuW(menu, MF_STRING, 0x0030, L"Added while decorated");
    InsertMenuW(menu, 0, MF_BYPOSITION | MF_STRING, 0x0040, L"Inserted at the top");
}

TEST_F(Decorated, ReleaseLeavesTheSystemMenuAsTheApplicationHasIt)
{
    const struct {
        const char* name;
        AppMenu app;
        ReleaseWay release;
    } cases[] = {
        {"the system's menu, released by command", DEFAULT_MENU, BY_COMMAND},
        {"entries of its own, released by command", OWN_ENTRIES, BY_COMMAND},
        {"entries of its own, released when sharing goes off", OWN_ENTRIES, BY_SHARING_OFF},
        {"changed while decorated, released by command", CHANGED_WHILE_DECORATED, BY_COMMAND},
        {"changed while decorated, restored", CHANGED_WHILE_DECORATED, BY_RESTORE},
    };
    for (const auto& c : cases) {
        sharedSettings.shareState = 1;
        sharedSettings.pauseItemEnabled = 1;
        sink_.Clear();
        HWND window = CreateRecordingWindow(L"An application", TEST_CAPTION_STYLE, 0,
                                            {150, 150, 650, 450});
        if (c.app != DEFAULT_MENU)
            AddOwnEntries(window);
        bool opened = false;
        OpenSystemMenu(window, BY_ALT_SPACE, 0, &opened);  // the system sets its entries' states
        ASSERT_TRUE(opened) << c.name;
        const std::vector<Item> before = SystemMenuItems(window);

        ASSERT_NE(Subclass(nullptr, window), nullptr) << c.name;
        std::vector<OpenMenuEntry> entries =
            OpenSystemMenu(window, BY_RIGHT_CLICK, ShareEntryId(IDM_HELP), &opened);
        ASSERT_TRUE(opened) << c.name;
        // The application's entries first, in place and in state.
        ASSERT_GE(entries.size(), before.size()) << c.name;
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(entries[i].id, (before[i].type & MFT_SEPARATOR) ? 0u : before[i].id)
                << c.name << " " << i;
            const bool separator = (before[i].type & MFT_SEPARATOR) != 0;
            EXPECT_EQ(entries[i].grayed, !separator && (before[i].state & MFS_GRAYED) != 0)
                << c.name << " " << i;
        }
        ASSERT_EQ(sink_.Count(), 1) << c.name;
        EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_HELP) << c.name;
        sink_.Clear();

        std::vector<Item> expected = before;
        if (c.app == CHANGED_WHILE_DECORATED) {
            ChangeOwnEntries(window);
            OpenSystemMenu(window, BY_ALT_SPACE, ShareEntryId(IDM_CHOOSE_WINDOW), &opened);
            ASSERT_EQ(sink_.Count(), 1) << c.name << ": entries still work after the change";
            expected = SystemMenuItems(window);  // less ours
            std::vector<Item> own;
            for (const Item& i : expected)
                if (!IsShareEntryId(i.id))
                    own.push_back(i);
            expected = own;
            ASSERT_EQ(expected.size(), before.size() + 2) << c.name;
            EXPECT_EQ(expected.front().id, 0x40u) << c.name;
            EXPECT_EQ(expected.back().id, 0x30u) << c.name;
            for (const Item& i : expected) {
                if (i.id == 0x10)
                    EXPECT_TRUE(i.state & MFS_CHECKED) << c.name << ": the application's check";
                if (i.id == 0x20)
                    EXPECT_FALSE(i.state & MFS_GRAYED) << c.name << ": the application's enabling";
            }
        }

        if (c.release == BY_COMMAND) {
            UnSubclass(window, false);
        } else if (c.release == BY_SHARING_OFF) {
            sharedSettings.shareState = 0;
            SendMessageW(window, WM_USER + 7, 0, 0);
            sharedSettings.shareState = 1;
        } else {
            SendFromAnotherThread(window, sharedSettings.captionMessage, CAPTION_RESTORE, 0);
        }
        EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window, GWLP_WNDPROC), RecordingProcW()) << c.name;
        const std::vector<Item> after = SystemMenuItems(window);
        EXPECT_TRUE(after == expected) << c.name << "\nexpected " << Describe(expected)
                                       << "\nafter    " << Describe(after);
        DestroyWindow(window);
    }
}

// A menu that holds one of our ids already is the application's: nothing is
// added to it, and nothing of it is taken away at release.
TEST_F(Decorated, SystemMenuWithOneOfOurIdsIsLeftAlone)
{
    HWND window = CreateRecordingWindow(L"An application", TEST_CAPTION_STYLE, 0,
                                        {150, 150, 650, 450});
    AppendMenuW(GetSystemMenu(window, FALSE), MF_STRING, ShareEntryId(IDM_HELP), L"Its own");
    bool opened = false;
    OpenSystemMenu(window, BY_ALT_SPACE, 0, &opened);  // the system sets its entries' states
    ASSERT_TRUE(opened);
    const std::vector<Item> before = SystemMenuItems(window);
    ASSERT_NE(Subclass(nullptr, window), nullptr);
    // Hooking the window must not add even a separator to this menu.
    EXPECT_TRUE(SystemMenuItems(window) == before) << Describe(SystemMenuItems(window));
    // Its entry is its own: chosen, it reaches its procedure and sends nothing.
    sink_.Clear();
    ClearMessageLog();
    OpenSystemMenu(window, BY_ALT_SPACE, ShareEntryId(IDM_HELP), &opened);
    ASSERT_TRUE(opened);
    // Here the id of our help entry is the application's command, so it has to reach its procedure
    // exactly once.
    EXPECT_EQ(TimesLogged(window, WM_SYSCOMMAND, ShareEntryId(IDM_HELP)), 1);
    EXPECT_EQ(sink_.Count(), 0);
    UnSubclass(window, false);
    // Release may not remove entries merely by id, or the application would lose this one.
    EXPECT_TRUE(SystemMenuItems(window) == before) << Describe(SystemMenuItems(window));
    DestroyWindow(window);
}

// The open menu with the window's caption above it, for the gallery.
HWND photographed = nullptr;
// Runs while the menu is open and takes no arguments, so the window reaches it through
// photographed, which has to be set before the menu is opened.
void PhotographOpenMenu()
{
    RECT window, menu;
    GetWindowRect(photographed, &window);
    // "#32768" is the system's window class for menus.
    GetWindowRect(FindWindowW(L"#32768", nullptr), &menu);
    // Runs from the window's top left corner to the menu's bottom right corner plus 8 pixels: a
    // window at (100, 100) and a menu ending at (350, 420) give (100, 100, 358, 428).
    RECT area = {window.left, window.top, menu.right + 8, menu.bottom + 8};
    CreateDirectoryW((ModuleFolder() + L"screenshots").c_str(), nullptr);
    // The language id in the name keeps the runs from overwriting each other; 1033 gives
    // system_menu_1033.png.
    WriteScreenPng(ModuleFolder() + L"screenshots\\system_menu_" +
                       std::to_wstring(GetUserDefaultUILanguage()) + L".png",
                   area);
}

// Run once in each language (tests/CMakeLists.txt starts it under the
// language's locale): our entries carry the texts of the process's language.
TEST_F(Decorated, SystemMenuEntriesInTheProcessLanguage)
{
    const LANGID language = GetUserDefaultUILanguage();
    const LanguageTexts* texts = nullptr;
    for (const LanguageTexts& t : kLanguageTexts)
        if (t.langId == language)
            texts = &t;
    // Language 1033 stands in for the neutral texts. If the table lacked that one too, the
    // assertion below would stop the test before texts is used.
    if (texts == nullptr)  // an unlisted language gets the neutral resources
        for (const LanguageTexts& t : kLanguageTexts)
            if (t.langId == 1033)
                texts = &t;
    ASSERT_NE(texts, nullptr);
    // Sharing is on and the window is shared, so the pause entry is enabled and offers to pause,
    // and the toggle offers to stop. The expected strings[0] and strings[2] depend on these three
    // values.
    sharedSettings.shareState = 1;
    sharedSettings.pauseItemEnabled = 1;
    record_->state = 1;
    bool opened = false;
    photographed = window_;
    std::vector<OpenMenuEntry> entries =
        OpenSystemMenu(window_, BY_ALT_SPACE, 0, &opened, PhotographOpenMenu);
    ASSERT_TRUE(opened);
    ExpectShareTail(entries,
                    {kSeparator,
                     {IDM_PAUSE_RESUME, texts->strings[0], false},
                     kSeparator,
                     {IDM_CHOOSE_WINDOW, texts->menu[1], false},
                     {IDM_TOGGLE_WINDOW, texts->strings[2], false},
                     {IDM_STOP_SHARING, texts->menu[3], false},
                     kSeparator,
                     {IDM_HELP, texts->menu[4], false}},
                    "language " + std::to_string(language));
}

}  // namespace
