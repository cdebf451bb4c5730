// The module's reference on itself: while code of ours can still run in the
// process, the module stays mapped, whatever reference the platform drops.
//
// Windows unloads a hook's module once the last hook is gone, at a message a
// thread retrieves, which may be inside a modal loop entered through one of
// our procedures, while another thread is inside one, or while a window still
// runs one under another party's procedure. So the module holds a reference
// on itself from the first procedure or overlay of ours installed until the
// last is gone and no call of ours is on any stack; a thread of the module's
// own then drops it, from a frame that ends in FreeLibraryAndExitThread, once
// every other thread has been seen with its next instruction outside the
// module's image: the thread that ended the last call still runs its return
// in our code, however long it is held off (a starved thread, a debugger, a
// hard page fault), and no time would say when it is done.
// What it costs a host: while a window runs a procedure of ours (also as a
// pass-through below another party's), the module stays mapped in that
// process, and its file cannot be replaced until the window ends or the
// application exits; a versioned file name lets a new version load beside it.
#pragma once
#include <windows.h>
#include <winternl.h>

#include <stddef.h>

#include "core/process_state.h"

// Time before a dropping thread's first look at where the threads are, and
// the longest between two looks (each wait twice the last).
enum { MODULE_LOOK_AGAIN_MS = 20, MODULE_LOOK_LONGEST_MS = 320 };

// What a look at every other thread of the process found: how many had
// their next instruction inside the module's image, and how many could not
// be looked at (a thread that ended meanwhile is neither).
struct ThreadLook {
    int inside;
    int unseen;
};

// The drop's decision after a look: no call of ours counted, no last call
// that ended while the threads were looked at (endsBefore and endsAfter, the
// count of such ends, read around the look), every thread seen outside.
bool SettledAfterLook(LONG calls, LONG endsBefore, LONG endsAfter, ThreadLook look);

void StartModuleHold();
void EndModuleHold();  // the detach step: nothing is taken or dropped any more

// One more or one fewer thing that can call into us: a window procedure of
// ours installed in a window's chain, or an overlay.
void HoldModule();
void ReleaseModuleHold();

// Around the body of every entry point the system calls: window procedures
// and hook procedures. Inline, as every message pays it.
struct OurCall {
    OurCall();
    ~OurCall();
    OurCall(const OurCall&) = delete;
    OurCall& operator=(const OurCall&) = delete;

private:
    ThreadCalls* counted_;  // the thread's own count, or null: the shared one
};

// The thread's value in one of the block's own slots, read as TlsGetValue
// reads it, with no call and without the last error that TlsGetValue
// clears: a message passed through leaves the application's last error as
// it was. The load is the segment's own, which the compiler's bounds checks
// take no view of.
inline ThreadCalls* ValueInThreadBlock(DWORD slot)
{
    static_assert(offsetof(TEB, TlsSlots) == (sizeof(void*) == 8 ? 0x1480 : 0xE10),
                  "the thread block's slots where the system keeps them");
    ThreadCalls* value;
#ifdef _WIN64
    __asm__ volatile("movq %%gs:%c1(,%2,8), %0"
                     : "=r"(value)
                     : "i"(offsetof(TEB, TlsSlots)), "r"((ULONG_PTR)slot));
#else
    __asm__ volatile("movl %%fs:%c1(,%2,4), %0"
                     : "=r"(value)
                     : "i"(offsetof(TEB, TlsSlots)), "r"((ULONG_PTR)slot));
#endif
    return value;
}

// The steps of a call that are not every call's (module_hold.cpp): a
// thread's first call, which makes its count; a call counted in the shared
// word; and the end of a thread's outermost call with nothing of ours
// installed, which wakes the dropping thread.
ThreadCalls* OwnCalls();
void SharedCallEnds();
void QuietCallEnds();

inline OurCall::OurCall()
{
    const DWORD slot = processState.module.callsSlot;
    ThreadCalls* own = slot < TLS_MINIMUM_AVAILABLE ? ValueInThreadBlock(slot) : nullptr;
    counted_ = own ? own : OwnCalls();
    if (counted_)
        counted_->calls = counted_->calls + 1;
    else
        InterlockedIncrement(&processState.module.calls);
}

// After the fall this thread runs only its return, and that is what the
// dropping thread waits to see it out of.
inline OurCall::~OurCall()
{
    if (counted_ == nullptr) {
        SharedCallEnds();
        return;
    }
    const LONG calls = counted_->calls;
    if (calls == 1 && processState.module.holds == 0)
        QuietCallEnds();
    counted_->calls = calls - 1;
}

// Calls of ours on the stacks of every thread of the process.
LONG CallsOnStacks();
