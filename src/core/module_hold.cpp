// The module's reference on itself, taken at the first hold and dropped by a
// thread of its own once nothing of ours can run.
#include "core/module_hold.h"

#include <tlhelp32.h>

#include "core/process_state.h"
#include "core/trace.h"

static ModuleState& module = processState.module;

// The module that holds this code: the DLL, or a test program linked with it.
static HMODULE TakeReference()
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCWSTR)&TakeReference,
                            &self))
        return nullptr;
    return self;
}

bool SettledAfterLook(LONG calls, LONG endsBefore, LONG endsAfter, ThreadLook look)
{
    return calls == 0 && endsBefore == endsAfter && look.inside == 0 && look.unseen == 0;
}

static ULONG_PTR ImageSize(HMODULE self)
{
    const BYTE* base = (const BYTE*)self;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    return nt->OptionalHeader.SizeOfImage;
}

static ULONG_PTR NextInstruction(const CONTEXT& context)
{
#ifdef _WIN64
    return (ULONG_PTR)context.Rip;
#else
    return (ULONG_PTR)context.Eip;
#endif
}

// Where a thread's next instruction was seen.
enum ThreadPlace { PLACE_OUTSIDE, PLACE_INSIDE, PLACE_UNSEEN };

// The thread stopped for as long as its context is read, and nothing else:
// whatever lock it holds, this takes none.
static ThreadPlace PlaceOf(DWORD threadId, ULONG_PTR base, ULONG_PTR size)
{
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT |
                                   THREAD_QUERY_LIMITED_INFORMATION,
                               FALSE, threadId);
    if (thread == nullptr)
        return PLACE_OUTSIDE;  // ended since the snapshot
    ThreadPlace place = PLACE_UNSEEN;
    if (SuspendThread(thread) != (DWORD)-1) {
        alignas(16) CONTEXT context = {};
        context.ContextFlags = CONTEXT_CONTROL;
        if (GetThreadContext(thread, &context))
            place = NextInstruction(context) - base < size ? PLACE_INSIDE : PLACE_OUTSIDE;
        ResumeThread(thread);
    }
    DWORD code = 0;
    if (place == PLACE_UNSEEN && GetExitCodeThread(thread, &code) && code != STILL_ACTIVE)
        place = PLACE_OUTSIDE;
    CloseHandle(thread);
    return place;
}

// Every thread of the process but this one.
static ThreadLook LookAtThreads(HMODULE self)
{
    ThreadLook look = {0, 0};
    const ULONG_PTR base = (ULONG_PTR)self, size = ImageSize(self);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        look.unseen = 1;
        return look;
    }
    const DWORD process = GetCurrentProcessId(), me = GetCurrentThreadId();
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process || entry.th32ThreadID == me)
            continue;
        switch (PlaceOf(entry.th32ThreadID, base, size)) {
        case PLACE_INSIDE: ++look.inside; break;
        case PLACE_UNSEEN: ++look.unseen; break;
        case PLACE_OUTSIDE: break;
        }
    }
    CloseHandle(snapshot);
    return look;
}

// Every count: the threads' own and the shared one.
LONG CallsOnStacks()
{
    LONG calls = module.calls;
    for (const ThreadCalls* counted = module.threadCalls; counted; counted = counted->next)
        calls += counted->calls;
    return calls;
}

static bool Over()
{
    return !module.selfHeld || module.unloading || module.holds != 0;
}

// Its own reference keeps the module mapped while it looks and decides; the
// last call is FreeLibraryAndExitThread, which returns nowhere. It drops
// once no call of ours is counted and every other thread has been seen
// outside the module's image with no last call ended meanwhile: the thread
// that ended the last call runs nothing of ours after its return.
static DWORD WINAPI DropWhenSettled(LPVOID parameter)
{
    HMODULE self = (HMODULE)parameter;
    bool drop = false;
    const DWORD longest = MODULE_LOOK_LONGEST_MS;
    for (DWORD wait = MODULE_LOOK_AGAIN_MS;; wait = wait < longest ? 2 * wait : longest) {
        Sleep(wait);
        bool settled = false;
        const LONG endsBefore = module.quietEnds;
        const bool quiet = CallsOnStacks() == 0 && !Over();
        const ThreadLook look = quiet ? LookAtThreads(self) : ThreadLook{0, 0};
        EnterCriticalSection(&module.holdLock);
        const bool over = Over();
        if (quiet && !over)
            settled = SettledAfterLook(CallsOnStacks(), endsBefore, module.quietEnds, look);
        if (settled) {
            module.selfHeld = false;
            drop = true;
        }
        if (over || settled)
            InterlockedExchange(&module.dropPending, 0);
        LeaveCriticalSection(&module.holdLock);
        if (over || settled)
            break;
    }
    if (drop) {
        Trace("Dropping the module's own reference");
        FreeLibrary(self);  // the thread's reference still maps it
    }
    FreeLibraryAndExitThread(self, 0);
    return 0;
}

// A dropping thread, unless one is on its way; it waits for the last call
// to end, so it may be started from inside that call.
static void StartDropper()
{
    if (!module.holdLockReady || module.unloading || !module.selfHeld)
        return;
    if (InterlockedExchange(&module.dropPending, 1) != 0)
        return;
    HMODULE self = TakeReference();
    HANDLE thread = self ? CreateThread(nullptr, 0, DropWhenSettled, self, 0, nullptr) : nullptr;
    if (thread == nullptr) {
        // Kept: the module stays mapped rather than go under a caller.
        if (self)
            FreeLibrary(self);
        InterlockedExchange(&module.dropPending, 0);
        return;
    }
    CloseHandle(thread);
}

void StartModuleHold()
{
    InitializeCriticalSection(&module.holdLock);
    module.holdLockReady = true;
    module.callsSlot = TlsAlloc();
}

// From the thread's block where the slot is one of the block's own, else
// through TlsGetValue with the last error kept.
static ThreadCalls* SlotValue(DWORD slot)
{
    if (slot < TLS_MINIMUM_AVAILABLE)
        return ValueInThreadBlock(slot);
    const DWORD error = GetLastError();
    ThreadCalls* value = (ThreadCalls*)TlsGetValue(slot);
    SetLastError(error);
    return value;
}

// The thread's own count, made at its first call (the one interlocked step a
// thread takes for it); null where there is no slot or no memory, and such a
// thread counts in the shared word.
ThreadCalls* OwnCalls()
{
    const DWORD slot = module.callsSlot;
    if (slot == TLS_OUT_OF_INDEXES)
        return nullptr;
    if (ThreadCalls* own = SlotValue(slot))
        return own;
    const DWORD error = GetLastError();
    ThreadCalls* own = (ThreadCalls*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ThreadCalls));
    if (own != nullptr && TlsSetValue(slot, own)) {
        ThreadCalls* head;
        do {
            head = module.threadCalls;
            own->next = head;
        } while (InterlockedCompareExchangePointer((PVOID volatile*)&module.threadCalls, own,
                                                   head) != head);
    } else if (own != nullptr) {
        HeapFree(GetProcessHeap(), 0, own);
        own = nullptr;
    }
    SetLastError(error);
    return own;
}

void EndModuleHold()
{
    if (!module.holdLockReady) {
        module.unloading = true;
        return;
    }
    // Under the lock, so that no thread is inside it when it goes.
    EnterCriticalSection(&module.holdLock);
    module.unloading = true;
    LeaveCriticalSection(&module.holdLock);
    DeleteCriticalSection(&module.holdLock);
    module.holdLockReady = false;
    // Nothing of ours runs any more: the threads' counts go with the slot.
    if (module.callsSlot != TLS_OUT_OF_INDEXES)
        TlsFree(module.callsSlot);
    module.callsSlot = TLS_OUT_OF_INDEXES;
    ThreadCalls* counted = module.threadCalls;
    module.threadCalls = nullptr;
    while (counted) {
        ThreadCalls* next = counted->next;
        HeapFree(GetProcessHeap(), 0, counted);
        counted = next;
    }
}

void HoldModule()
{
    if (!module.holdLockReady || module.unloading)
        return;
    // The reference is taken outside the lock: taking it may wait for the
    // loader, whose holder may be waiting for this lock.
    HMODULE taken = module.selfHeld ? nullptr : TakeReference();
    EnterCriticalSection(&module.holdLock);
    InterlockedIncrement(&module.holds);
    if (!module.selfHeld && taken != nullptr) {
        module.selfHeld = true;
        taken = nullptr;
    }
    LeaveCriticalSection(&module.holdLock);
    if (taken != nullptr)
        FreeLibrary(taken);  // another thread took it first
}

void ReleaseModuleHold()
{
    if (!module.holdLockReady || module.unloading)
        return;
    if (InterlockedDecrement(&module.holds) == 0)
        StartDropper();
}

// A thread's own count is written by that thread alone: no interlocked step
// for a call. The dropping thread reads every count around its look at the
// threads, and a thread it stopped to look at has its count written through.
//
// A thread's outermost call that ends with nothing of ours installed wakes
// the dropping thread before its count falls. Any such end counts, so a drop
// whose look overlapped one is looked at again.
void QuietCallEnds()
{
    InterlockedIncrement(&module.quietEnds);
    if (module.selfHeld)
        StartDropper();
}

void SharedCallEnds()
{
    for (;;) {
        const LONG calls = module.calls;
        if (calls == 1 && module.holds == 0)
            QuietCallEnds();
        if (InterlockedCompareExchange(&module.calls, calls - 1, calls) == calls)
            return;
    }
}
