// The module's reference on itself, taken at the first hold and dropped by a
// thread of its own once nothing of ours can run.
#include "core/module_hold.h"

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

static bool Idle()
{
    return module.holds == 0 && module.calls == 0;
}

// Its own reference keeps the module mapped while it sleeps and decides; the
// last call is FreeLibraryAndExitThread, which returns nowhere. It drops only
// after a whole settling time in which no call of ours ended: a call that
// ended just before a look may still be in its last instructions.
static DWORD WINAPI DropWhenSettled(LPVOID parameter)
{
    HMODULE self = (HMODULE)parameter;
    bool drop = false;
    LONG seen = module.quietEnds;
    for (;;) {
        Sleep(MODULE_SETTLE_MS);
        EnterCriticalSection(&module.holdLock);
        const bool over = !module.selfHeld || module.unloading || module.holds != 0;
        const bool settled = !over && module.calls == 0 && module.quietEnds == seen;
        if (settled) {
            module.selfHeld = false;
            drop = true;
        }
        if (over || settled)
            InterlockedExchange(&module.dropPending, 0);
        seen = module.quietEnds;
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

static void DropWhenIdle()
{
    if (!module.holdLockReady || module.unloading || !module.selfHeld || !Idle())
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
    InterlockedDecrement(&module.holds);
    DropWhenIdle();
}

OurCall::OurCall()
{
    InterlockedIncrement(&module.calls);
}

OurCall::~OurCall()
{
    if (InterlockedDecrement(&module.calls) == 0 && module.holds == 0) {
        InterlockedIncrement(&module.quietEnds);
        if (module.selfHeld)
            DropWhenIdle();
    }
}
