// Shows both faces of the button in the language this process was started in
// (Wine takes it from LC_ALL) and photographs them, one row of the gallery of
// every language.
//   faces <langid> <name> <png>
// Two windows side by side, "<name> (<langid>), start" and "... stop", each
// painted by the library's painter; the row is written to <png> (a Windows
// path). Exit code 0: the texts are that language's and every character of
// both labels has a glyph in the label font; 1: other texts; 2: a character
// drawn as the missing-glyph box; 3: bad arguments, no window or no picture;
// 4: no Marlett, so the system's caption buttons show letters beside ours.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "resource.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "core/lifecycle.h"
#include "core/process_state.h"
#include "subclass/registry.h"
#include "language_texts.h"
#include "png_writer.h"

enum {
    FACE_LEFT = 20, FACE_TOP = 20,
    FACE_WINDOW_WIDTH = 500,  // room for the longest label beside the title
    FACE_WINDOW_HEIGHT = 34,  // the caption and a sliver of client area
    FACE_WINDOW_GAP = 10,
};

static void Repaint(HWND window)
{
    CaptionGeometry geometry;
    if (ComputeCaptionGeometry(window, &geometry))
        DrawButton(window, geometry);
}

// Paints the button after everything that paints the caption, as the library's
// own procedure does for a decorated window.
static LRESULT CALLBACK FaceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT answer = DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_ACTIVATE:
    case WM_WINDOWPOSCHANGED:
    case WM_SETTEXT:
        Repaint(window);
        break;
    default:
        break;
    }
    return answer;
}

// Draws one character in the label font; true when it looks like the box that
// stands for a missing glyph.
static bool DrawsAsMissing(HDC dc, wchar_t character)
{
    enum { SIDE = 48 };
    static unsigned char box[SIDE * SIDE];
    static bool boxReady = false;
    unsigned char ink[SIDE * SIDE];
    for (int pass = boxReady ? 1 : 0; pass < 2; ++pass) {
        const wchar_t drawn = pass == 0 ? (wchar_t)0xFFFF : character;  // 0xFFFF: never a glyph
        RECT all = {0, 0, SIDE, SIDE};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        TextOutW(dc, 4, 4, &drawn, 1);
        unsigned char* out = pass == 0 ? box : ink;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                out[y * SIDE + x] = (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
    }
    boxReady = true;
    return memcmp(box, ink, sizeof(ink)) == 0;
}

static int CheckGlyphs(const wchar_t* label)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 48, 48);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HFONT font = CreateLabelFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    int missing = 0;
    for (const wchar_t* c = label; *c; ++c) {
        if (*c != L' ' && DrawsAsMissing(dc, *c)) {
            printf("U+%04X of the label has no glyph in the label font\n", (unsigned)*c);
            ++missing;
        }
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return missing;
}

static bool SymbolFontPresent()
{
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, 0, 0, 0,
                             0, L"Marlett");
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return wcscmp(face, L"Marlett") == 0;
}

static HWND ShowFace(const wchar_t* title, int x, int y, LONG state)
{
    HWND window = CreateWindowExW(0, L"VorlintFaces", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x,
                                  y, FACE_WINDOW_WIDTH, FACE_WINDOW_HEIGHT, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return nullptr;
    subclassData* record = FindOrAddSubclassData(window);
    if (record)
        record->state = state;
    Repaint(window);
    return window;
}

static void Pump(DWORD milliseconds)
{
    const DWORD begin = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    } while (GetTickCount() - begin < milliseconds);
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4)
        return 3;
    const LANGID langId = (LANGID)_wtoi(argv[1]);
    const LanguageTexts* expected = nullptr;
    for (const LanguageTexts& t : kLanguageTexts)
        if (t.langId == langId)
            expected = &t;
    if (!expected || !AttachStep(GetModuleHandleW(nullptr), GetProcessHeap))
        return 3;

    int result = 0;
    wchar_t start[TEXT_BUFFER_CHARS] = {}, stop[TEXT_BUFFER_CHARS] = {};
    LoadStringW(processState.module.moduleInstance, IDS_START_SHARING, start, TEXT_BUFFER_CHARS);
    LoadStringW(processState.module.moduleInstance, IDS_STOP_SHARING, stop, TEXT_BUFFER_CHARS);
    if (wcscmp(start, expected->strings[5]) != 0 || wcscmp(stop, expected->strings[4]) != 0) {
        printf("labels are not those of %u: is LC_ALL that language's?\n", (unsigned)langId);
        result = 1;
    } else if (CheckGlyphs(start) + CheckGlyphs(stop) > 0) {
        result = 2;
    } else if (!SymbolFontPresent()) {
        printf("Marlett resolves to another face\n");
        result = 4;
    }

    WNDCLASSW wc = {};
    wc.lpfnWndProc = FaceProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = L"VorlintFaces";
    RegisterClassW(&wc);
    wchar_t title[128];
    swprintf(title, 128, L"%ls (%u), start", argv[2], (unsigned)langId);
    HWND startWindow = ShowFace(title, FACE_LEFT, FACE_TOP, 0);
    swprintf(title, 128, L"%ls (%u), stop", argv[2], (unsigned)langId);
    HWND stopWindow = ShowFace(title, FACE_LEFT + FACE_WINDOW_WIDTH + FACE_WINDOW_GAP,
                               FACE_TOP, 1);
    Pump(700);  // both painted, the surfaces flushed to the screen
    const RECT row = {FACE_LEFT, FACE_TOP, FACE_LEFT + 2 * FACE_WINDOW_WIDTH + FACE_WINDOW_GAP,
                      FACE_TOP + FACE_WINDOW_HEIGHT};
    if (!startWindow || !stopWindow || !WriteScreenPng(argv[3], row))
        result = 3;
    if (startWindow)
        DestroyWindow(startWindow);
    if (stopWindow)
        DestroyWindow(stopWindow);
    fflush(stdout);
    return result;
}
