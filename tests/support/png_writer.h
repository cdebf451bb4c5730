// Writes a screen area as a PNG file (stored deflate blocks: no compressor needed).
#pragma once
#include <windows.h>

#include <stdio.h>
#include <string>
#include <vector>

namespace png_detail {
// Bitwise CRC-32, low bit first. The subtraction turns the low bit into a mask of all ones or
// zeros, so the polynomial is applied only when that bit is set. The result lacks the final
// inversion, which Chunk applies.
inline unsigned long Crc(const unsigned char* data, size_t n, unsigned long crc = 0xFFFFFFFFul)
{
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
    }
    return crc;
}
// Appends the high byte first, as PNG wants: 0x01020304 becomes 01 02 03 04.
inline void Be32(std::vector<unsigned char>& out, unsigned long v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back((unsigned char)(v >> s));
}
// The length counts the data alone, but the CRC covers type and data, so both are joined in body
// first. type needs at least four characters.
inline void Chunk(std::vector<unsigned char>& out, const char* type,
                  const std::vector<unsigned char>& data)
{
    Be32(out, (unsigned long)data.size());
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Be32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFul);
}
}  // namespace png_detail

// Captures the screen rectangle and writes it to path (a Windows path).
inline bool WriteScreenPng(const std::wstring& path, RECT area)
{
    using namespace png_detail;
    const int w = area.right - area.left, h = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run top down, the order in which PNG stores them.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    // GDI may batch the copy; it must be finished before bits is read directly.
    GdiFlush();
    std::vector<unsigned char> raw;
    for (int y = 0; y < h; ++y) {
        // Each PNG row starts with a filter byte; 0 means unfiltered.
        raw.push_back(0);
        const unsigned char* row = (const unsigned char*)bits + (size_t)y * w * 4;
        for (int x = 0; x < w; ++x) {
            // The DIB holds blue, green, red and an unused byte; PNG takes red first.
            raw.push_back(row[x * 4 + 2]);
            raw.push_back(row[x * 4 + 1]);
            raw.push_back(row[x * 4 + 0]);
        }
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    std::vector<unsigned char> z = {0x78, 0x01};
    // Adler-32 over the uncompressed rows; a starts at 1, so a single zero byte gives a = 1, b = 1
    // and the sum 0x00010001.
    unsigned long a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes, behind a last-block flag, its length and the
    // length's complement, low bytes first. 70000 bytes become a block of 65535 with flag 0 and
    // one of 4465 with flag 1. Empty input still gets one final block.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(n & 0xFF);
        z.push_back(n >> 8);
        z.push_back(~n & 0xFF);
        z.push_back((~n >> 8) & 0xFF);
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
        if (n == 0)
            break;
    }
    Be32(z, (b << 16) | a);
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<unsigned char> header;
    Be32(header, w);
    Be32(header, h);
    // Eight bits per channel, colour type 2 (RGB), then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose stands first so that the file is closed even after a short write; its own failure
    // counts too.
    return fclose(file) == 0 && ok;
}
