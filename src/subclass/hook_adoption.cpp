// AdoptionOf: the fate of a decorate command's hook handle, from facts alone.
#include "subclass/hook_adoption.h"

static HookFate FateOf(const HookFacts& f)
{
    if (!f.threadSlot)
        return HOOK_PER_WINDOW;
    if (!f.usable || f.threadsOwn)
        return HOOK_LEFT;
    if (!f.threadHasHook && f.decorated)
        return HOOK_THREADS;
    // A refused window's own, or one proven to be a second hook on the thread.
    if (f.echoed || !f.threadHasHook)
        return HOOK_REMOVED;
    return HOOK_KEPT_ASIDE;
}

HookAdoption AdoptionOf(const HookFacts& f)
{
    const HookFate fate = FateOf(f);
    if (fate == HOOK_PER_WINDOW)
        return HookAdoption{fate, f.decorated};
    const bool threadKeepsHook = fate == HOOK_THREADS || f.threadHasHook;
    return HookAdoption{fate, f.decorated && threadKeepsHook};
}
