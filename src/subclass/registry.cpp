// The SubclassRegistry: the sorted list of records, the index of live windows,
// the pool, and the caption query.
#include "subclass/registry.h"

#include "vorlinthook.h"
#include "core/module_hold.h"
#include "core/paint_now.h"
#include "core/process_state.h"
#include "core/settings_checks.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/record_side.h"

namespace {

RegistryState& registry = processState.registry;
RegistryHands hands = {};

struct InsertionPoint {
    subclassData* before;   // null at the head
    subclassData* stopped;  // null at the end
};

// Under registryLock, whenever a record leaves the active list or its window
// leaves our procedure.
void ForgetLiveRecord(const subclassData* record)
{
    LiveWindow& slot = LiveSlot(record->window);
    if (slot.record == record)
        slot = LiveWindow{nullptr, nullptr};
}

// Under registryLock. A hit is the record the walk would find: a slot only
// ever holds a record of the active list keyed by the slot's window.
subclassData* IndexedRecord(HWND window)
{
    const LiveWindow& slot = LiveSlot(window);
    return window != nullptr && slot.window == window ? slot.record : nullptr;
}

// The list is sorted descending, so the walk stops at the first handle that
// is not greater than the wanted one.
InsertionPoint FindInsertionPoint(HWND window)
{
    InsertionPoint point = {nullptr, registry.activeList};
    const UINT_PTR key = (UINT_PTR)window;
    while (point.stopped && (UINT_PTR)point.stopped->window > key) {
        point.before = point.stopped;
        point.stopped = point.stopped->next;
    }
    return point;
}

// What a record's side held that must be let go outside the lock: each
// overlay lost with a thread that ended without destroying its windows
// holds the module and dwmapi.
struct SideLeftovers {
    int holds;
    int libraries;
    HMODULE library;
};

// Under registryLock: everything the library knew of the record's window
// goes with the record, in this order: its accessible entry (its objects
// handed to the access thread), its kept report, its mark, its overlay's
// hold (the overlay itself went with its thread).
void ForgetSide(const subclassData& record, SideLeftovers* leftovers)
{
    RecordSide* side = SideOf(record);
    if (side == nullptr)
        return;
    if (hands.forgetSideAbove)
        hands.forgetSideAbove(*side);  // its accessible entry, then its kept report
    side->withoutOverlay = 0;
    HWND overlay = side->overlay;
    if (overlay != nullptr &&
        InterlockedCompareExchangePointer((PVOID volatile*)&side->overlay, nullptr, overlay) ==
            overlay) {
        ++leftovers->holds;
        if (side->dwm != nullptr) {
            ++leftovers->libraries;
            leftovers->library = side->dwm;
        }
    }
    side->dwm = nullptr;
}

// After registryLock: no library is freed and no dropping thread started under it.
void LetGo(const SideLeftovers& leftovers)
{
    for (int i = 0; i < leftovers.libraries; ++i)
        FreeLibrary(leftovers.library);
    for (int i = 0; i < leftovers.holds; ++i)
        ReleaseModuleHold();
}

// Under registryLock, on a miss of FindOrAddSubclassData only.
bool PurgeDeadRecords(SideLeftovers* leftovers)
{
    bool removed = false;
    subclassData* kept = nullptr;
    subclassData* record = registry.activeList;
    while (record) {
        subclassData* following = record->next;
        if (!IsWindow(record->window)) {
            if (kept)
                kept->next = following;
            else
                registry.activeList = following;
            ForgetLiveRecord(record);
            ForgetSide(*record, leftovers);
            record->window = nullptr;  // no lookup without the lock takes it for its window
            record->next = registry.freeList;
            registry.freeList = record;
            removed = true;
        } else {
            kept = record;
        }
        record = following;
    }
    return removed;
}

void GrowRecordPool()
{
    void* memory =
        HeapAlloc(registry.processHeap, HEAP_ZERO_MEMORY, sizeof(RecordPoolBlockWithSides));
    if (memory == nullptr)
        return;
    RecordPoolBlock* block = &static_cast<RecordPoolBlockWithSides*>(memory)->block;
    block->nextOlder = registry.poolBlocks;
    for (int i = 0; i < RECORDS_PER_BLOCK; ++i) {
        block->records[i].next = registry.freeList;
        registry.freeList = &block->records[i];
    }
    // Published whole: SideOf walks the blocks without the lock.
    *(RecordPoolBlock* volatile*)&registry.poolBlocks = block;
}

// The detach step holds the loader lock: a window of another thread is
// judged by its record and its procedure, never asked (its thread may be
// waiting for that lock, and cannot answer).
bool StillOurs(const subclassData& record)
{
    return AskCaptionQuery(record.window, 0) == QUERY_OURS;
}

}  // namespace

void HandRegistry(const RegistryHands& handed)
{
    hands = handed;
}

WNDPROC OurProcedure(bool child)
{
    return child ? hands.childWindowProc : hands.windowProc;
}

bool RunsOurProcedure(const subclassData& record)
{
    // Read in the flavour the procedure was installed with, so no thunk stands between.
    const bool narrow = record.setProc == (SetProcFunction)SetWindowLongPtrA;
    WNDPROC current = (WNDPROC)(narrow ? GetWindowLongPtrA(record.window, GWLP_WNDPROC)
                                       : GetWindowLongPtrW(record.window, GWLP_WNDPROC));
    return current != nullptr && (current == hands.windowProc || current == hands.childWindowProc);
}

bool StartRegistry(HANDLE heap)
{
    registry.processHeap = heap;
    if (heap == nullptr)
        return false;
    InitializeCriticalSection(&registry.registryLock);
    registry.registryLockReady = true;
    return true;
}

bool RegistryStarted()
{
    return registry.registryLockReady;
}

// Without the lock: the walk may send to windows of this thread, which nothing
// may do under it. It sends nothing to any other thread's window.
void RestoreEveryOriginalProc()
{
    if (!registry.registryLockReady)
        return;
    for (subclassData* record = registry.activeList; record; record = record->next) {
        HWND window = record->window;
        if (window == nullptr || !IsWindow(window) || record->setProc == nullptr)
            continue;
        const bool passingOn = record->state == RECORD_PASSING_ON;
        if (!passingOn && !StillOurs(*record))
            continue;
        Trace("Resetting the proc back for %x", window);
        RestoreOriginalProc(*record);
        // The module's own reference keeps it mapped while any window's
        // chain holds a procedure of ours, so only a count driven to zero by
        // others brings such a window here. Then the original is written
        // back even under another party's procedure: left in place, that
        // procedure would call into the unmapped module.
        if (record->state == RECORD_PASSING_ON)
            record->setProc(window, GWLP_WNDPROC, (LONG_PTR)record->originalProc);
        Trace("Going to repaint %x", window);
        NcPaintNow(window);  // another thread's frame only invalidated
    }
}

void ShutdownRegistry()
{
    if (!registry.registryLockReady)
        return;
    FreeRecordPool();
    DeleteCriticalSection(&registry.registryLock);
    registry.registryLockReady = false;
}

// Under registryLock.
static subclassData* LookUp(HWND window)
{
    if (subclassData* indexed = IndexedRecord(window))
        return indexed;
    InsertionPoint point = FindInsertionPoint(window);
    return point.stopped && point.stopped->window == window ? point.stopped : nullptr;
}

subclassData* FindSubclassData(HWND window)
{
    EnterCriticalSection(&registry.registryLock);
    subclassData* found = LookUp(window);
    LeaveCriticalSection(&registry.registryLock);
    return found;
}

void IndexLiveRecord(subclassData& record)
{
    EnterCriticalSection(&registry.registryLock);
    HWND window = record.window;
    if (window != nullptr && IsWindow(window) && RunsOurProcedure(record))
        LiveSlot(window) = LiveWindow{window, &record};
    LeaveCriticalSection(&registry.registryLock);
}

// IsWindow and the procedure read send nothing, so they may run under the lock.
subclassData* FindRecordUnderLock(HWND window, bool lastMessage, bool* exists)
{
    EnterCriticalSection(&registry.registryLock);
    subclassData* found = IndexedRecord(window);
    if (found) {
        *exists = true;
        if (lastMessage)
            ForgetLiveRecord(found);
    } else {
        *exists = IsWindow(window) != FALSE;
        if (*exists)
            found = LookUp(window);
        // Only a window whose current procedure is ours: its WM_NCDESTROY is
        // sure to pass through us.
        if (found && !lastMessage && RunsOurProcedure(*found))
            LiveSlot(window) = LiveWindow{window, found};
    }
    LeaveCriticalSection(&registry.registryLock);
    return found;
}

RecordSide* SideOf(const subclassData& record)
{
    const subclassData* wanted = &record;
    for (RecordPoolBlock* block = *(RecordPoolBlock* volatile*)&registry.poolBlocks; block;
         block = block->nextOlder) {
        if (wanted >= block->records && wanted < block->records + RECORDS_PER_BLOCK)
            return &reinterpret_cast<RecordPoolBlockWithSides*>(block)
                        ->sides[wanted - block->records];
    }
    return nullptr;
}

int SidesWhere(bool (*wanted)(const RecordSide& side), RecordSide** sides, int most)
{
    if (!registry.registryLockReady)
        return 0;
    int count = 0;
    EnterCriticalSection(&registry.registryLock);
    for (subclassData* record = registry.activeList; record && count < most; record = record->next)
        if (RecordSide* side = SideOf(*record))
            if (wanted(*side))
                sides[count++] = side;
    LeaveCriticalSection(&registry.registryLock);
    return count;
}

subclassData* FindOrAddSubclassData(HWND window)
{
    EnterCriticalSection(&registry.registryLock);
    InsertionPoint point = FindInsertionPoint(window);
    if (point.stopped && point.stopped->window == window) {
        LeaveCriticalSection(&registry.registryLock);
        return point.stopped;
    }
    SideLeftovers leftovers = {0, 0, nullptr};
    if (PurgeDeadRecords(&leftovers))
        point = FindInsertionPoint(window);
    if (registry.freeList == nullptr)
        GrowRecordPool();
    subclassData* record = registry.freeList;
    if (record == nullptr) {
        LeaveCriticalSection(&registry.registryLock);
        LetGo(leftovers);
        return nullptr;
    }
    registry.freeList = record->next;
    record->next = point.stopped;
    record->window = window;
    record->parent = nullptr;
    record->originalProc = nullptr;
    record->state = 1;
    record->hook = nullptr;
    if (point.before)
        point.before->next = record;
    else
        registry.activeList = record;
    LeaveCriticalSection(&registry.registryLock);
    LetGo(leftovers);
    return record;
}

void FreeRecordPool()
{
    // The index first: a lookup without the lock never reaches a freed block.
    for (LiveWindow& slot : registry.liveIndex)
        slot = LiveWindow{nullptr, nullptr};
    RecordPoolBlock* block = registry.poolBlocks;
    while (block) {
        RecordPoolBlock* older = block->nextOlder;
        HeapFree(registry.processHeap, 0, block);
        block = older;
    }
    registry.poolBlocks = nullptr;
    registry.activeList = nullptr;
    registry.freeList = nullptr;
}

void UnSubclass(HWND window, bool redraw)
{
    Trace("UnSubclassing %x", window);
    if (!StillSubclassed(window))
        return;
    Trace("Window exists and it is subclassed");
    subclassData* record = FindSubclassData(window);
    if (record == nullptr)
        return;
    Trace("Found subclass data.. setting the windowproc back");
    ReleaseRecord(*record, redraw);
}

QueryWay QueryWayFor(const QueryFacts& facts)
{
    if (facts.sameThread)
        return QUERY_SEND;
    if (!facts.installed || facts.passingOn)
        return QUERY_READ_NOT_OURS;
    if (facts.onTop)
        return QUERY_READ_OURS;
    return QUERY_SEND_BOUNDED;
}

// The facts are read under the lock: none of the reads sends.
static QueryFacts ReadQueryFacts(HWND window)
{
    QueryFacts facts = {};
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    facts.sameThread = thread == GetCurrentThreadId();
    if (facts.sameThread || thread == 0)  // a window that is gone runs nothing of ours
        return facts;
    EnterCriticalSection(&registry.registryLock);
    if (const subclassData* record = LookUp(window)) {
        facts.installed = record->originalProc != nullptr && record->setProc != nullptr;
        facts.passingOn = record->state == RECORD_PASSING_ON;
        facts.onTop = facts.installed && RunsOurProcedure(*record);
    }
    LeaveCriticalSection(&registry.registryLock);
    return facts;
}

CaptionQueryAnswer AskCaptionQuery(HWND window, UINT boundMs)
{
    DWORD_PTR answer = 0;
    switch (QueryWayFor(ReadQueryFacts(window))) {
    case QUERY_READ_OURS: return QUERY_OURS;
    case QUERY_READ_NOT_OURS: return QUERY_NOT_OURS;
    case QUERY_SEND:  // a call into the window's procedure, on this thread
        return SendMessageW(window, CaptionMessage(), CAPTION_QUERY, 0) != 0 ? QUERY_OURS
                                                                             : QUERY_NOT_OURS;
    case QUERY_SEND_BOUNDED: break;
    }
    // Ours below another party's procedure, never taken out of the chain: the
    // record's word stands unless the window says otherwise in time. SMTO_BLOCK:
    // no send to this thread, a host command among them, is let in meanwhile.
    if (boundMs == 0 ||
        !SendMessageTimeoutW(window, CaptionMessage(), CAPTION_QUERY, 0,
                             SMTO_BLOCK | SMTO_ABORTIFHUNG, boundMs, &answer))
        return IsWindow(window) ? QUERY_OURS : QUERY_NOT_OURS;
    return answer != 0 ? QUERY_OURS : QUERY_NOT_OURS;
}

bool StillSubclassed(HWND window)
{
    return AskCaptionQuery(window, CROSS_THREAD_QUERY_TIMEOUT_MS) == QUERY_OURS;
}

// Writing the original back under another party's procedure would drop
// that procedure from the chain, and when it later restores what it saved,
// ours would be back on the window.
static bool PutOriginalBack(subclassData& record)
{
    if (record.setProc == nullptr)
        return true;  // back already
    if (!RunsOurProcedure(record))
        return false;
    record.setProc(record.window, GWLP_WNDPROC, (LONG_PTR)record.originalProc);
    // Out of the window's chain: no question about it need go to the window.
    record.setProc = nullptr;
    ReleaseModuleHold();
    return true;
}

void RestoreOriginalProc(subclassData& record)
{
    if (record.parent == nullptr && hands.beforeRestore)
        hands.beforeRestore(record);  // its button's clients and overlay go first
    EnterCriticalSection(&registry.registryLock);
    ForgetLiveRecord(&record);
    LeaveCriticalSection(&registry.registryLock);
    if (!PutOriginalBack(record)) {
        Trace("Another procedure above ours on %x: ours passes on", record.window);
        record.state = RECORD_PASSING_ON;
    }
    if (record.parent == nullptr && hands.afterRestore)
        hands.afterRestore(record.window);
}

void PutBackIfOnTop(subclassData& record)
{
    if (PutOriginalBack(record))
        record.state = 1;
}

void ReleaseRecord(subclassData& record, bool redraw)
{
    record.state = 1;
    RestoreOriginalProc(record);
    if (redraw)
        RedrawWindow(record.window, nullptr, nullptr, RDW_INVALIDATE);
    else
        NcPaintNow(record.window);
}

BOOL CALLBACK UnSubclassChildCallback(HWND child, LPARAM)
{
    UnSubclass(child, true);
    return TRUE;
}

void UnSubclassChildrenOf(HWND parent)
{
    enum { BATCH = 64, MAX_PASSES = 8 };
    // Collected under the lock and released outside it: releasing sends
    // messages. A full batch means there may be more still ours.
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        HWND children[BATCH];
        int count = 0;
        EnterCriticalSection(&registry.registryLock);
        for (subclassData* record = registry.activeList; record && count < BATCH;
             record = record->next)
            if (record->parent == parent && record->setProc != nullptr &&
                IsChild(parent, record->window) && RunsOurProcedure(*record))
                children[count++] = record->window;
        LeaveCriticalSection(&registry.registryLock);
        for (int i = 0; i < count; ++i)
            UnSubclass(children[i], true);
        if (count < BATCH)
            return;
    }
}

bool AnyRecordHoldsHookOn(DWORD thread)
{
    bool held = false;
    EnterCriticalSection(&registry.registryLock);
    for (subclassData* record = registry.activeList; record && !held; record = record->next)
        held = record->hook != nullptr && record->parent == nullptr && IsWindow(record->window) &&
               GetWindowThreadProcessId(record->window, nullptr) == thread;
    LeaveCriticalSection(&registry.registryLock);
    return held;
}
