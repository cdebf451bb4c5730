// Unloading as Windows does it: a target drops the platform's one reference
// to the library by itself (one FreeLibrary, as Windows frees a hook's module
// once its last hook is gone) at the moment under test. Wine never frees a
// hook's module on its own, so the target does it. And a procedure of
// another party above ours: no release takes it away.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "composed_peer.h"
#include "host_fixture.h"
#include "overlay_search.h"
#include "core/module_hold.h"
#include "core/process_state.h"
#include "subclass/overlay.h"

namespace {

struct FoundWindow {
    DWORD process;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK FindShown(HWND window, LPARAM parameter)
{
    FoundWindow& search = *(FoundWindow*)parameter;
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search.process && lstrcmpW(name, search.className) == 0 &&
        IsWindowVisible(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// A shown window of the class in the process, within two seconds.
HWND WaitForShown(DWORD process, const wchar_t* className)
{
    for (int i = 0; i < 100; ++i) {
        FoundWindow search = {process, className, nullptr};
        EnumWindows(FindShown, (LPARAM)&search);
        if (search.found)
            return search.found;
        PumpMessages(20);
    }
    return nullptr;
}

class Unload : public HostFixture {
public:
    void Release(HWND window) { unhookWindow_(window); }
    void Share(LONG state) { setShare_(state); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(ReportWindows10For(COMPOSED_PEER));
        HostFixture::SetUp();
        block_->lastHookedWindow = nullptr;  // nothing of an earlier test to repaint
    }
    // The library leaves the target within five seconds: what the module's own
    // reference waits for is over.
    bool Unmapped(TargetProcess& target)
    {
        for (int i = 0; i < 100; ++i) {
            if (target.Ask(TARGET_MODULE_LOADED) == 0)
                return true;
            PumpMessages(50);
        }
        return false;
    }
    // The target lives, its window answers through its own procedure, and
    // neither the library nor its window class is left there.
    void ExpectNothingOfOursLeft(TargetProcess& target, HWND window, const char* name)
    {
        EXPECT_TRUE(Unmapped(target)) << name;
        EXPECT_TRUE(target.Alive()) << name;
        target.Ask(TARGET_CLEAR);
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, WM_USER + 7, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
        EXPECT_EQ(target.CountOf(window, WM_USER + 7), 1) << name;
        EXPECT_TRUE(target.OwnProc(window)) << name;
        EXPECT_EQ(target.Ask(TARGET_OVERLAY_CLASS), 0) << name;
    }
};

// A modal loop entered through our procedure (a caption click passed on to
// the application, which opens a message box or a menu in its own
// procedure), on the main thread or on another one; while it is open the host
// releases the window, and the main thread drops the platform's reference.
// The loop then returns through our procedure: the module is still mapped,
// and goes once nothing of ours is on any stack.
TEST_F(Unload, WhileAModalLoopEnteredThroughOurProcedureIsOpen)
{
    struct Case {
        const char* name;
        bool otherThread;
        ModalKind kind;
    } cases[] = {
        {"message box, main thread", false, MODAL_MESSAGE_BOX},
        {"menu, main thread", false, MODAL_MENU},
        {"message box, another thread", true, MODAL_MESSAGE_BOX},
        {"menu, another thread", true, MODAL_MENU},
    };
    for (const Case& c : cases) {
        TargetProcess target;
        ASSERT_TRUE(target.Start(std::wstring(L"Unload modal ") + (c.otherThread ? L"B" : L"A") +
                                 std::to_wstring(c.kind)));
        HWND window = c.otherThread ? (HWND)target.Ask(TARGET_THREAD_WINDOW) : target.Main();
        ASSERT_NE(window, nullptr) << c.name;
        hookWindow_(window, 0, 0, 1);
        ASSERT_TRUE(Ours(window)) << c.name;
        target.Ask(TARGET_MODAL_AT_CLICK, (WPARAM)window, 10000, c.kind);
        RECT at = {};
        GetWindowRect(window, &at);
        // The caption's left end, away from the button: the click is passed on.
        PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.left + 60, at.top + 12));
        const wchar_t* loopClass = c.kind == MODAL_MENU ? L"#32768" : L"#32770";
        ASSERT_NE(WaitForShown(target.Id(), loopClass), nullptr) << c.name;
        ASSERT_EQ(target.Ask(TARGET_MODAL_OPEN), 1) << c.name;

        unhookWindow_(window);  // handled inside the loop
        EXPECT_FALSE(Ours(window)) << c.name;
        EXPECT_EQ(target.Ask(TARGET_FREE_ONCE), 1) << c.name;
        PumpMessages(LIBRARY_SETTLE_WAIT_MS);  // the loop stays open a while
        // Input elsewhere on the desktop may end a menu early; then the
        // module may rightly have gone.
        const LRESULT loaded = target.Ask(TARGET_MODULE_LOADED);
        if (target.Ask(TARGET_MODAL_OPEN) == 1)
            EXPECT_EQ(loaded, 1) << c.name << ": unmapped under the open loop";
        else
            printf("%s: the loop ended early; its unload check did not run\n", c.name);
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, TARGET_END_MODAL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
        for (int i = 0; i < 100 && target.Ask(TARGET_MODAL_OPEN, 0, 2000) == 1; ++i)
            PumpMessages(20);
        EXPECT_EQ(target.Ask(TARGET_MODAL_OPEN), 0) << c.name;
        ExpectNothingOfOursLeft(target, window, c.name);
    }
}

// An overlay up with its follow timer pending when the platform's reference
// goes: the window still runs our procedure, so the module stays, the timer
// fires into a mapped module, and the module goes with the decoration.
TEST_F(Unload, WhileAnOverlayWithItsTimerPendingIsUp)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Unload overlay", L"", COMPOSED_PEER));
    HWND window = target.Main();
    hookWindow_(window, 0, 0, 1);
    ASSERT_TRUE(Ours(window));
    const HWND overlay = WaitForOverlayOf(target.Id(), window);
    ASSERT_NE(overlay, nullptr);
    target.Ask(TARGET_MODULE_LOADED);
    ASSERT_EQ(target.Ask(TARGET_OVERLAY_CLASS), 1);
    PostMessageW(overlay, OVERLAY_FOLLOW, 0, 0);  // sets its timer
    target.Post(TARGET_FREE_ONCE);                    // right behind it, on the same thread
    PumpMessages(3 * OVERLAY_SETTLE_MS);
    EXPECT_TRUE(target.Alive());
    EXPECT_EQ(target.Ask(TARGET_MODULE_LOADED), 1) << "unmapped under a decorated window";
    EXPECT_TRUE(Ours(window));
    unhookWindow_(window);
    EXPECT_FALSE(Ours(window));  // and the release, after the command, is done
    EXPECT_TRUE(OverlaysOf(target.Id()).empty());
    ExpectNothingOfOursLeft(target, window, "overlay");
}

// Another party subclasses the window after us and passes everything on. The
// window is released by command, by share state 0, or the platform drops its
// reference: the other party's procedure stays the window's, its messages
// still arrive and still reach the window's own procedure, and the library
// stays mapped while its procedure is in the chain. Once the other party
// takes itself off, ours is on top again: it puts the original back and the
// library goes. Decorating the window again in between revives ours below
// the other party's.
TEST_F(Unload, AnotherPartysProcedureAboveOursStays)
{
    struct End {
        const char* name;
        void (*end)(Unload&, TargetProcess&, HWND);
    } ends[] = {
        {"release command", [](Unload& u, TargetProcess&, HWND w) { u.Release(w); }},
        {"share state 0", [](Unload& u, TargetProcess&, HWND w) {
             u.Share(0);
             SendMessageW(w, WM_USER + 8, 0, 0);  // the release comes with a message
             u.Share(1);
         }},
        {"unload", [](Unload&, TargetProcess& t, HWND) {
             EXPECT_EQ(t.Ask(TARGET_FREE_ONCE), 1);
         }},
    };
    for (const End& e : ends) {
        TargetProcess target;
        ASSERT_TRUE(target.Start(L"Unload under another " + std::to_wstring(&e - ends)));
        HWND window = (HWND)target.Ask(TARGET_THREAD_WINDOW);
        ASSERT_NE(window, nullptr);
        hookWindow_(window, 0, 0, 1);
        ASSERT_TRUE(Ours(window)) << e.name;
        ASSERT_EQ(target.Ask(TARGET_SUBCLASS_ON_TOP, (WPARAM)window), 1);
        ASSERT_TRUE(Ours(window)) << e.name;  // the other party passes the query on to us
        e.end(*this, target, window);
        if (std::string(e.name) != "unload") {
            EXPECT_FALSE(Ours(window)) << e.name << ": released, ours only passes on";
            EXPECT_EQ(target.Ask(TARGET_FREE_ONCE), 1) << e.name;
        }
        PumpMessages(LIBRARY_SETTLE_WAIT_MS);
        EXPECT_EQ(target.Ask(TARGET_FOREIGN_ON_TOP, (WPARAM)window), 1) << e.name;
        EXPECT_EQ(target.Ask(TARGET_MODULE_LOADED), 1) << e.name;
        target.Ask(TARGET_CLEAR);
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, WM_USER + 7, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
        EXPECT_EQ(target.Ask(TARGET_FOREIGN_COUNT, (WPARAM)window, 10000, WM_USER + 7), 1)
            << e.name;
        EXPECT_EQ(target.CountOf(window, WM_USER + 7), 1) << e.name;
        EXPECT_TRUE(target.Alive()) << e.name;

        if (std::string(e.name) == "unload") {  // still decorated: released now
            unhookWindow_(window);
            EXPECT_FALSE(Ours(window));
            EXPECT_EQ(target.Ask(TARGET_FOREIGN_ON_TOP, (WPARAM)window), 1);
        }
        // Decorated again below the other party: ours acts again, and no
        // second procedure of ours goes on top of the other one.
        hookWindow_(window, 0, 0, 1);
        EXPECT_TRUE(Ours(window)) << e.name;
        EXPECT_EQ(target.Ask(TARGET_FOREIGN_ON_TOP, (WPARAM)window), 1) << e.name;
        unhookWindow_(window);
        EXPECT_FALSE(Ours(window)) << e.name;
        target.Ask(TARGET_FOREIGN_OFF, (WPARAM)window);  // ours on top again
        SendMessageTimeoutW(window, WM_USER + 9, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
        ExpectNothingOfOursLeft(target, window, e.name);
    }
}


// ---- the module's own reference, decided here

// The decision after a look at the other threads, as a table.
TEST(ModuleDrop, SettlesOnlyWithNoCallAndEveryThreadSeenOutside)
{
    struct Row {
        const char* name;
        LONG calls, endsBefore, endsAfter;
        ThreadLook look;
        bool settled;
    } rows[] = {
        {"all outside, nothing ended meanwhile", 0, 7, 7, {0, 0}, true},
        {"a call of ours counted", 1, 7, 7, {0, 0}, false},
        {"a thread inside the image", 0, 7, 7, {1, 0}, false},
        {"a thread not seen", 0, 7, 7, {0, 1}, false},
        {"a last call ended during the look", 0, 7, 8, {0, 0}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SettledAfterLook(r.calls, r.endsBefore, r.endsAfter, r.look), r.settled)
            << r.name;
}

struct HeldReturn {
    volatile LONG lowered;  // the last call ended
    volatile LONG goOn;     // the thread may return
};

// The thread that ends the last call of ours, held off right after: it
// spins in this program's image, which holds the library's objects (a linked
// test), as its return would be if it were not scheduled.
DWORD WINAPI EndTheLastCallAndStay(void* parameter)
{
    HeldReturn& held = *(HeldReturn*)parameter;
    HoldModule();  // a procedure of ours installed
    {
        OurCall call;
        ReleaseModuleHold();  // and gone, inside our call
    }
    InterlockedExchange(&held.lowered, 1);
    while (held.goOn == 0)
        YieldProcessor();
    return 0;
}

// The module's own reference is dropped only once that thread is back
// outside, however long it is held off; then it is. Linked, this program is
// the module: it stays mapped whatever is dropped, and what is seen is the
// decision (the reference still held, or let go).
TEST(ModuleDrop, WaitsForTheThreadThatEndedTheLastCall)
{
    AttachLinkedLibrary();
    ModuleState& module = processState.module;
    ASSERT_TRUE(module.holdLockReady);
    ASSERT_FALSE(module.selfHeld) << "nothing of ours installed before";
    HeldReturn held = {0, 0};
    HANDLE thread = CreateThread(nullptr, 0, EndTheLastCallAndStay, &held, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    for (int i = 0; i < 200 && held.lowered == 0; ++i)
        Sleep(10);
    ASSERT_EQ(held.lowered, 1);
    EXPECT_EQ(CallsOnStacks(), 0);
    // Longer than any settling time the library ever used, many looks.
    bool keptThroughout = true;
    for (int i = 0; i < 30; ++i) {
        Sleep(50);
        keptThroughout = keptThroughout && module.selfHeld;
    }
    EXPECT_TRUE(keptThroughout) << "dropped while the thread was still in the module";
    InterlockedExchange(&held.goOn, 1);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
    for (int i = 0; i < 100 && module.selfHeld; ++i)
        Sleep(20);
    EXPECT_FALSE(module.selfHeld) << "kept after every thread was outside";
}

struct OpenCall {
    HANDLE goOn;            // the thread may leave its call
    volatile LONG inside;   // the call is open, the thread waits outside our image
};

// A call of ours that waits in the system, as a modal loop entered through
// one of our procedures does, with nothing of ours installed any more: the
// thread's next instruction is outside the image all the while.
DWORD WINAPI WaitInsideOurCall(void* parameter)
{
    OpenCall& open = *(OpenCall*)parameter;
    HoldModule();
    {
        OurCall call;
        ReleaseModuleHold();
        InterlockedExchange(&open.inside, 1);
        WaitForSingleObject(open.goOn, 10000);
    }
    return 0;
}

// Each thread counts its own calls: a call still open on one thread keeps
// the module, while calls of other threads come and go; once it ends, the
// reference goes.
TEST(ModuleDrop, KeepsTheModuleWhileAnotherThreadsCallIsOpen)
{
    AttachLinkedLibrary();
    ModuleState& module = processState.module;
    ASSERT_TRUE(module.holdLockReady);
    ASSERT_FALSE(module.selfHeld) << "nothing of ours installed before";
    OpenCall open = {CreateEventW(nullptr, TRUE, FALSE, nullptr), 0};
    ASSERT_NE(open.goOn, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, WaitInsideOurCall, &open, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    for (int i = 0; i < 200 && open.inside == 0; ++i)
        Sleep(10);
    ASSERT_EQ(open.inside, 1);
    EXPECT_EQ(CallsOnStacks(), 1);
    bool keptThroughout = true;
    for (int i = 0; i < 30; ++i) {
        { OurCall mine; }  // this thread's calls end while the other's is open
        Sleep(50);
        keptThroughout = keptThroughout && module.selfHeld;
    }
    EXPECT_TRUE(keptThroughout) << "dropped under a call still open on another thread";
    SetEvent(open.goOn);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(open.goOn);
    EXPECT_EQ(CallsOnStacks(), 0);
    for (int i = 0; i < 100 && module.selfHeld; ++i)
        Sleep(20);
    EXPECT_FALSE(module.selfHeld) << "kept after the last call ended";
}

// Windows of a second thread, decorated and released; that thread then takes
// the loader lock over and over without taking a message (as a thread does
// that loads a library while another unloads one) while the target drops the
// library's last reference. The detach step, which holds the loader lock,
// sends nothing to windows ours no longer runs, so the unload takes as long
// with 100 released windows as with one.
TEST_F(Unload, WithReleasedWindowsOfAThreadInTheLoader)
{
    enum { GENEROUS_UNLOAD_MS = 2000 };
    for (int count : {1, 100}) {
        const std::string name = std::to_string(count) + " released window(s)";
        TargetProcess target;
        ASSERT_TRUE(target.Start(L"Unload loader " + std::to_wstring(count)));
        ASSERT_EQ(target.Ask(TARGET_LOADER_WINDOWS, count, 30000), count);
        std::vector<HWND> windows;
        for (int i = 0; i < count; ++i)
            windows.push_back((HWND)target.Ask(TARGET_LOADER_WINDOW, i));
        for (HWND w : windows)
            hookWindow_(w, 0, 0, 1);
        for (HWND w : windows)
            ASSERT_TRUE(Ours(w)) << name;
        for (HWND w : windows)
            unhookWindow_(w);
        for (HWND w : windows)
            ASSERT_FALSE(Ours(w)) << name;
        ASSERT_EQ(target.Ask(TARGET_MODULE_LOADED), 1) << name;
        const LRESULT micros = target.Ask(TARGET_TIMED_UNLOAD, 0, 30000);
        printf("unload with %s of a thread in the loader: %.1f ms\n", name.c_str(),
               micros / 1000.0);
        EXPECT_NE(micros, -1) << name << ": not unloaded within 30 s";
        EXPECT_LT(micros, GENEROUS_UNLOAD_MS * 1000) << name;
        ExpectNothingOfOursLeft(target, windows.front(), name.c_str());
    }
}

}  // namespace
