// The button as assistive technology finds it, read and pressed from this
// process through the real hook: the title bar of a decorated window (frame
// mode), the overlay's client object where the system composes the frame,
// the events, and what a client holding an object gets after the release
// and the unload.
#include <gtest/gtest.h>

#include <ole2.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "accessible_client.h"
#include "composed_peer.h"
#include "host_fixture.h"
#include "menu_driver.h"
#include "overlay_search.h"
#include "user_input.h"
#include "resource.h"
#include "resource_reader.h"
#include "access/access_parts.h"
#include "access/access_service.h"
#include "button/system_menu.h"

namespace {

// ---- the parts, pure

ButtonView ViewOf(RECT button, BOOL mirrored, LONG state = 0, bool enabled = true)
{
    ButtonView v = {};
    v.shown = true;
    v.enabled = enabled;
    v.state = state;
    v.layout = ButtonLayout{button.right - button.left, button.bottom - button.top, 0};
    v.geometry.mirrored = mirrored;
    v.button = button;
    return v;
}

std::string Text(const RECT& r)
{
    char text[64];
    wsprintfA(text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

TEST(ButtonParts, RectanglesSplitAtTheArrowZone)
{
    struct Case {
        BOOL mirrored;
        LONG part;
        RECT expected;
    } cases[] = {
        {FALSE, PART_SELF, {500, 10, 600, 28}},
        {FALSE, PART_LABEL, {500, 10, 580, 28}},
        {FALSE, PART_ARROW, {580, 10, 600, 28}},
        {TRUE, PART_SELF, {500, 10, 600, 28}},
        {TRUE, PART_LABEL, {520, 10, 600, 28}},  // the arrow at the left end
        {TRUE, PART_ARROW, {500, 10, 520, 28}},
    };
    for (const Case& c : cases) {
        const RECT r = PartRect(ViewOf({500, 10, 600, 28}, c.mirrored), c.part);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << "mirrored " << c.mirrored << " part " << c.part << ": " << Text(r);
    }
    ButtonView hidden = ViewOf({0, 0, 0, 0}, FALSE);
    hidden.shown = false;
    const RECT none = PartRect(hidden, PART_ARROW);
    EXPECT_TRUE(IsRectEmpty(&none));
}

TEST(ButtonParts, RolesStatesNamesAndActions)
{
    struct Case {
        LONG part;
        LONG state;     // the record's
        bool shown, enabled;
        LONG role, states;
        UINT name, action;
    } cases[] = {
        {PART_SELF, 0, true, true, ROLE_SYSTEM_SPLITBUTTON, 0, IDS_START_SHARING, IDS_ACTION_PRESS},
        {PART_LABEL, 1, true, true, ROLE_SYSTEM_PUSHBUTTON, 0, IDS_STOP_SHARING, IDS_ACTION_PRESS},
        {PART_ARROW, 0, true, true, ROLE_SYSTEM_BUTTONMENU, STATE_SYSTEM_HASPOPUP,
         IDS_SHARE_OPTIONS, IDS_ACTION_OPEN},
        {PART_ARROW, 1, false, true, ROLE_SYSTEM_BUTTONMENU,
         STATE_SYSTEM_HASPOPUP | STATE_SYSTEM_INVISIBLE, IDS_SHARE_OPTIONS, IDS_ACTION_OPEN},
        {PART_LABEL, 0, true, false, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_UNAVAILABLE,
         IDS_START_SHARING, IDS_ACTION_PRESS},
        {PART_ARROW, 0, true, false, ROLE_SYSTEM_BUTTONMENU,
         STATE_SYSTEM_HASPOPUP | STATE_SYSTEM_UNAVAILABLE, IDS_SHARE_OPTIONS, IDS_ACTION_OPEN},
        // A label click does nothing in a state neither shared nor unshared.
        {PART_LABEL, 7, true, true, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_UNAVAILABLE,
         IDS_START_SHARING, IDS_ACTION_PRESS},
    };
    for (const Case& c : cases) {
        ButtonView v = ViewOf({500, 10, 600, 28}, FALSE, c.state, c.enabled);
        v.shown = c.shown;
        EXPECT_EQ(PartRole(c.part), c.role) << c.part;
        EXPECT_EQ(PartState(v, c.part), c.states) << c.part << " state " << c.state;
        EXPECT_EQ(PartNameId(v, c.part), c.name) << c.part << " state " << c.state;
        EXPECT_EQ(PartActionId(c.part), c.action) << c.part;
    }
}

TEST(ButtonParts, TitleBarKeepsTheSystemChildrenFirst)
{
    struct Case {
        LONG childId, systemChildren;
        TitleBarChild::Kind kind;
        LONG id;
    } cases[] = {
        {CHILDID_SELF, 5, TitleBarChild::SELF, 0},  {1, 5, TitleBarChild::SYSTEM, 1},
        {5, 5, TitleBarChild::SYSTEM, 5},           {6, 5, TitleBarChild::BUTTON, 0},
        {7, 5, TitleBarChild::NONE, 0},             {1, 0, TitleBarChild::BUTTON, 0},
        {2, 0, TitleBarChild::NONE, 0},             {-3, 0, TitleBarChild::NONE, 0},
    };
    for (const Case& c : cases) {
        const TitleBarChild child = TitleBarChildOf(c.childId, c.systemChildren);
        EXPECT_EQ(child.kind, c.kind) << c.childId << " of " << c.systemChildren;
        EXPECT_EQ(child.id, c.id) << c.childId << " of " << c.systemChildren;
    }
}

// ---- a client in this process

IAccessible* TitleBarOf(HWND window)
{
    IAccessible* titleBar = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, (DWORD)OBJID_TITLEBAR, IID_IAccessible,
                                          (void**)&titleBar)))
        return nullptr;
    return titleBar;
}

// The button: the title bar's last child.
IAccessible* ButtonIn(IAccessible* titleBar)
{
    IDispatch* child = nullptr;
    const LONG last = Children(titleBar);
    if (last < 1 || titleBar->get_accChild(Child(last), &child) != S_OK)
        return nullptr;
    return AsAccessible(child);
}

IAccessible* OverlayButton(HWND overlay)
{
    IAccessible* button = nullptr;
    if (FAILED(AccessibleObjectFromWindow(overlay, (DWORD)OBJID_CLIENT, IID_IAccessible,
                                          (void**)&button)))
        return nullptr;
    return button;
}

// The library's own thread in a process, found by its message window; null
// while none runs.
HANDLE AccessThreadOf(DWORD process)
{
    HWND found = nullptr;
    while ((found = FindWindowExW(HWND_MESSAGE, found, ACCESS_CLASS_NAME, nullptr)) != nullptr) {
        DWORD owner = 0;
        const DWORD thread = GetWindowThreadProcessId(found, &owner);
        if (owner == process)
            return OpenThread(SYNCHRONIZE, FALSE, thread);
    }
    return nullptr;
}

// The thread ends within the bound; false when it still runs.
bool Ends(HANDLE thread, DWORD ms = 3000)
{
    if (thread == nullptr)
        return false;
    DWORD waited = 0;
    while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT && waited < ms) {
        PumpMessages(50);
        waited += 50;
    }
    const bool ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

POINT Middle(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// What a WinEvent hook in this process saw.
struct SeenEvent {
    DWORD event;
    HWND window;
    LONG object, child;
};
std::vector<SeenEvent>& Seen()
{
    static std::vector<SeenEvent> seen;
    return seen;
}
void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                          DWORD, DWORD)
{
    if (object == OBJID_TITLEBAR || object == OBJID_CLIENT)
        Seen().push_back(SeenEvent{event, window, object, child});
}

class AccessibleButton : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        Seen().clear();
    }
    void TearDown() override
    {
        if (hook_)
            UnhookWinEvent(hook_);
        CoUninitialize();
        HostFixture::TearDown();
    }

    // The target's main window decorated, its start face on the screen.
    HWND Decorate(TargetProcess& target, HWND window = nullptr)
    {
        HWND w = window ? window : target.Main();
        SetForegroundWindow(w);
        hookWindow_(w, 0, 0, 1);
        EXPECT_TRUE(Ours(w));
        EXPECT_TRUE(ShowsStopButton(w));  // a window the host decorates is shared
        return w;
    }
    // The release is carried out by the target's hook after the command's answer.
    void Release(HWND window)
    {
        unhookWindow_(window);
        for (int i = 0; i < 50 && Ours(window); ++i)
            PumpMessages(20);
        EXPECT_FALSE(Ours(window));
    }
    static bool Shows(POINT p, unsigned colour)
    {
        for (int i = 0; i < 40; ++i) {
            if (Rgb(ScreenPixel(p.x, p.y)) == colour)
                return true;
            PumpMessages(50);
        }
        return false;
    }
    std::wstring Resource(UINT id)
    {
        wchar_t text[128] = {};
        LoadStringW(module_, id, text, 128);  // the loader's choice for this process's language
        return text;
    }
    void Watch(DWORD process)
    {
        hook_ = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_NAMECHANGE, nullptr, RecordEvent,
                                process, 0, WINEVENT_OUTOFCONTEXT);
        ASSERT_NE(hook_, nullptr);
    }
    // Events pumped in for a while; how many of this kind for the window.
    int Events(DWORD event, HWND window, DWORD waitMs = 1000)
    {
        int count = 0;
        for (DWORD waited = 0; waited <= waitMs && count == 0; waited += 50) {
            PumpMessages(50);
            count = 0;
            for (const SeenEvent& e : Seen())
                count += e.event == event && e.window == window ? 1 : 0;
        }
        return count;
    }
    static HRESULT& LastFailure()
    {
        static HRESULT last = S_OK;
        return last;
    }
    // A call on a held object after its window was released: an error, never an answer.
    static ::testing::AssertionResult FailsCleanly(IAccessible* object)
    {
        BSTR name = nullptr;
        const HRESULT hr = object->get_accName(Child(CHILDID_SELF), &name);
        if (name)
            SysFreeString(name);
        // Disconnected, or its apartment gone with the thread (Wine: the
        // interface no longer known).
        LastFailure() = hr;
        if (hr == RPC_E_DISCONNECTED || hr == E_FAIL || hr == CO_E_OBJNOTCONNECTED ||
            hr == RPC_E_SERVER_DIED_DNE || hr == HRESULT_FROM_WIN32(RPC_S_UNKNOWN_IF))
            return ::testing::AssertionSuccess();
        char text[16];
        wsprintfA(text, "0x%08lX", (unsigned long)hr);
        return ::testing::AssertionFailure() << "the held object answered " << text;
    }

    TargetProcess target_;
    HWINEVENTHOOK hook_ = nullptr;
};

// Frame mode: under Wine the title bar holds our button alone; its parts
// stand where the painted faces are.
TEST_F(AccessibleButton, FrameTitleBarHoldsTheButtonWhereItsPixelsAre)
{
    ASSERT_TRUE(target_.Start(L"Accessible frame"));
    const HWND main = Decorate(target_);
    IAccessible* titleBar = TitleBarOf(main);
    ASSERT_NE(titleBar, nullptr);
    EXPECT_EQ(Role(titleBar), ROLE_SYSTEM_TITLEBAR);
    EXPECT_EQ(Name(titleBar), L"Accessible frame");
    EXPECT_EQ(Children(titleBar), 1) << "Wine has no system title bar object";
    IAccessible* button = ButtonIn(titleBar);
    ASSERT_NE(button, nullptr);

    EXPECT_EQ(Role(button), ROLE_SYSTEM_SPLITBUTTON);
    EXPECT_EQ(Name(button), Resource(IDS_STOP_SHARING));
    EXPECT_EQ(State(button), 0);
    EXPECT_EQ(Children(button), 2);
    EXPECT_EQ(Role(button, PART_LABEL), ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(Name(button, PART_LABEL), Resource(IDS_STOP_SHARING));
    EXPECT_EQ(Action(button, PART_LABEL), Resource(IDS_ACTION_PRESS));
    EXPECT_EQ(State(button, PART_LABEL), 0);
    EXPECT_EQ(Role(button, PART_ARROW), ROLE_SYSTEM_BUTTONMENU);
    EXPECT_EQ(Name(button, PART_ARROW), Resource(IDS_SHARE_OPTIONS));
    EXPECT_EQ(Action(button, PART_ARROW), Resource(IDS_ACTION_OPEN));
    EXPECT_EQ(State(button, PART_ARROW), STATE_SYSTEM_HASPOPUP);
    EXPECT_EQ(Name(button), L"Stop Sharing") << "this suite runs in English";

    // The painted faces: the left cap at the label's left end, the arrow end
    // at the arrow's right end, neither just outside.
    const RECT whole = Location(button), label = Location(button, PART_LABEL),
               arrow = Location(button, PART_ARROW);
    const LONG row = whole.top + FACE_ROW;
    EXPECT_EQ(label.left, whole.left);
    EXPECT_EQ(label.right, arrow.left);
    EXPECT_EQ(arrow.right, whole.right);
    EXPECT_EQ(whole.bottom - whole.top, BUTTON_HEIGHT);
    EXPECT_EQ(Rgb(ScreenPixel(label.left + CAP_FACE_COLUMN, row)), kStopCapFace.rows[FACE_ROW])
        << Text(label);
    EXPECT_EQ(Rgb(ScreenPixel(arrow.right - ARROW_END_WIDTH + ARROW_FACE_COLUMN, row)),
              kStopArrowFace.rows[FACE_ROW])
        << Text(arrow);
    const POINT face = ArrowFacePixel(main);
    EXPECT_TRUE(PtInRect(&arrow, face)) << Text(arrow);
    for (LONG x : {whole.left - 1, whole.right}) {
        const unsigned outside = Rgb(ScreenPixel(x, row));
        EXPECT_NE(outside, kStopFill.rows[FACE_ROW]) << x;
        EXPECT_NE(outside, kStopArrowFace.rows[FACE_ROW]) << x;
        EXPECT_NE(outside, kStopCapEdge.rows[FACE_ROW]) << x;
    }

    // Hit tests by the click zones: the title bar names the button, the button its part.
    EXPECT_EQ(HitPart(titleBar, Middle(label)), 0);
    EXPECT_EQ(HitPart(button, Middle(label)), PART_LABEL);
    EXPECT_EQ(HitPart(button, Middle(arrow)), PART_ARROW);
    EXPECT_EQ(HitPart(button, POINT{whole.left - 2, row}), -1);
    EXPECT_EQ(HitPart(titleBar, POINT{whole.left - 40, row}), CHILDID_SELF);

    // The parent of the button is the title bar it stands in.
    IDispatch* parent = nullptr;
    ASSERT_EQ(button->get_accParent(&parent), S_OK);
    IAccessible* parentObject = AsAccessible(parent);
    ASSERT_NE(parentObject, nullptr);
    EXPECT_EQ(Role(parentObject), ROLE_SYSTEM_TITLEBAR);
    parentObject->Release();
    VARIANT next;
    VariantInit(&next);
    EXPECT_EQ(button->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &next), S_OK);
    EXPECT_EQ(LongOf(S_OK, next), PART_LABEL);
    EXPECT_EQ(button->accNavigate(NAVDIR_NEXT, Child(PART_LABEL), &next), S_OK);
    EXPECT_EQ(LongOf(S_OK, next), PART_ARROW);

    // Hidden while the window is minimized.
    ShowWindow(main, SW_MINIMIZE);
    PumpMessages(300);
    EXPECT_EQ(State(button) & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE);
    EXPECT_EQ(State(button, PART_ARROW) & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE);
    ShowWindow(main, SW_RESTORE);
    PumpMessages(300);
    EXPECT_EQ(State(button), 0);
    // Unavailable while the window takes no clicks.
    EnableWindow(main, FALSE);
    EXPECT_EQ(State(button, PART_LABEL), STATE_SYSTEM_UNAVAILABLE);
    EXPECT_EQ(button->accDoDefaultAction(Child(PART_LABEL)), DISP_E_MEMBERNOTFOUND);
    EnableWindow(main, TRUE);

    button->Release();
    titleBar->Release();
    Release(main);
    EXPECT_TRUE(target_.Alive());
}

// A mirrored window shows the arrow at the left end; the object says so.
TEST_F(AccessibleButton, MirroredWindowHasItsArrowAtTheLeft)
{
    ASSERT_TRUE(target_.Start(L"Accessible mirrored"));
    HWND mirrored = (HWND)target_.Ask(TARGET_NEW_KIND, KIND_MIRRORED);
    ASSERT_NE(mirrored, nullptr);
    SetForegroundWindow(mirrored);
    hookWindow_(mirrored, 0, 0, 1);
    ASSERT_TRUE(Ours(mirrored));
    PumpMessages(300);
    IAccessible* titleBar = TitleBarOf(mirrored);
    ASSERT_NE(titleBar, nullptr);
    IAccessible* button = ButtonIn(titleBar);
    ASSERT_NE(button, nullptr);
    const RECT whole = Location(button), label = Location(button, PART_LABEL),
               arrow = Location(button, PART_ARROW);
    EXPECT_EQ(arrow.left, whole.left) << Text(arrow);
    EXPECT_EQ(arrow.right, label.left);
    EXPECT_EQ(label.right, whole.right);
    EXPECT_EQ(HitPart(button, Middle(arrow)), PART_ARROW);
    EXPECT_EQ(HitPart(button, Middle(label)), PART_LABEL);
    // The left end of the screen shows the mirrored arrow's face.
    const LONG row = whole.top + FACE_ROW;
    EXPECT_EQ(Rgb(ScreenPixel(arrow.left + ARROW_END_WIDTH - 1 - ARROW_FACE_COLUMN, row)),
              kStopArrowFace.rows[FACE_ROW])
        << Text(arrow);
    button->Release();
    titleBar->Release();
    Release(mirrored);
}

// The default actions do what a click on the zone does.
TEST_F(AccessibleButton, DefaultActionsDoWhatAClickDoes)
{
    ASSERT_TRUE(target_.Start(L"Accessible actions"));
    const HWND main = Decorate(target_);
    Watch(target_.Id());
    IAccessible* titleBar = TitleBarOf(main);
    ASSERT_NE(titleBar, nullptr);
    IAccessible* button = ButtonIn(titleBar);
    ASSERT_NE(button, nullptr);

    // The label of a shared window: the host stops sharing; the face stays.
    EXPECT_EQ(button->accDoDefaultAction(Child(PART_LABEL)), S_OK);
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_STOP_SHARING);
    EXPECT_TRUE(ShowsStopButton(main));

    // The arrow: the menu at the frame's anchor.
    const RECT whole = Location(button);
    POINT menuAt = {};
    {
        MenuDriver driver(MenuPlan{});  // dismisses it
        EXPECT_EQ(button->accDoDefaultAction(Child(PART_ARROW)), S_OK);
        for (int i = 0; i < 100 && !driver.Opened(); ++i)
            Sleep(20);
        EXPECT_TRUE(driver.Opened());
        Sleep(300);
        menuAt = driver.Position();
    }
    CaptionGeometry g = {};
    ComputeCaptionGeometry(main, &g);
    const ButtonLayout layout = {whole.right - whole.left, BUTTON_HEIGHT, block_->buttonMargin};
    const POINT anchor = GetMenuAnchor(g, FitButtonLayout(layout, g.dpi, g), g.WindowOrigin.x,
                                       g.WindowOrigin.y);
    EXPECT_EQ(menuAt.x, anchor.x);
    EXPECT_EQ(menuAt.y, anchor.y);
    EXPECT_EQ(sink_.Count(), 1) << "a dismissed menu notifies nothing";
    // Opened again: "Stop Sharing this Window", the third entry below the pause entry.
    EXPECT_EQ(button->accDoDefaultAction(Child(PART_ARROW)), S_OK);
    ASSERT_TRUE(WaitForOpenMenu());
    ChooseMenuEntry(3);
    ASSERT_TRUE(WaitForNotifications(2));
    EXPECT_EQ(sink_.At(1).code, (ULONG_PTR)NOTIFY_STOP_WINDOW);
    EXPECT_TRUE(ButtonGone(main)) << "the start face after the choice";
    EXPECT_EQ(Name(button), Resource(IDS_START_SHARING));
    EXPECT_GE(Events(EVENT_OBJECT_NAMECHANGE, main), 1);

    // The label of an unshared window: the start notification and the stop face.
    Seen().clear();
    EXPECT_EQ(button->accDoDefaultAction(Child(PART_LABEL)), S_OK);
    ASSERT_TRUE(WaitForNotifications(3));
    EXPECT_EQ(sink_.At(2).code, (ULONG_PTR)NOTIFY_START_WINDOW);
    EXPECT_EQ(sink_.At(2).window, main);
    EXPECT_TRUE(ShowsStopButton(main));
    EXPECT_EQ(Name(button), Resource(IDS_STOP_SHARING));
    EXPECT_GE(Events(EVENT_OBJECT_NAMECHANGE, main), 1);

    button->Release();
    titleBar->Release();
    Release(main);
    EXPECT_TRUE(target_.Alive());
}

// Events of the button as it goes and comes, and its states.
TEST_F(AccessibleButton, EventsTellWhatChanged)
{
    ASSERT_TRUE(target_.Start(L"Accessible events"));
    const HWND main = Decorate(target_);
    Watch(target_.Id());
    IAccessible* titleBar = TitleBarOf(main);
    ASSERT_NE(titleBar, nullptr);
    const LONG child = Children(titleBar);
    ShowWindow(main, SW_MINIMIZE);
    EXPECT_GE(Events(EVENT_OBJECT_HIDE, main), 1);
    ShowWindow(main, SW_RESTORE);
    EXPECT_GE(Events(EVENT_OBJECT_SHOW, main), 1);
    EnableWindow(main, FALSE);
    EXPECT_GE(Events(EVENT_OBJECT_STATECHANGE, main), 1);
    EnableWindow(main, TRUE);
    for (const SeenEvent& e : Seen()) {
        EXPECT_EQ(e.object, OBJID_TITLEBAR);
        EXPECT_EQ(e.child, child);
    }
    // The event leads to the object.
    IAccessible* fromEvent = nullptr;
    VARIANT which;
    VariantInit(&which);
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromEvent(main, (DWORD)OBJID_TITLEBAR, child,
                                                    &fromEvent, &which)));
    ASSERT_NE(fromEvent, nullptr);
    if (which.vt == VT_I4 && which.lVal != CHILDID_SELF) {
        EXPECT_EQ(Name(fromEvent, which.lVal), Resource(IDS_STOP_SHARING));
    } else {
        EXPECT_EQ(Role(fromEvent), ROLE_SYSTEM_SPLITBUTTON);
    }
    fromEvent->Release();
    // The release hides the button.
    Seen().clear();
    Release(main);
    EXPECT_GE(Events(EVENT_OBJECT_HIDE, main), 1);
    titleBar->Release();
}

// A screen reader that only listens: the button's appearance and its going
// reach it before any client asked, with no thread of ours started for
// them, and the event leads to the object.
TEST_F(AccessibleButton, ListenersHearTheButtonAppearBeforeAnyClientAsks)
{
    ASSERT_TRUE(target_.Start(L"Accessible listener"));
    Watch(target_.Id());
    const HWND main = Decorate(target_);
    ASSERT_GE(Events(EVENT_OBJECT_SHOW, main), 1);
    const SeenEvent shown = Seen().back();
    EXPECT_EQ(shown.object, OBJID_TITLEBAR);
    EXPECT_EQ(shown.child, 1) << "under Wine the title bar holds our button alone";
    // Released and decorated again while no client asked: told each time.
    Seen().clear();
    Release(main);
    ASSERT_GE(Events(EVENT_OBJECT_HIDE, main), 1);
    EXPECT_EQ(Seen().back().child, shown.child);
    Seen().clear();
    Decorate(target_);
    ASSERT_GE(Events(EVENT_OBJECT_SHOW, main), 1) << "the released window was not told of again";
    HANDLE none = AccessThreadOf(target_.Id());
    EXPECT_EQ(none, nullptr) << "events alone started the library's thread";
    if (none)
        CloseHandle(none);

    IAccessible* fromEvent = nullptr;
    VARIANT which;
    VariantInit(&which);
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromEvent(main, (DWORD)shown.object, shown.child,
                                                    &fromEvent, &which)));
    ASSERT_NE(fromEvent, nullptr);
    const LONG part = which.vt == VT_I4 ? which.lVal : CHILDID_SELF;
    if (part == CHILDID_SELF) {
        EXPECT_EQ(Role(fromEvent), ROLE_SYSTEM_SPLITBUTTON);
        EXPECT_EQ(Name(fromEvent), Resource(IDS_STOP_SHARING));
    } else {
        EXPECT_EQ(Name(fromEvent, part), Resource(IDS_STOP_SHARING));
    }
    HANDLE thread = AccessThreadOf(target_.Id());
    EXPECT_NE(thread, nullptr);

    Seen().clear();
    Release(main);
    ASSERT_GE(Events(EVENT_OBJECT_HIDE, main), 1);
    EXPECT_EQ(Seen().back().child, shown.child);
    EXPECT_TRUE(FailsCleanly(fromEvent));
    fromEvent->Release();
    EXPECT_TRUE(Ends(thread));
    EXPECT_TRUE(target_.Alive());
}

// Released under another party's procedure, ours only passes messages on:
// a listener hears the button go, and nothing of it again as the window moves.
TEST_F(AccessibleButton, ReleasedBelowAnotherProcedureTellsNothingMore)
{
    ASSERT_TRUE(target_.Start(L"Accessible passing on"));
    Watch(target_.Id());
    const HWND main = Decorate(target_);
    ASSERT_GE(Events(EVENT_OBJECT_SHOW, main), 1);
    ASSERT_EQ(target_.Ask(TARGET_SUBCLASS_ON_TOP, (WPARAM)main), 1);
    Seen().clear();
    Release(main);
    EXPECT_GE(Events(EVENT_OBJECT_HIDE, main), 1);
    Seen().clear();
    RECT r = {};
    GetWindowRect(main, &r);
    for (int i = 1; i <= 3; ++i)
        SetWindowPos(main, nullptr, r.left + 10 * i, r.top, r.right - r.left + 10 * i,
                     r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Events(EVENT_OBJECT_SHOW, main, 500), 0) << "a released button was told of again";
    EXPECT_EQ(Events(EVENT_OBJECT_STATECHANGE, main, 100), 0);
    target_.Ask(TARGET_FOREIGN_OFF, (WPARAM)main);
    EXPECT_TRUE(target_.Alive());
}

// More windows of one process than it keeps entries for, told of while a
// listener runs: a client still finds the button of the last one, and each
// window's release still tells that its button went.
TEST_F(AccessibleButton, ManyToldWindowsLeaveRoomForAClient)
{
    ASSERT_TRUE(target_.Start(L"Accessible many"));
    Watch(target_.Id());
    const int kWindows = 72, kWidth = 300, kHeight = 60, kPerRow = 4;
    std::vector<HWND> windows;
    for (int n = 0; n < kWindows; ++n) {
        const int x = 10 + (n % kPerRow) * kWidth, y = 10 + (n / kPerRow) * 40;
        HWND w = (HWND)target_.Ask(TARGET_NEW_WINDOW_AT, MAKEWPARAM(x, y), 10000,
                                   MAKELPARAM(kWidth, kHeight));
        ASSERT_NE(w, nullptr);
        hookWindow_(w, 0, 0, 1);
        windows.push_back(w);
    }
    for (HWND w : windows)
        ASSERT_TRUE(Ours(w));
    EXPECT_GE(Events(EVENT_OBJECT_SHOW, windows.front()), 1);
    EXPECT_GE(Events(EVENT_OBJECT_SHOW, windows.back()), 1);
    // The last one told holds an entry already; the first one's went to a
    // later window, so a client asking about it needs room made.
    for (HWND asked : {windows.back(), windows.front()}) {
        IAccessible* titleBar = TitleBarOf(asked);
        ASSERT_NE(titleBar, nullptr);
        IAccessible* button = ButtonIn(titleBar);
        ASSERT_NE(button, nullptr) << "no entry left for a client's window";
        EXPECT_EQ(Name(button), Resource(IDS_STOP_SHARING));
        button->Release();
        titleBar->Release();
    }
    Seen().clear();
    for (HWND w : windows)
        unhookWindow_(w);
    for (HWND w : windows)
        for (int i = 0; i < 50 && Ours(w); ++i)
            PumpMessages(20);
    EXPECT_GE(Events(EVENT_OBJECT_HIDE, windows.back()), 1);
    EXPECT_GE(Events(EVENT_OBJECT_HIDE, windows.front()), 1);
    EXPECT_TRUE(target_.Alive());
}

// Object ids other than the title bar, and the UI Automation root request,
// reach the window's own procedure as they came.
TEST_F(AccessibleButton, OtherObjectIdsReachTheOwnProcedure)
{
    ASSERT_TRUE(target_.Start(L"Accessible pass"));
    const HWND main = Decorate(target_);
    const LONG ids[] = {OBJID_CLIENT, OBJID_WINDOW, OBJID_VSCROLL, OBJID_SYSMENU,
                        OBJID_NATIVEOM, -25 /* UiaRootObjectId */, 12345};
    for (LONG id : ids) {
        const LRESULT before = target_.CountOf(main, WM_GETOBJECT);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(main, WM_GETOBJECT, 0, (LPARAM)(DWORD)id, SMTO_ABORTIFHUNG, 5000,
                            &ignored);
        EXPECT_EQ(target_.CountOf(main, WM_GETOBJECT), before + 1) << "object id " << id;
    }
    const LRESULT before = target_.CountOf(main, WM_GETOBJECT);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(main, WM_GETOBJECT, 0, (LPARAM)(DWORD)OBJID_TITLEBAR, SMTO_ABORTIFHUNG,
                        5000, &answer);
    EXPECT_EQ(target_.CountOf(main, WM_GETOBJECT), before) << "the title bar is ours";
    EXPECT_NE(answer, 0u);
    // Answered once and never unmarshalled: released with the window.
    HANDLE thread = AccessThreadOf(target_.Id());
    Release(main);
    EXPECT_TRUE(Ends(thread));
    EXPECT_TRUE(target_.Alive());
}

// After the release a held object fails, the library's thread is gone, and
// after the unload the same holds with the library unmapped.
TEST_F(AccessibleButton, HeldObjectFailsCleanlyAfterReleaseAndUnload)
{
    ASSERT_TRUE(target_.Start(L"Accessible release"));
    const HWND main = Decorate(target_);
    EXPECT_EQ(AccessThreadOf(target_.Id()), nullptr) << "no thread before a client asks";
    IAccessible* titleBar = TitleBarOf(main);
    ASSERT_NE(titleBar, nullptr);
    IAccessible* button = ButtonIn(titleBar);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Name(button), Resource(IDS_STOP_SHARING));
    HANDLE thread = AccessThreadOf(target_.Id());
    ASSERT_NE(thread, nullptr) << "the library's own thread serves it";

    Release(main);
    EXPECT_TRUE(FailsCleanly(button));
    printf("a held button after the release: 0x%08lX\n", (unsigned long)LastFailure());
    EXPECT_TRUE(FailsCleanly(titleBar));
    EXPECT_TRUE(Ends(thread)) << "the library's thread still runs after the last release";
    EXPECT_TRUE(FailsCleanly(button));
    printf("a held button after the thread ended: 0x%08lX\n", (unsigned long)LastFailure());

    EXPECT_GE(target_.Ask(TARGET_FREE_LIBRARY), 1);
    EXPECT_EQ(target_.Ask(TARGET_MODULE_LOADED), 0);
    EXPECT_TRUE(FailsCleanly(button));
    printf("a held button after the unload: 0x%08lX\n", (unsigned long)LastFailure());
    EXPECT_TRUE(FailsCleanly(titleBar));
    button->Release();
    titleBar->Release();
    EXPECT_TRUE(target_.Alive());
}

// The library unloaded while a client holds the button of a decorated
// window: the thread is ended first, the target lives.
TEST_F(AccessibleButton, UnloadUnderAHeldObjectLeavesTheTargetAlive)
{
    ASSERT_TRUE(target_.Start(L"Accessible unload"));
    const HWND main = Decorate(target_);
    IAccessible* titleBar = TitleBarOf(main);
    ASSERT_NE(titleBar, nullptr);
    IAccessible* button = ButtonIn(titleBar);
    ASSERT_NE(button, nullptr);
    HANDLE thread = AccessThreadOf(target_.Id());
    EXPECT_GE(target_.Ask(TARGET_FREE_LIBRARY), 1);
    EXPECT_TRUE(Ends(thread, 100)) << "ended before the library went";
    EXPECT_EQ(target_.Ask(TARGET_MODULE_LOADED), 0);
    EXPECT_TRUE(FailsCleanly(button));
    EXPECT_TRUE(target_.OwnProc(main));
    button->Release();
    titleBar->Release();
    PumpMessages(300);
    EXPECT_TRUE(target_.Alive());
}

// Share state 0 and the window's destruction release as the command does.
TEST_F(AccessibleButton, ShareStateZeroAndDestructionRelease)
{
    ASSERT_TRUE(target_.Start(L"Accessible share off"));
    const HWND main = Decorate(target_);
    IAccessible* titleBar = TitleBarOf(main);
    ASSERT_NE(titleBar, nullptr);
    setShare_(0);
    EXPECT_FALSE(Ours(main)) << "the next message releases the window";
    EXPECT_TRUE(FailsCleanly(titleBar));
    titleBar->Release();
    setShare_(1);

    HWND later = (HWND)target_.Ask(TARGET_NEW_WINDOW);
    ASSERT_NE(later, nullptr);
    Decorate(target_, later);
    titleBar = TitleBarOf(later);
    ASSERT_NE(titleBar, nullptr);
    PostMessageW(later, WM_CLOSE, 0, 0);
    for (int i = 0; i < 50 && IsWindow(later); ++i)
        PumpMessages(50);
    EXPECT_TRUE(FailsCleanly(titleBar));
    titleBar->Release();
    EXPECT_TRUE(target_.Alive());
}

// Many clients at once, calls after the release, and a client that never
// lets go: the target answers throughout and keeps nothing of ours.
struct ClientRun {
    HWND window;
    int rounds;
    int answered;
};
DWORD WINAPI RunClient(void* parameter)
{
    ClientRun& run = *(ClientRun*)parameter;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (int i = 0; i < run.rounds; ++i) {
        IAccessible* titleBar = TitleBarOf(run.window);
        if (titleBar == nullptr)
            continue;
        if (IAccessible* button = ButtonIn(titleBar)) {
            const RECT r = Location(button, PART_ARROW);
            run.answered += !IsRectEmpty(&r) && Role(button) == ROLE_SYSTEM_SPLITBUTTON ? 1 : 0;
            button->Release();
        }
        titleBar->Release();
    }
    CoUninitialize();
    return 0;
}

TEST_F(AccessibleButton, HostileClientsLeaveNothingBehind)
{
    ASSERT_TRUE(target_.Start(L"Accessible hostile"));
    const HWND main = Decorate(target_);
    const int kClients = 8, kRounds = 25;
    // One client alone first: this process's own side of the requests sets
    // itself up at its first one, and in Wine 8's 64-bit build that set-up
    // now and then calls through a null pointer when eight threads make
    // their first requests at once (a fault in this process, not the target).
    ClientRun first = {main, 1, 0};
    HANDLE alone = CreateThread(nullptr, 0, RunClient, &first, 0, nullptr);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(WaitForSingleObject(alone, 60000), WAIT_OBJECT_0);
    CloseHandle(alone);
    EXPECT_EQ(first.answered, 1);
    ClientRun runs[kClients];
    HANDLE threads[kClients];
    for (int i = 0; i < kClients; ++i) {
        runs[i] = ClientRun{main, kRounds, 0};
        threads[i] = CreateThread(nullptr, 0, RunClient, &runs[i], 0, nullptr);
        ASSERT_NE(threads[i], nullptr);
    }
    // The window's own thread answers while they ask.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Ours(main));
    EXPECT_EQ(WaitForMultipleObjects(kClients, threads, TRUE, 120000), WAIT_OBJECT_0);
    for (int i = 0; i < kClients; ++i) {
        EXPECT_EQ(runs[i].answered, kRounds) << "client " << i;
        CloseHandle(threads[i]);
    }
    // One that never lets go, and asks again after the release.
    IAccessible* kept = ButtonIn(TitleBarOf(main));  // the title bar is leaked too
    ASSERT_NE(kept, nullptr);
    HANDLE thread = AccessThreadOf(target_.Id());
    Release(main);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(FailsCleanly(kept));
    if (IAccessible* after = TitleBarOf(main)) {  // the system's, where it has one
        IAccessible* last = ButtonIn(after);
        EXPECT_TRUE(last == nullptr || Role(last) != ROLE_SYSTEM_SPLITBUTTON)
            << "a released window has no button object";
        if (last)
            last->Release();
        after->Release();
    }
    EXPECT_TRUE(Ends(thread)) << "the library's thread outlived the release";
    EXPECT_TRUE(target_.Alive());
}

// ---- overlay mode

TEST_F(AccessibleButton, OverlayClientObjectIsTheButton)
{
    ASSERT_TRUE(ReportWindows10For(COMPOSED_PEER));
    block_->lastHookedWindow = nullptr;
    ASSERT_TRUE(target_.Start(L"Accessible overlay", L"", COMPOSED_PEER));
    const HWND main = target_.Main();
    SetForegroundWindow(main);
    Watch(target_.Id());
    hookWindow_(main, 0, 0, 1);
    const HWND overlay = WaitForOverlayOf(target_.Id(), main, true);
    ASSERT_NE(overlay, nullptr);
    // A listener hears the button appear as the overlay's client object.
    EXPECT_GE(Events(EVENT_OBJECT_SHOW, overlay), 1);
    for (const SeenEvent& e : Seen())
        EXPECT_TRUE(e.window == overlay && e.object == OBJID_CLIENT && e.child == CHILDID_SELF)
            << "event " << std::hex << e.event << " for " << e.window << " object " << e.object;
    IAccessible* button = OverlayButton(overlay);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Role(button), ROLE_SYSTEM_SPLITBUTTON);
    EXPECT_EQ(Name(button), Resource(IDS_STOP_SHARING));
    EXPECT_EQ(State(button, PART_ARROW), STATE_SYSTEM_HASPOPUP);
    RECT shown = {};
    GetWindowRect(overlay, &shown);
    const RECT whole = Location(button), label = Location(button, PART_LABEL),
               arrow = Location(button, PART_ARROW);
    EXPECT_TRUE(EqualRect(&whole, &shown)) << Text(whole) << " overlay " << Text(shown);
    EXPECT_EQ(Rgb(ScreenPixel(arrow.right - ARROW_END_WIDTH + ARROW_FACE_COLUMN,
                              whole.top + FACE_ROW)),
              kStopArrowFace.rows[FACE_ROW]);

    // Found from a point over the label.
    IAccessible* found = nullptr;
    VARIANT child;
    VariantInit(&child);
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromPoint(Middle(label), &found, &child)));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Role(found), ROLE_SYSTEM_SPLITBUTTON);
    EXPECT_EQ(child.vt == VT_I4 ? child.lVal : -1, PART_LABEL);
    found->Release();

    // The title bar of a window in overlay mode is the system's.
    const LRESULT before = target_.CountOf(main, WM_GETOBJECT);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(main, WM_GETOBJECT, 0, (LPARAM)(DWORD)OBJID_TITLEBAR, SMTO_ABORTIFHUNG,
                        5000, &ignored);
    EXPECT_EQ(target_.CountOf(main, WM_GETOBJECT), before + 1);

    // The label's action on a shared window: the host stops sharing.
    EXPECT_EQ(button->accDoDefaultAction(Child(PART_LABEL)), S_OK);
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_STOP_SHARING);
    // The window no longer shared, from the system menu: the label's action
    // starts it again, with the stop face in the overlay and the event.
    PostMessageW(main, WM_SYSCOMMAND, ShareEntryId(IDM_TOGGLE_WINDOW), 0);  // as the menu posts it
    ASSERT_TRUE(WaitForNotifications(2));
    EXPECT_EQ(Name(button), Resource(IDS_START_SHARING));
    Seen().clear();
    EXPECT_EQ(button->accDoDefaultAction(Child(PART_LABEL)), S_OK);
    ASSERT_TRUE(WaitForNotifications(3));
    EXPECT_EQ(sink_.At(2).code, (ULONG_PTR)NOTIFY_START_WINDOW);
    EXPECT_TRUE(Shows(POINT{arrow.right - ARROW_END_WIDTH + ARROW_FACE_COLUMN,
                            whole.top + FACE_ROW},
                      kStopArrowFace.rows[FACE_ROW]));
    EXPECT_EQ(Name(button), Resource(IDS_STOP_SHARING));
    EXPECT_GE(Events(EVENT_OBJECT_NAMECHANGE, overlay), 1);

    Release(main);
    EXPECT_TRUE(FailsCleanly(button));
    button->Release();
    EXPECT_TRUE(target_.Alive());
}

// A window whose composed caption buttons the system reports (the suite's
// stand-in answers as Windows 10 does): the object stands where the overlay
// shows the button, beside the wide buttons, not at the classic place, and
// its action clicks there.
TEST_F(AccessibleButton, OverlayObjectStandsWhereTheSystemPlacedTheButton)
{
    ASSERT_TRUE(target_.Start(L"Accessible Windows 10", L"standin"));
    ASSERT_EQ(target_.Ask(TARGET_STANDIN_LOADED), 1);
    block_->lastHookedWindow = nullptr;
    HWND window = (HWND)target_.Ask(TARGET_NEW_W10, STANDIN_WINDOW_MANAGER | (W10_STANDARD << 8));
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    hookWindow_(window, 0, 0, 1);
    const HWND overlay = WaitForOverlayOf(target_.Id(), window, true);
    ASSERT_NE(overlay, nullptr);
    IAccessible* button = OverlayButton(overlay);
    ASSERT_NE(button, nullptr);
    RECT shown = {};
    GetWindowRect(overlay, &shown);
    const RECT whole = Location(button);
    EXPECT_TRUE(EqualRect(&whole, &shown)) << Text(whole) << " overlay " << Text(shown);
    EXPECT_EQ(button->accDoDefaultAction(Child(PART_LABEL)), S_OK);
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_STOP_SHARING);
    button->Release();
    unhookWindow_(window);
    EXPECT_TRUE(target_.Alive());
}

// The names in the language of the process; run under several locales.
TEST_F(AccessibleButton, NamesInTheProcessLanguage)
{
    ASSERT_TRUE(target_.Start(L"Accessible language"));
    const HWND main = Decorate(target_);
    IAccessible* titleBar = TitleBarOf(main);
    ASSERT_NE(titleBar, nullptr);
    IAccessible* button = ButtonIn(titleBar);
    ASSERT_NE(button, nullptr);
    printf("UI language %04x: \"%ls\" / \"%ls\", \"%ls\" / \"%ls\"\n",
           GetUserDefaultUILanguage(), Name(button, PART_LABEL).c_str(),
           Action(button, PART_LABEL).c_str(), Name(button, PART_ARROW).c_str(),
           Action(button, PART_ARROW).c_str());
    EXPECT_EQ(Name(button), Resource(IDS_STOP_SHARING));
    EXPECT_EQ(Name(button, PART_ARROW), Resource(IDS_SHARE_OPTIONS));
    EXPECT_EQ(Action(button, PART_LABEL), Resource(IDS_ACTION_PRESS));
    EXPECT_EQ(Action(button, PART_ARROW), Resource(IDS_ACTION_OPEN));
    // The language version the loader is expected to choose in the target.
    wchar_t language[16] = {};
    if (GetEnvironmentVariableW(L"VORLINT_EXPECT_LANGUAGE", language, 16) > 0) {
        const LANGID expected = (LANGID)_wtoi(language);
        EXPECT_EQ(Name(button), StringOfLanguage(module_, IDS_STOP_SHARING, expected));
        EXPECT_EQ(Name(button, PART_ARROW), StringOfLanguage(module_, IDS_SHARE_OPTIONS, expected));
        EXPECT_EQ(Action(button, PART_ARROW), StringOfLanguage(module_, IDS_ACTION_OPEN, expected));
    }
    button->Release();
    titleBar->Release();
    Release(main);
}

// ---- memory per request

// The target's memory after the first and after the last half of a run of
// requests, each an object got from another process, asked one thing and
// released: private bytes and resident set as the system reports them.
struct Halves {
    LRESULT privateKb[2], residentKb[2];
    int answered;
};

enum { REQUESTS_PER_HALF = 500, REQUESTS_WARM = 50 };  // and a few before the first half

Halves Requests(TargetProcess& target, HWND window, LONG objectId)
{
    Halves h = {};
    auto ask = [&](int times) {
        for (int i = 0; i < times; ++i) {
            IAccessible* object = nullptr;
            if (FAILED(AccessibleObjectFromWindow(window, (DWORD)objectId, IID_IAccessible,
                                                  (void**)&object)) ||
                object == nullptr)
                continue;
            long count = -1;
            h.answered += SUCCEEDED(object->get_accChildCount(&count)) ? 1 : 0;
            object->Release();
        }
    };
    ask(REQUESTS_WARM);  // the thread started, the system libraries loaded
    h.answered = 0;
    for (int half = 0; half < 2; ++half) {
        ask(REQUESTS_PER_HALF);
        PumpMessages(200);  // releases on their way are taken
        h.privateKb[half] = target.Ask(TARGET_MEMORY_KB, MEMORY_PRIVATE);
        h.residentKb[half] = target.Ask(TARGET_MEMORY_KB, MEMORY_RESIDENT);
    }
    return h;
}

LRESULT Growth(const Halves& h, bool resident)
{
    return resident ? h.residentKb[1] - h.residentKb[0] : h.privateKb[1] - h.privateKb[0];
}

// A screen reader asks on every focus change and pointer move: the target's
// memory after the last 500 requests is that after the first 500, for the
// title bar (frame mode) and the overlay's client object alike, as it is for
// the system's own objects of an undecorated window.
TEST_F(AccessibleButton, RequestsLeaveTheTargetsMemoryFlat)
{
    // Noise: what the same run of the system's own objects moves, and a few pages.
    enum { NOISE_KB = 48 };
    ASSERT_TRUE(target_.Start(L"Accessible memory"));
    const HWND plain = (HWND)target_.Ask(TARGET_NEW_WINDOW);
    ASSERT_NE(plain, nullptr);
    const Halves baseline[] = {Requests(target_, plain, OBJID_TITLEBAR),
                               Requests(target_, plain, OBJID_CLIENT)};
    const HWND main = Decorate(target_);
    const Halves titleBar = Requests(target_, main, OBJID_TITLEBAR);

    ASSERT_TRUE(ReportWindows10For(COMPOSED_PEER));
    block_->lastHookedWindow = nullptr;
    TargetProcess composed;
    ASSERT_TRUE(composed.Start(L"Accessible memory overlay", L"", COMPOSED_PEER));
    const HWND composedMain = composed.Main();
    SetForegroundWindow(composedMain);
    hookWindow_(composedMain, 0, 0, 1);
    const HWND overlay = WaitForOverlayOf(composed.Id(), composedMain, true);
    ASSERT_NE(overlay, nullptr);
    const Halves button = Requests(composed, overlay, OBJID_CLIENT);

    const bool resident = baseline[0].privateKb[0] <= 0;  // where private bytes are not reported
    LRESULT noise = 0;
    for (const Halves& h : baseline) {
        const LRESULT g = Growth(h, resident);
        noise = g > noise ? g : noise;
    }
    noise += NOISE_KB;
    struct Row {
        const char* name;
        const Halves& h;
    } rows[] = {{"system title bar", baseline[0]}, {"system client", baseline[1]},
                {"our title bar", titleBar}, {"our overlay button", button}};
    for (const Row& r : rows)
        printf("%-20s private %ld -> %ld KB, resident %ld -> %ld KB, answered %d\n", r.name,
               (long)r.h.privateKb[0], (long)r.h.privateKb[1], (long)r.h.residentKb[0],
               (long)r.h.residentKb[1], r.h.answered);
    EXPECT_EQ(titleBar.answered, 2 * REQUESTS_PER_HALF);
    EXPECT_EQ(button.answered, 2 * REQUESTS_PER_HALF);
    EXPECT_LE(Growth(titleBar, resident), noise) << "KB over the last 500 title bar requests";
    EXPECT_LE(Growth(button, resident), noise) << "KB over the last 500 overlay requests";
    unhookWindow_(composedMain);
    Release(main);
    EXPECT_TRUE(target_.Alive());
    EXPECT_TRUE(composed.Alive());
}

// Whatever COM the target's thread runs, or none: the button answers and
// acts, and the thread's apartment is what it was.
class AccessibleButtonApartment : public AccessibleButton,
                                  public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(AccessibleButtonApartment, ServesAndLeavesTheThreadAsItWas)
{
    ASSERT_TRUE(target_.Start(L"Accessible apartment", GetParam()));
    const HWND main = Decorate(target_);
    const LRESULT apartment = target_.Ask(TARGET_APARTMENT);
    IAccessible* titleBar = TitleBarOf(main);
    ASSERT_NE(titleBar, nullptr);
    IAccessible* button = ButtonIn(titleBar);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Name(button), Resource(IDS_STOP_SHARING));
    EXPECT_EQ(button->accDoDefaultAction(Child(PART_LABEL)), S_OK);
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_STOP_SHARING);
    EXPECT_EQ(target_.Ask(TARGET_APARTMENT), apartment) << "the thread's apartment changed";
    Release(main);
    EXPECT_TRUE(FailsCleanly(button));
    button->Release();
    titleBar->Release();
    EXPECT_EQ(target_.Ask(TARGET_APARTMENT), apartment);
    EXPECT_TRUE(target_.Alive());
}

INSTANTIATE_TEST_SUITE_P(TargetThread, AccessibleButtonApartment,
                         ::testing::Values(L"", L"sta", L"mta"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             const std::wstring name = info.param;
                             return name.empty() ? std::string("AsWineLeavesIt")
                                                 : name == L"sta" ? std::string("SingleThreaded")
                                                                  : std::string("MultiThreaded");
                         });

}  // namespace
