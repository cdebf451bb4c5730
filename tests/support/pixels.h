// Pixels read back from a DC, for the tests that compare what was painted.
#pragma once
#include <windows.h>

#include <vector>

// Pixels of a rectangle of a DC, as 0xRRGGBB, row by row.
inline std::vector<unsigned> Capture(HDC dc, const RECT& r)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, w, h, dc, r.left, r.top, SRCCOPY);
    GdiFlush();
    std::vector<unsigned> pixels((const unsigned*)bits, (const unsigned*)bits + w * h);
    for (unsigned& p : pixels)
        p &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    return pixels;
}
