// A lock for a few loads and stores at most, never held across a read of the
// system or a paint longer than a blit: a spin is enough.
#pragma once
#include <windows.h>

inline void TakeSpinLock(volatile LONG* inUse)
{
    while (InterlockedCompareExchange(inUse, 1, 0) != 0)
        Sleep(0);
}

inline void GiveBackSpinLock(volatile LONG* inUse)
{
    InterlockedExchange(inUse, 0);
}
