// The per-process registry of subclassed windows, on real window handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/module_hold.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "subclass/subclass.h"
#include "subclass/record_side.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"
#include "subclass/window_proc.h"
#include "test_support.h"

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        AttachLinkedLibrary();
        FreeRecordPool();
    }
    void TearDown() override
    {
        for (HWND w : windows_)
            if (IsWindow(w))
                DestroyWindow(w);
        FreeRecordPool();
    }
    // Real windows, sorted by handle, smallest first.
    std::vector<HWND> MakeWindows(int n)
    {
        std::vector<HWND> made;
        for (int i = 0; i < n; ++i) {
            HWND w = CreateWindowExW(0, L"STATIC", L"r", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     nullptr, nullptr);
            made.push_back(w);
            windows_.push_back(w);
        }
        std::sort(made.begin(), made.end(), [](HWND a, HWND b) { return (UINT_PTR)a < (UINT_PTR)b; });
        return made;
    }
    static std::vector<HWND> ActiveOrder()
    {
        std::vector<HWND> order;
        for (subclassData* r = processState.registry.activeList; r; r = r->next)
            order.push_back(r->window);
        return order;
    }
    static int BlockCount()
    {
        int n = 0;
        for (RecordPoolBlock* b = processState.registry.poolBlocks; b; b = b->nextOlder)
            ++n;
        return n;
    }
    // Windows that run our child procedure, as the children under a button do.
    std::vector<HWND> MakeOurWindows(int n)
    {
        if (parent_ == nullptr) {
            parent_ = CreateWindowExW(0, L"STATIC", L"p", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      nullptr, nullptr);
            windows_.push_back(parent_);
        }
        std::vector<HWND> made = MakeWindows(n);
        for (HWND w : made)
            Subclass(parent_, w);
        return made;
    }
    static int IndexedCount()
    {
        int n = 0;
        for (const LiveWindow& slot : processState.registry.liveIndex)
            n += slot.window != nullptr;
        return n;
    }
    static bool Indexed(HWND window)
    {
        for (const LiveWindow& slot : processState.registry.liveIndex)
            if (slot.window == window)
                return true;
        return false;
    }
    // The procedures' lookup, as at a message other than the last.
    static subclassData* ProcedureLookup(HWND window, bool* exists)
    {
        return FindRecordForProcedure(window, false, exists);
    }
    std::vector<HWND> windows_;
    HWND parent_ = nullptr;
};

TEST_F(Registry, EmptyLookupAndFirstBlock)
{
    std::vector<HWND> w = MakeWindows(1);
    EXPECT_EQ(FindSubclassData(w[0]), nullptr);
    EXPECT_EQ(processState.registry.poolBlocks, nullptr);
    subclassData* record = FindOrAddSubclassData(w[0]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(BlockCount(), 1);
    // Records of a fresh block are handed out from its end.
    EXPECT_EQ(record, &processState.registry.poolBlocks->records[RECORDS_PER_BLOCK - 1]);
    EXPECT_EQ(record->window, w[0]);
    EXPECT_EQ(record->parent, nullptr);
    EXPECT_EQ(record->originalProc, nullptr);
    EXPECT_EQ(record->state, 1);
    EXPECT_EQ(record->hook, nullptr);
    EXPECT_EQ(FindSubclassData(w[0]), record);
}

TEST_F(Registry, KeepsDescendingOrderAndLookupsMissBetweenHandles)
{
    // Inserted as largest, smallest, middle (like 0x30, 0x10, 0x20).
    std::vector<HWND> w = MakeWindows(3);
    FindOrAddSubclassData(w[2]);
    FindOrAddSubclassData(w[0]);
    FindOrAddSubclassData(w[1]);
    EXPECT_EQ(ActiveOrder(), (std::vector<HWND>{w[2], w[1], w[0]}));
    // Handles that were never added: below all, between two, above all.
    const HWND absent[] = {(HWND)((UINT_PTR)w[0] - 1), (HWND)((UINT_PTR)w[1] - 1),
                           (HWND)((UINT_PTR)w[2] + 1), (HWND)1};
    for (HWND h : absent)
        EXPECT_EQ(FindSubclassData(h), nullptr) << (UINT_PTR)h;
    for (HWND h : w)
        EXPECT_NE(FindSubclassData(h), nullptr);
}

TEST_F(Registry, The127thRecordGrowsASecondBlock)
{
    std::vector<HWND> w = MakeWindows(RECORDS_PER_BLOCK + 1);
    for (int i = 0; i < RECORDS_PER_BLOCK; ++i)
        ASSERT_NE(FindOrAddSubclassData(w[i]), nullptr);
    EXPECT_EQ(BlockCount(), 1);
    EXPECT_EQ(processState.registry.freeList, nullptr);
    subclassData* last = FindOrAddSubclassData(w[RECORDS_PER_BLOCK]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(BlockCount(), 2);
    EXPECT_EQ(last, &processState.registry.poolBlocks->records[RECORDS_PER_BLOCK - 1]);
    EXPECT_EQ(ActiveOrder().size(), (size_t)RECORDS_PER_BLOCK + 1);
}

TEST_F(Registry, MissPurgesDestroyedWindowsAndReusesTheLastFreedRecord)
{
    std::vector<HWND> w = MakeWindows(4);
    subclassData* a = FindOrAddSubclassData(w[0]);
    subclassData* b = FindOrAddSubclassData(w[1]);
    subclassData* c = FindOrAddSubclassData(w[3]);
    b->hook = (HHOOK)0x1234;
    a->hook = (HHOOK)0x5678;
    DestroyWindow(w[0]);
    DestroyWindow(w[1]);
    // The purge walks from the largest handle down; w[0]'s record is freed last.
    subclassData* d = FindOrAddSubclassData(w[2]);
    EXPECT_EQ(d, a);
    EXPECT_EQ(d->hook, nullptr);  // a reused record starts without a hook
    EXPECT_EQ(d->state, 1);
    EXPECT_EQ(ActiveOrder(), (std::vector<HWND>{w[3], w[2]}));
    EXPECT_EQ(processState.registry.freeList, b);
    EXPECT_EQ(FindSubclassData(w[3]), c);
}

TEST_F(Registry, FindOrAddOfAKnownWindowChangesNothingAndPurgesNothing)
{
    std::vector<HWND> w = MakeWindows(2);
    subclassData* dead = FindOrAddSubclassData(w[0]);
    subclassData* live = FindOrAddSubclassData(w[1]);
    live->state = 0;
    live->originalProc = (WNDPROC)0x4000;
    live->hook = (HHOOK)0x99;
    DestroyWindow(w[0]);
    EXPECT_EQ(FindOrAddSubclassData(w[1]), live);
    EXPECT_EQ(live->state, 0);
    EXPECT_EQ(live->originalProc, (WNDPROC)0x4000);
    EXPECT_EQ(live->hook, (HHOOK)0x99);
    EXPECT_EQ(FindSubclassData(w[0]), dead);  // still listed: no purge on a hit
}

TEST_F(Registry, UnSubclassOfARestoredWindowOnlyAsks)
{
    HWND window = CreateRecordingWindow(L"restored");
    windows_.push_back(window);
    subclassData* record = FindOrAddSubclassData(window);
    record->originalProc = RecordingProcW();
    record->callProc = CallWindowProcW;
    record->setProc = SetWindowLongPtrW;
    record->state = 0;
    ClearMessageLog();
    UnSubclass(window, false);
    // The query reached the window's own procedure, which answered 0.
    const LoggedMessage* query = LastLogged(window, WM_NULL);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->wParam, 102u);
    EXPECT_EQ(record->state, 0);
    EXPECT_EQ(CountLogged(window, WM_NCPAINT), 0u);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window, GWLP_WNDPROC), RecordingProcW());
}

// The index of live windows beside the list: more windows than slots, looked
// up again and again in changing order, each always finds its own record, and
// the list keeps its order and every record.
TEST_F(Registry, ManyLiveWindowsEachFindTheirOwnRecord)
{
    std::vector<HWND> w = MakeOurWindows(3 * LIVE_INDEX_SLOTS);
    std::vector<HWND> order = w;
    for (int round = 0; round < 4; ++round) {
        std::rotate(order.begin(), order.begin() + 7 * round % order.size(), order.end());
        if (round % 2)
            std::reverse(order.begin(), order.end());
        for (HWND h : order) {
            bool exists = false;
            subclassData* record = ProcedureLookup(h, &exists);
            ASSERT_NE(record, nullptr);
            EXPECT_TRUE(exists);
            EXPECT_EQ(record->window, h);
            EXPECT_EQ(FindSubclassData(h), record);
        }
    }
    EXPECT_GT(IndexedCount(), LIVE_INDEX_SLOTS / 2);
    std::vector<HWND> descending(w.rbegin(), w.rend());
    std::vector<HWND> listed = ActiveOrder();
    listed.erase(std::remove(listed.begin(), listed.end(), parent_), listed.end());
    EXPECT_EQ(listed, descending);
    // Handles never added are not found through the index either.
    EXPECT_EQ(FindSubclassData((HWND)((UINT_PTR)w[0] - 1)), nullptr);
    EXPECT_EQ(FindSubclassData(nullptr), nullptr);
}

// A window is indexed only while it runs our procedure; it leaves the index
// at its last message and when its original procedure is put back, and after
// either a lookup of the dead handle finds that it does not exist.
TEST_F(Registry, TheIndexHoldsOnlyWindowsAliveUnderOurProcedure)
{
    bool exists = false;
    // Not ours: found, never indexed.
    HWND plain = MakeWindows(1)[0];
    subclassData* plainRecord = FindOrAddSubclassData(plain);
    EXPECT_EQ(ProcedureLookup(plain, &exists), plainRecord);
    EXPECT_TRUE(exists);
    EXPECT_FALSE(Indexed(plain));

    // The last message, WM_NCDESTROY, passes through our procedure.
    HWND ending = MakeOurWindows(1)[0];
    subclassData* endingRecord = ProcedureLookup(ending, &exists);
    ASSERT_TRUE(Indexed(ending));
    DestroyWindow(ending);
    EXPECT_FALSE(Indexed(ending));
    EXPECT_EQ(ProcedureLookup(ending, &exists), nullptr);
    EXPECT_FALSE(exists);
    EXPECT_EQ(FindSubclassData(ending), endingRecord);  // listed until a purge

    // The original procedure put back; the window dies without us.
    HWND restored = MakeOurWindows(1)[0];
    subclassData* restoredRecord = ProcedureLookup(restored, &exists);
    ASSERT_TRUE(Indexed(restored));
    RestoreOriginalProc(*restoredRecord);
    EXPECT_FALSE(Indexed(restored));
    DestroyWindow(restored);
    EXPECT_EQ(ProcedureLookup(restored, &exists), nullptr);
    EXPECT_FALSE(exists);
}

// Our procedure installed, the window is in the index before its first
// message: no message of it walks the list, however long the list is.
TEST_F(Registry, ADecoratedWindowIsIndexedBeforeItsFirstMessage)
{
    std::vector<HWND> ahead = MakeWindows(300);
    for (HWND h : ahead)
        FindOrAddSubclassData(h);
    HWND window = MakeOurWindows(1)[0];
    EXPECT_TRUE(Indexed(window));
    subclassData* record = IndexedRecordUnlocked(window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, FindSubclassData(window));
    // Released, it leaves the index; decorated again, it is back at once.
    RestoreOriginalProc(*record);
    EXPECT_FALSE(Indexed(window));
    Subclass(parent_, window);
    EXPECT_EQ(IndexedRecordUnlocked(window), record);
}

// A record that the purge frees leaves the index with it, and when it is
// handed out again it is found under its new window only.
TEST_F(Registry, APurgedRecordLeavesTheIndexAndIsFoundUnderItsNewWindowOnly)
{
    HWND gone = MakeOurWindows(1)[0];
    bool exists = false;
    subclassData* record = ProcedureLookup(gone, &exists);
    ASSERT_TRUE(Indexed(gone));
    // Someone else puts the original back and the window dies: WM_NCDESTROY
    // never passes through us, so only the purge can clear its slot.
    SetWindowLongPtrW(gone, GWLP_WNDPROC, (LONG_PTR)record->originalProc);
    DestroyWindow(gone);
    ASSERT_TRUE(Indexed(gone));
    HWND next = MakeWindows(1)[0];
    EXPECT_EQ(FindOrAddSubclassData(next), record);  // the record freed last
    EXPECT_FALSE(Indexed(gone));
    EXPECT_EQ(FindSubclassData(gone), nullptr);
    EXPECT_EQ(ProcedureLookup(gone, &exists), nullptr);
    EXPECT_FALSE(exists);
    EXPECT_EQ(FindSubclassData(next), record);
}

// Everything the library knew of a window stands beside its record and goes
// with it: a dead window's accessible entry, kept report, mark and overlay
// (lost with a thread that ended without destroying it, its module hold
// still counted) are gone when its record is handed to the next window.
TEST_F(Registry, APurgedRecordsSideGoesWithIt)
{
    HWND gone = MakeWindows(1)[0];
    subclassData* record = FindOrAddSubclassData(gone);
    ASSERT_NE(record, nullptr);
    RecordSide* side = SideOf(*record);
    ASSERT_NE(side, nullptr);
    HWND lostOverlay = CreateWindowExW(0, L"STATIC", L"o", WS_POPUP, 0, 0, 1, 1, nullptr,
                                       nullptr, nullptr, nullptr);
    DestroyWindow(lostOverlay);
    const LONG holdsBefore = processState.module.holds;
    HoldModule();
    side->overlay = lostOverlay;
    side->withoutOverlay = 1;
    side->report.kept = CachedReport{gone, SIZE{600, 400}, 0, {}};
    const LONG entriesBefore = processState.access.entriesInUse;
    side->access.window = gone;  // told of, no objects made
    ++processState.access.entriesInUse;
    subclassData copy = *record;
    EXPECT_EQ(SideOf(copy), nullptr) << "a copy of a record has no side";

    DestroyWindow(gone);
    HWND next = MakeWindows(1)[0];
    ASSERT_EQ(FindOrAddSubclassData(next), record);  // the record freed last
    EXPECT_EQ(SideOf(*record), side);
    EXPECT_EQ(side->overlay, nullptr);
    EXPECT_EQ(side->withoutOverlay, 0);
    EXPECT_EQ(side->report.kept.window, nullptr);
    EXPECT_EQ(side->access.window, nullptr) << "the accessible entry stayed";
    EXPECT_EQ(processState.access.entriesInUse, entriesBefore);
    EXPECT_EQ(processState.module.holds, holdsBefore) << "the lost overlay's hold stayed";
}

// Sides stand in the records' own heap blocks: a record of the second block
// has the second block's side, and every record its own.
TEST_F(Registry, EveryRecordHasASideOfItsOwn)
{
    std::vector<HWND> w = MakeWindows(RECORDS_PER_BLOCK + 2);
    std::vector<RecordSide*> sides;
    for (HWND h : w) {
        subclassData* record = FindOrAddSubclassData(h);
        ASSERT_NE(record, nullptr);
        sides.push_back(SideOf(*record));
        ASSERT_NE(sides.back(), nullptr);
    }
    EXPECT_EQ(BlockCount(), 2);
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(std::unique(sides.begin(), sides.end()), sides.end()) << "two records share a side";
}

TEST_F(Registry, FreeingThePoolEmptiesTheIndex)
{
    std::vector<HWND> w = MakeOurWindows(5);
    std::vector<WNDPROC> originals;
    for (HWND h : w) {
        bool exists = false;
        originals.push_back(ProcedureLookup(h, &exists)->originalProc);
    }
    ASSERT_GT(IndexedCount(), 0);
    FreeRecordPool();
    EXPECT_EQ(IndexedCount(), 0);
    for (size_t i = 0; i < w.size(); ++i) {
        EXPECT_EQ(FindSubclassData(w[i]), nullptr);
        SetWindowLongPtrW(w[i], GWLP_WNDPROC, (LONG_PTR)originals[i]);  // no record to pass on
    }
}

// Threads that send to and look up their own windows at every step, while
// another thread adds records and makes the purge free dead ones: every
// lookup finds its own window's record, and every message is passed on.
// Windows are made and destroyed by one thread at a time, never two at once:
// the one crash this test had was a heap abort inside Wine while they were
// (see README).
struct LookupWorker {
    HWND parent;
    HANDLE start;
    HANDLE made;          // set once its windows are made and subclassed
    HANDLE previous;      // the thread that destroys its windows before this one
    int mismatches;
    int lost;
};

enum { WORKER_WAIT_MS = 60000 };

DWORD WINAPI LookUpOwnWindows(LPVOID parameter)
{
    LookupWorker* me = (LookupWorker*)parameter;
    std::vector<HWND> mine;
    for (int i = 0; i < 16; ++i) {
        HWND w = CreateWindowExW(0, L"STATIC", L"t", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 nullptr, nullptr);
        Subclass(me->parent, w);
        mine.push_back(w);
    }
    SetEvent(me->made);
    WaitForSingleObject(me->start, WORKER_WAIT_MS);
    for (int round = 0; round < 20000; ++round) {
        HWND w = mine[round % mine.size()];
        bool exists = false;
        subclassData* record = FindRecordForProcedure(w, false, &exists);
        if (record == nullptr || record->window != w || !exists)
            ++me->mismatches;
        subclassData* listed = FindSubclassData(w);
        if (listed == nullptr || listed->window != w)
            ++me->mismatches;
        // A STATIC control answers an unknown message 0; WM_GETDLGCODE it answers.
        if (SendMessageW(w, WM_GETDLGCODE, 0, 0) == 0)
            ++me->lost;
    }
    // Our procedure sees each WM_NCDESTROY while the purge runs on.
    if (me->previous != nullptr)
        WaitForSingleObject(me->previous, WORKER_WAIT_MS);
    for (HWND w : mine)
        DestroyWindow(w);
    return 0;
}

TEST_F(Registry, SeveralThreadsLookUpWhileAnotherAddsAndPurges)
{
    MakeOurWindows(1);  // makes parent_
    // Handles of windows that are gone, made and destroyed before the threads
    // start: a record for one is purged at the next insertion.
    std::vector<HWND> dead;
    for (int i = 0; i < 400; ++i) {
        HWND w = CreateWindowExW(0, L"STATIC", L"m", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 nullptr, nullptr);
        DestroyWindow(w);
        dead.push_back(w);
    }
    const int threads = 4;
    HANDLE start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    LookupWorker workers[threads] = {};
    HANDLE handles[threads] = {};
    // One thread makes its windows at a time. No early return from here on:
    // the threads use this frame until they end.
    int started = 0;
    for (int i = 0; i < threads; ++i) {
        workers[i] = LookupWorker{parent_, start, CreateEventW(nullptr, TRUE, FALSE, nullptr),
                                  i > 0 ? handles[i - 1] : nullptr, 0, 0};
        handles[i] = CreateThread(nullptr, 0, LookUpOwnWindows, &workers[i], 0, nullptr);
        EXPECT_NE(handles[i], nullptr);
        if (handles[i] == nullptr)
            break;
        ++started;
        EXPECT_EQ(WaitForSingleObject(workers[i].made, WORKER_WAIT_MS), WAIT_OBJECT_0);
    }
    SetEvent(start);
    // Meanwhile, until every thread has ended: records for windows that are
    // gone, so that every insertion after the first purges, and records are
    // handed out again and again, the threads' own once their windows die.
    const DWORD begun = GetTickCount();
    int added = 0;
    while (added < (int)dead.size() ||
           (WaitForMultipleObjects(started, handles, TRUE, 0) == WAIT_TIMEOUT &&
            GetTickCount() - begun < WORKER_WAIT_MS))
        FindOrAddSubclassData(dead[added++ % dead.size()]);
    EXPECT_EQ(WaitForMultipleObjects(started, handles, TRUE, WORKER_WAIT_MS), WAIT_OBJECT_0);
    for (int i = 0; i < started; ++i) {
        CloseHandle(handles[i]);
        EXPECT_EQ(workers[i].mismatches, 0) << "thread " << i;
        EXPECT_EQ(workers[i].lost, 0) << "thread " << i;
    }
    // Every dead window's record was purged and handed out again: all fit in one block.
    EXPECT_EQ(BlockCount(), 1);
    for (int i = 0; i < threads && workers[i].made != nullptr; ++i)
        CloseHandle(workers[i].made);
    CloseHandle(start);
}

// With the heap exhausted an insertion yields null and changes nothing, and
// Subclass leaves the window as it was.
TEST_F(Registry, AnExhaustedHeapYieldsNullAndChangesNothing)
{
    std::vector<HWND> w = MakeWindows(1);
    HWND window = CreateRecordingWindow(L"no memory");
    windows_.push_back(window);
    HANDLE small = HeapCreate(0, 4096, 4096);  // too small for one block of records
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(HeapAlloc(small, 0, sizeof(RecordPoolBlock)), nullptr);
    const HANDLE heap = processState.registry.processHeap;
    processState.registry.processHeap = small;
    EXPECT_EQ(FindOrAddSubclassData(w[0]), nullptr);
    EXPECT_EQ(processState.registry.activeList, nullptr);
    EXPECT_EQ(processState.registry.freeList, nullptr);
    EXPECT_EQ(processState.registry.poolBlocks, nullptr);
    sharedSettings.lastHookedWindow = nullptr;
    EXPECT_EQ(Subclass(nullptr, window), nullptr);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(window, GWLP_WNDPROC), RecordingProcW());
    EXPECT_EQ(sharedSettings.lastHookedWindow, nullptr);
    EXPECT_EQ(FindSubclassData(window), nullptr);
    processState.registry.processHeap = heap;
    HeapDestroy(small);
    EXPECT_NE(FindOrAddSubclassData(w[0]), nullptr);  // with memory again, it works
}

// Handles are compared as unsigned numbers: one with the top bit set is the
// largest and heads the list.
TEST_F(Registry, HandlesWithTheTopBitSetSortFirst)
{
    std::vector<HWND> w = MakeWindows(2);
    FindOrAddSubclassData(w[0]);
    FindOrAddSubclassData(w[1]);
    // No window has it: added last, so that no purge follows.
    const HWND high = (HWND)(UINT_PTR)0x80000010u;
    subclassData* record = FindOrAddSubclassData(high);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(ActiveOrder(), (std::vector<HWND>{high, w[1], w[0]}));
    EXPECT_EQ(FindSubclassData(high), record);
    const HWND absent[] = {(HWND)(UINT_PTR)0x80000011u, (HWND)(UINT_PTR)0x8000000Fu,
                           (HWND)(UINT_PTR)0xFFFFFFFFu, (HWND)(UINT_PTR)0x7FFFFFFFu};
    for (HWND h : absent)
        EXPECT_EQ(FindSubclassData(h), nullptr) << (UINT_PTR)h;
    for (HWND h : w)
        EXPECT_NE(FindSubclassData(h), nullptr);
}

// The way to whether a window is ours: this thread's windows are asked (a
// call), another thread's are read, and only ours below another party's
// procedure there is asked, bounded.
TEST(CaptionQuery, ReadsWhatItCanOfAnotherThreadsWindow)
{
    struct Case {
        QueryFacts facts;  // sameThread, installed, passingOn, onTop
        QueryWay way;
    } cases[] = {
        {{true, true, false, true}, QUERY_SEND},
        {{true, false, false, false}, QUERY_SEND},
        {{true, true, true, false}, QUERY_SEND},
        {{false, false, false, false}, QUERY_READ_NOT_OURS},  // no record, or put back
        {{false, false, false, true}, QUERY_READ_NOT_OURS},
        {{false, true, true, false}, QUERY_READ_NOT_OURS},    // ours only passes on
        {{false, true, true, true}, QUERY_READ_NOT_OURS},
        {{false, true, false, true}, QUERY_READ_OURS},
        {{false, true, false, false}, QUERY_SEND_BOUNDED},    // below another party's
    };
    for (const Case& c : cases) {
        const QueryFacts& f = c.facts;
        EXPECT_EQ(QueryWayFor(f), c.way) << f.sameThread << f.installed << f.passingOn << f.onTop;
    }
}

// A window of a thread that waits for good and takes no message.
class HungThread {
public:
    HungThread()
    {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        end_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        WaitForSingleObject(ready_, 5000);
    }
    ~HungThread()
    {
        SetEvent(end_);
        WaitForSingleObject(thread_, 5000);
        for (HANDLE h : {thread_, ready_, end_})
            CloseHandle(h);
    }
    HWND Window() const { return window_; }

private:
    static DWORD WINAPI Run(LPVOID parameter)
    {
        HungThread& self = *(HungThread*)parameter;
        self.window_ = CreateWindowExW(0, L"STATIC", L"hung", WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr);
        SetEvent(self.ready_);
        WaitForSingleObject(self.end_, INFINITE);
        DestroyWindow(self.window_);
        return 0;
    }
    HANDLE ready_ = nullptr, end_ = nullptr, thread_ = nullptr;
    HWND window_ = nullptr;
};

DWORD WINAPI AskStillSubclassed(LPVOID window)
{
    return StillSubclassed((HWND)window) ? 1 : 0;
}

// Asked about a window of a thread that answers nothing, the question comes
// back every time, with the record's answer: at once where a read decides,
// within its bound where ours lies below another party's procedure. It is
// asked on a thread of its own, so that a wait without a bound shows as one
// that has not ended, not as a test that never ends.
TEST_F(Registry, AQuestionToAHungThreadsWindowComesBack)
{
    HungThread hung;
    HWND window = hung.Window();
    ASSERT_NE(window, nullptr);
    const LONG_PTR own = GetWindowLongPtrW(window, GWLP_WNDPROC);
    subclassData* record = FindOrAddSubclassData(window);
    record->originalProc = (WNDPROC)own;
    record->callProc = CallWindowProcW;
    struct Case {
        const char* name;
        SetProcFunction setProc;  // null: the original was put back
        LONG state;
        WNDPROC current;
        bool ours;
    } cases[] = {
        {"put back", nullptr, 1, (WNDPROC)own, false},
        {"ours on top", SetWindowLongPtrW, 1, WindowProc, true},
        {"ours only passes on", SetWindowLongPtrW, RECORD_PASSING_ON, DefWindowProcW, false},
        {"ours below another party's", SetWindowLongPtrW, 1, DefWindowProcW, true},
    };
    for (const Case& c : cases) {
        record->setProc = c.setProc;
        record->state = c.state;
        SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)c.current);
        HANDLE asking = CreateThread(nullptr, 0, AskStillSubclassed, window, 0, nullptr);
        ASSERT_NE(asking, nullptr);
        const bool ended = WaitForSingleObject(asking, 3000) == WAIT_OBJECT_0;
        DWORD answer = 2;
        GetExitCodeThread(asking, &answer);
        EXPECT_TRUE(ended) << c.name << ": the question did not come back";
        if (ended)
            EXPECT_EQ(answer, c.ours ? 1u : 0u) << c.name;
        SetWindowLongPtrW(window, GWLP_WNDPROC, own);
        if (!ended)
            TerminateThread(asking, 0);
        CloseHandle(asking);
    }
    record->setProc = nullptr;
}

}  // namespace
