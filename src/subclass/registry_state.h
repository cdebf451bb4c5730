// The SubclassRegistry's per-process state; registryLock guards the three
// lists and the index. Part of ProcessState (core/process_state.h).
#pragma once
#include <windows.h>
#include "subclass/subclass_data.h"

struct RegistryState {
    HANDLE processHeap = nullptr;          // where the pool blocks come from
    subclassData* activeList = nullptr;    // records in use, largest handle first
    subclassData* freeList = nullptr;      // records to hand out, from the front
    RecordPoolBlock* poolBlocks = nullptr; // newest first
    LiveWindow liveIndex[LIVE_INDEX_SLOTS] = {};  // beside activeList, which stays the truth
    CRITICAL_SECTION registryLock = {};    // initialised by StartRegistry
    bool registryLockReady = false;        // a failed attach never initialised the lock
};
