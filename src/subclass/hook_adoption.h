// What becomes of the hook handle that a decorate command brought, decided
// apart from the Win32 calls that carry it out.
#pragma once

// The handle itself.
enum HookFate {
    HOOK_LEFT,        // none came, or it is the thread's own hook already
    HOOK_PER_WINDOW,  // no slot for the thread: kept for the window as it came
    HOOK_THREADS,     // becomes the thread's hook
    HOOK_REMOVED,     // removed at once: a second hook of ours, or one that nothing holds
    HOOK_KEPT_ASIDE,  // not proven live: removed with the thread's hook
};

struct HookFacts {
    bool threadSlot;     // the thread has a slot of this process
    bool usable;         // neither null nor -1
    bool threadsOwn;     // it is the thread's hook
    bool threadHasHook;  // the thread keeps a hook already
    bool decorated;      // the window runs our procedure now
    bool echoed;         // a second hook of ours handed the same call on to us
};

struct HookAdoption {
    HookFate fate;
    // The window's record holds the thread's hook (or, without a slot, the one
    // that came); otherwise the thread's hooks go unless a window holds them.
    bool recordHolds;
};

HookAdoption AdoptionOf(const HookFacts& facts);
