// How many GDI objects this process holds. Wine's GetGuiResources answers 0
// for every process; its handle table then tells what is held by what it has
// left: brushes are made until it is full and deleted again. Up to a constant
// under Wine, so only differences count. Another thread of the process must
// not be creating objects meanwhile.
#pragma once
#include <windows.h>

enum { GDI_TABLE_BOUND = 0x10000 };

inline LONG GdiObjectsHeld()
{
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported != 0)
        return (LONG)reported;
    static HBRUSH made[GDI_TABLE_BOUND];
    int n = 0;
    while (n < GDI_TABLE_BOUND && (made[n] = CreateSolidBrush(RGB(n & 0xFF, 1, 2))) != nullptr)
        ++n;
    for (int i = 0; i < n; ++i)
        DeleteObject(made[i]);
    return GDI_TABLE_BOUND - n;
}
