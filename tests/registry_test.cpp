// The per-process registry of subclassed windows, on real window handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/process_state.h"
#include "subclass/registry.h"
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
    std::vector<HWND> windows_;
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

}  // namespace
