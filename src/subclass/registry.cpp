#include "subclass/registry.h"

#include "vorlinthook.h"
#include "core/paint_now.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "core/trace.h"

namespace {

struct InsertionPoint {
    subclassData* before;   // null at the head
    subclassData* stopped;  // null at the end
};

// The list is sorted descending, so the walk stops at the first handle that
// is not greater than the wanted one.
InsertionPoint Walk(HWND window)
{
    InsertionPoint point = {nullptr, processState.activeList};
    const UINT_PTR key = (UINT_PTR)window;
    while (point.stopped && (UINT_PTR)point.stopped->window > key) {
        point.before = point.stopped;
        point.stopped = point.stopped->next;
    }
    return point;
}

}  // namespace

subclassData* FindSubclassData(HWND window)
{
    EnterCriticalSection(&processState.registryLock);
    InsertionPoint point = Walk(window);
    subclassData* found =
        point.stopped && point.stopped->window == window ? point.stopped : nullptr;
    LeaveCriticalSection(&processState.registryLock);
    return found;
}

subclassData* FindOrAddSubclassData(HWND window)
{
    EnterCriticalSection(&processState.registryLock);
    InsertionPoint point = Walk(window);
    if (point.stopped && point.stopped->window == window) {
        LeaveCriticalSection(&processState.registryLock);
        return point.stopped;
    }
    if (PurgeDeadRecords())
        point = Walk(window);
    if (processState.freeList == nullptr)
        GrowRecordPool();
    subclassData* record = processState.freeList;
    if (record == nullptr) {
        LeaveCriticalSection(&processState.registryLock);
        return nullptr;
    }
    processState.freeList = record->next;
    record->next = point.stopped;
    record->window = window;
    record->parent = nullptr;
    record->originalProc = nullptr;
    record->state = 1;
    record->hook = nullptr;
    if (point.before)
        point.before->next = record;
    else
        processState.activeList = record;
    LeaveCriticalSection(&processState.registryLock);
    return record;
}

bool PurgeDeadRecords()
{
    bool removed = false;
    subclassData* kept = nullptr;
    subclassData* record = processState.activeList;
    while (record) {
        subclassData* following = record->next;
        if (!IsWindow(record->window)) {
            if (kept)
                kept->next = following;
            else
                processState.activeList = following;
            record->next = processState.freeList;
            processState.freeList = record;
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
    void* memory = HeapAlloc(processState.processHeap, 0, sizeof(RecordPoolBlock));
    if (memory == nullptr)
        return;
    RecordPoolBlock* block = static_cast<RecordPoolBlock*>(memory);
    block->nextOlder = processState.poolBlocks;
    processState.poolBlocks = block;
    for (int i = 0; i < RECORDS_PER_BLOCK; ++i) {
        block->records[i].next = processState.freeList;
        processState.freeList = &block->records[i];
    }
}

void FreeRecordPool()
{
    RecordPoolBlock* block = processState.poolBlocks;
    while (block) {
        RecordPoolBlock* older = block->nextOlder;
        HeapFree(processState.processHeap, 0, block);
        block = older;
    }
    processState.poolBlocks = nullptr;
    processState.activeList = nullptr;
    processState.freeList = nullptr;
}

void UnSubclass(HWND window, bool redraw)
{
    Trace("UnSubclassing %x", window);
    if (SendMessageW(window, sharedSettings.captionMessage, CAPTION_QUERY, 0) == 0)
        return;
    Trace("Window exists and it is subclassed");
    subclassData* record = FindSubclassData(window);
    if (record == nullptr)
        return;
    Trace("Found subclass data.. setting the windowproc back");
    ReleaseRecord(*record, redraw);
}

void RestoreOriginalProc(const subclassData& record)
{
    record.setProc(record.window, GWL_WNDPROC, (LONG)record.originalProc);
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
