// Library lifecycle and the settings and hook-handle exports, in-process.
#include <gtest/gtest.h>

#include <climits>

#include "vorlinthook.h"
#include "library_exports.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "core/lifecycle.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "subclass/record_side.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"
#include "test_support.h"

namespace {

// Runs the library's attach and detach steps, its subclassing and its exported functions inside
// the test process, then checks the globals processState and sharedSettings and the messages
// logged by recording windows. AttachStep takes its heap getter as a parameter, so this function
// makes an attach fail on demand. The lifecycle tests attach and detach themselves, and one of
// them loads the built library instead. The Exports fixture attaches, subclasses one window and
// keeps its record for the tests to inspect. The globals outlive a single test, so several tests
// end by putting settings back.
HANDLE WINAPI NoHeap() { return nullptr; }

// Allocated blocks of one size in the process heap.
int BusyHeapBlocks(size_t size)
{
    int count = 0;
    HANDLE heap = GetProcessHeap();
    // HeapWalk starts from the beginning only when the entry's data pointer is null, hence the
    // zeroed entry.
    PROCESS_HEAP_ENTRY entry = {};
    // Keeps other threads from allocating or freeing while the walk is under way.
    HeapLock(heap);
    // Unrelated blocks that happen to have the same size are counted too, so a result means
    // something only as a difference between two calls.
    while (HeapWalk(heap, &entry))
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) && entry.cbData == size)
            ++count;
    HeapUnlock(heap);
    return count;
}

TEST(Lifecycle, AttachWithoutAHeapFailsAndDetachTouchesNothing)
{
    // The test needs a lock that was never initialised; after an earlier attach the byte
    // comparison below would prove nothing.
    ASSERT_FALSE(processState.registry.registryLockReady);
    CRITICAL_SECTION untouched;
    memcpy(&untouched, &processState.registry.registryLock, sizeof(untouched));
    EXPECT_FALSE(AttachStep(GetModuleHandleW(nullptr), NoHeap));
    EXPECT_FALSE(processState.registry.registryLockReady);
    // Registering the same string again yields the same id, so a fresh call gives the expected
    // value. The id must be there although the attach failed.
    EXPECT_EQ(sharedSettings.hookMessage, RegisterWindowMessageW(L"MSG_HOOK"));
    EXPECT_TRUE(DetachStep());
    // Deleting a lock marks its memory; one that was never initialised is left alone.
    EXPECT_EQ(memcmp(&untouched, &processState.registry.registryLock, sizeof(untouched)), 0)
        << "the detach step deleted a lock that the attach never initialised";
    // A later attach works normally.
    EXPECT_TRUE(AttachStep(GetModuleHandleW(nullptr), GetProcessHeap));
    EXPECT_TRUE(processState.registry.registryLockReady);
    EXPECT_EQ(processState.ime.savedImeOpenStatus, -1);
    EXPECT_EQ(processState.hook.nextHook, nullptr);
    EXPECT_TRUE(DetachStep());
}

TEST(Lifecycle, DetachPutsBackEveryRecordedProcedure)
{
    AttachLinkedLibrary();
    HWND wide = CreateRecordingWindow(L"wide window");
    HWND narrow = CreateRecordingWindow(L"narrow window", TEST_CAPTION_STYLE, 0,
                                        {150, 150, 650, 450}, false);
    HWND destroyed = CreateRecordingWindow(L"destroyed window");
    HWND restored = CreateRecordingWindow(L"restored window");
    ASSERT_FALSE(IsWindowUnicode(narrow));
    for (HWND w : {wide, narrow, destroyed, restored})
        Subclass(nullptr, w);
    EXPECT_EQ(FindSubclassData(narrow)->setProc, (SetProcFunction)SetWindowLongPtrA);
    EXPECT_EQ(FindSubclassData(wide)->callProc, (CallProcFunction)CallWindowProcW);
    ASSERT_NE((WNDPROC)GetWindowLongPtrW(wide, GWLP_WNDPROC), RecordingProcW());
    DestroyWindow(destroyed);
    UnSubclass(restored, false);
    CaptionGeometry g;
    ASSERT_TRUE(ComputeCaptionGeometry(wide, &g));
    DrawButton(wide, g);  // loads the six bitmaps
    HBITMAP bitmaps[BUTTON_BITMAP_COUNT];
    memcpy(bitmaps, processState.button.buttonBitmaps, sizeof(bitmaps));
    const int blocks = BusyHeapBlocks(sizeof(RecordPoolBlockWithSides));
    ASSERT_GE(blocks, 1);
    ClearMessageLog();

    EXPECT_TRUE(DetachStep());

    // What the library created is released: the bitmaps and the record pool.
    for (HBITMAP bitmap : bitmaps) {
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(GetObjectType(bitmap), 0u) << "a bitmap left alive";
    }
    EXPECT_EQ(BusyHeapBlocks(sizeof(RecordPoolBlockWithSides)), blocks - 1) << "the pool block not freed";

    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(wide, GWLP_WNDPROC), RecordingProcW());
    EXPECT_EQ((WNDPROC)GetWindowLongPtrA(narrow, GWLP_WNDPROC), RecordingProcA());
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(restored, GWLP_WNDPROC), RecordingProcW());
    EXPECT_EQ(CountLogged(wide, WM_NCPAINT), 1u);  // the frame repainted without the button
    EXPECT_EQ(CountLogged(narrow, WM_NCPAINT), 1u);
    EXPECT_EQ(CountLogged(restored, WM_NCPAINT), 0u);  // skipped after the query
    EXPECT_EQ(CountLogged(destroyed, WM_NULL), 0u);
    // Messages reach the original procedures again.
    ClearMessageLog();
    EXPECT_EQ(SendMessageW(wide, WM_USER + 7, 0, 0), 0x77);
    EXPECT_EQ(SendMessageA(narrow, WM_USER + 7, 0, 0), 0x77);
    EXPECT_EQ(CountLogged(wide, WM_USER + 7), 1u);
    EXPECT_EQ(CountLogged(narrow, WM_USER + 7), 1u);
}

TEST(Lifecycle, DetachOfAProcessThatSubclassedNothingSendsNothing)
{
    AttachLinkedLibrary();
    HWND window = CreateRecordingWindow(L"plain window");
    // Lets messages left over from the creation arrive before the log is cleared; otherwise they
    // could be taken for the detach's.
    PumpMessages(50);
    ClearMessageLog();
    EXPECT_TRUE(DetachStep());
    EXPECT_TRUE(MessageLog().empty());
    DestroyWindow(window);
}

TEST(Lifecycle, RealLibraryLoadsAndUnloadsInAProcess)
{
    HMODULE module = LoadLibraryW(LibraryPath().c_str());
    ASSERT_NE(module, nullptr);
    // The function pointers are valid only while the module stays loaded, so they are used before
    // FreeLibrary.
    const LibraryExports exports = LoadExports(module);
    ASSERT_TRUE(exports.Complete());  // all ten, by their exported names
    EXPECT_EQ(exports.getButtonStateInfo(), 0);
    EXPECT_TRUE(FreeLibrary(module));
}

class Exports : public ::testing::Test {
protected:
    void SetUp() override
    {
        AttachLinkedLibrary();
        window_ = CreateRecordingWindow(L"export target");
        Subclass(nullptr, window_);
        record_ = FindSubclassData(window_);
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use record_
        // without a null check. TearDown still runs.
        ASSERT_NE(record_, nullptr);
    }
    void TearDown() override
    {
        // The original procedure goes back while the window still exists. There is no detach here,
        // so global settings carry over to the next test.
        UnSubclass(window_, false);
        DestroyWindow(window_);
    }
    HWND window_ = nullptr;
    subclassData* record_ = nullptr;
};

TEST_F(Exports, GetButtonStateInfoIsAlwaysZero)
{
    EXPECT_EQ(TalmorGetButtonStateInfo(), 0);
    TalmorSetGlobalScreenShareState(2);
    TalmorSetMainWindow(window_);
    EXPECT_EQ(TalmorGetButtonStateInfo(), 0);
    TalmorSetGlobalScreenShareState(1);
    TalmorSetMainWindow(nullptr);
}

// Any share state is stored as passed; the main window must be a window, or
// null: a broadcast handle would send every click to every window.
TEST_F(Exports, SettingsAreStoredAsPassedButTheMainWindowMustBeOne)
{
    const int states[] = {0, 1, 2, 3, -1, INT_MAX, INT_MIN};
    for (int state : states) {
        TalmorSetGlobalScreenShareState(state);
        EXPECT_EQ(sharedSettings.shareState, state);
    }
    // window_ comes last on purpose: it is the value that the refused handles below must leave in
    // place.
    const HWND windows[] = {nullptr, GetDesktopWindow(), window_};
    for (HWND w : windows) {
        TalmorSetMainWindow(w);
        EXPECT_EQ(sharedSettings.mainWindow, w);
    }
    HWND dead = CreateRecordingWindow(L"dead main window");
    DestroyWindow(dead);
    const HWND refused[] = {HWND_BROADCAST, (HWND)-1, (HWND)0x7FFFFFFF, dead};
    for (HWND w : refused) {
        // Cleared before each call, so the error checked below can't be left from the previous
        // handle.
        SetLastError(0);
        TalmorSetMainWindow(w);
        EXPECT_EQ(sharedSettings.mainWindow, window_) << w;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE) << w;
    }
    TalmorSetMainWindow(nullptr);
    TalmorSetGlobalScreenShareState(1);
}

TEST_F(Exports, HookHandleAndThreadRecordsTheHookWhateverTheThread)
{
    const DWORD threads[] = {0, GetCurrentThreadId(), 0xFFFFFFFF};
    for (DWORD thread : threads) {
        // Made-up handles that differ by thread: thread 0 gives 0x100, and 0xFFFFFFFF % 7 is 3,
        // giving 0x103.
        HHOOK hook = (HHOOK)(UINT_PTR)(0x100 + thread % 7);
        TalmorSetHookHandleAndThread(window_, hook, thread);
        EXPECT_EQ(processState.hook.nextHook, hook);
        EXPECT_EQ(record_->hook, hook);
    }
    // Without a record only nextHook changes.
    TalmorSetHookHandleAndThread(GetDesktopWindow(), (HHOOK)0x42, 1);
    EXPECT_EQ(processState.hook.nextHook, (HHOOK)0x42);
    // Still 0x103 from the loop's last pass: the call for the desktop window did not touch this
    // record.
    EXPECT_EQ(record_->hook, (HHOOK)(UINT_PTR)(0x100 + 0xFFFFFFFF % 7));
    TalmorSetHookHandle((HHOOK)0x43);
    EXPECT_EQ(processState.hook.nextHook, (HHOOK)0x43);
    TalmorSetHookHandle(nullptr);
}

LRESULT CALLBACK PassHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Passes everything on, so the real hook has no effect of its own. Windows ignores the first
    // argument, so null will do.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Exports, UnHookRemovesOnlyRealHooksAndAlwaysRepaints)
{
    struct Case {
        const char* name;
        bool realHook;
        HHOOK value;
    } cases[] = {{"null", false, nullptr}, {"all ones", false, (HHOOK)-1}, {"real", true, nullptr}};
    for (const Case& c : cases) {
        // A hook limited to a thread of this process needs no module handle, hence the null.
        HHOOK hook = c.realHook
            ? SetWindowsHookExW(WH_CALLWNDPROCRET, PassHook, nullptr, GetCurrentThreadId())
            : c.value;
        // Written straight into the record, so the test covers what TalmorUnHook does with the
        // stored value, apart from the setters.
        record_->hook = hook;
        ClearMessageLog();
        SetLastError(0);
        LRESULT painted = TalmorUnHook(window_);
        // This error would show that null or all ones had been handed to UnhookWindowsHookEx.
        EXPECT_NE(GetLastError(), (DWORD)ERROR_INVALID_HOOK_HANDLE) << c.name;
        EXPECT_NE(painted, 0) << c.name;
        // The frame was repainted (the original procedure gets the frame minus the button).
        EXPECT_EQ(CountLogged(window_, WM_NCPAINT), 1u) << c.name;
        EXPECT_EQ(record_->hook, nullptr) << c.name;  // the window holds the hook no longer
        if (c.realHook)  // already removed by TalmorUnHook
            EXPECT_FALSE(UnhookWindowsHookEx(hook));
    }
    // A window without a record is still repainted.
    HWND plain = CreateRecordingWindow(L"no record");
    ClearMessageLog();
    EXPECT_NE(TalmorUnHook(plain), 0);
    EXPECT_EQ(CountLogged(plain, WM_NCPAINT), 1u);
    DestroyWindow(plain);
}

// A window of another thread waits on nobody: its frame is invalidated, and
// the answer says so, as the repaint of one of this thread does.
struct OtherThreadWindow {
    HWND window = nullptr;
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

DWORD WINAPI MakeOtherThreadWindow(void* parameter)
{
    OtherThreadWindow& other = *(OtherThreadWindow*)parameter;
    other.window = CreateWindowExW(0, L"STATIC", L"other thread", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                   100, nullptr, nullptr, nullptr, nullptr);
    SetEvent(other.made);
    WaitForSingleObject(other.done, 10000);  // takes no message meanwhile
    DestroyWindow(other.window);
    return 0;
}

TEST_F(Exports, UnHookOfAnotherThreadsWindowAnswersItsInvalidation)
{
    OtherThreadWindow other;
    HANDLE thread = CreateThread(nullptr, 0, MakeOtherThreadWindow, &other, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(other.made, 5000), WAIT_OBJECT_0);
    ASSERT_NE(other.window, nullptr);
    EXPECT_NE(TalmorUnHook(other.window), 0);
    SetEvent(other.done);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CloseHandle(other.made);
    CloseHandle(other.done);
    EXPECT_EQ(TalmorUnHook(other.window), 0) << "gone";
}

TEST_F(Exports, BadWindowsNeverFault)
{
    HWND dead = CreateRecordingWindow(L"dead");
    DestroyWindow(dead);
    HWND message = CreateWindowExW(0, L"STATIC", L"m", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   nullptr, nullptr);
    // Mixes handles that name no window with real windows that have no record. FindWindowW returns
    // null where there is no such window, which then repeats the first case.
    const HWND windows[] = {nullptr, dead, message, (HWND)-1, (HWND)0xFFFF, GetDesktopWindow(),
                            FindWindowW(L"Shell_TrayWnd", nullptr)};
    for (HWND w : windows) {
        TalmorSetHookHandleAndThread(w, (HHOOK)-1, 0);
        LRESULT painted = TalmorUnHook(w);
        // Only null and the destroyed window have a fixed answer; for the others it is enough that
        // the calls return.
        if (w == nullptr || w == dead)
            EXPECT_EQ(painted, 0);
        TalmorSetMainWindow(w);
    }
    // Some of the handles above are real windows and were accepted, so the setting is cleared.
    TalmorSetMainWindow(nullptr);
    TalmorSetHookHandle(nullptr);
    DestroyWindow(message);
    SUCCEED();
}

}  // namespace
