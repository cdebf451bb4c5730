// Shows both faces of the button in the language this process was started in
// (Wine takes it from LC_ALL) and photographs them, one row of the gallery of
// every language.
//   faces <langid> <name> <png>
// Two windows side by side, "<name> (<langid>), start" and "... stop", each
// painted by the library's painter; the row is written to <png> (a Windows
// path). Exit code 0: the texts are that language's, every character of both
// labels has a glyph in the label font and every text of the menu one in the
// menu font; 1: other texts; 2: a character drawn as the missing-glyph box;
// 3: bad arguments, no window or no picture; 4: no Marlett, so the system's
// caption buttons show letters beside ours.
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

enum { GLYPH_SIDE = 48 };

// Which pixels one character inks, drawn in the DC's font.
static void Ink(HDC dc, wchar_t character, unsigned char* out)
{
    RECT all = {0, 0, GLYPH_SIDE, GLYPH_SIDE};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    TextOutW(dc, 4, 4, &character, 1);
    for (int y = 0; y < GLYPH_SIDE; ++y)
        for (int x = 0; x < GLYPH_SIDE; ++x)
            out[y * GLYPH_SIDE + x] = (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
}

// Counts the characters of text that the font draws as the box that stands
// for a missing glyph (what it draws for 0xFFFF, never a glyph).
static int CheckGlyphs(const wchar_t* text, HFONT font, const char* what)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, GLYPH_SIDE, GLYPH_SIDE);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    static unsigned char box[GLYPH_SIDE * GLYPH_SIDE], ink[GLYPH_SIDE * GLYPH_SIDE];
    Ink(dc, (wchar_t)0xFFFF, box);
    int missing = 0;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c == L' ')
            continue;
        Ink(dc, *c, ink);
        if (memcmp(box, ink, sizeof(ink)) == 0) {
            printf("U+%04X of the %s has no glyph in its font\n", (unsigned)*c, what);
            ++missing;
        }
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return missing;
}

// The labels in the label font, the menu's texts in the system's menu font.
static int MissingGlyphs(const LanguageTexts& texts, const wchar_t* start, const wchar_t* stop)
{
    HFONT label = CreateLabelFont();
    int missing = CheckGlyphs(start, label, "label") + CheckGlyphs(stop, label, "label");
    DeleteObject(label);
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT menu = CreateFontIndirectW(&metrics.lfMenuFont);
    for (const wchar_t* text : texts.menu)
        missing += CheckGlyphs(text, menu, "menu");
    for (int i = 0; i < 4; ++i)  // the entries' run-time texts
        missing += CheckGlyphs(texts.strings[i], menu, "menu");
    DeleteObject(menu);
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
    } else if (MissingGlyphs(*expected, start, stop) > 0) {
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
