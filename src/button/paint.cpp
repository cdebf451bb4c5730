#include "button/paint.h"

#include "resource.h"
#include "core/process_state.h"
#include "core/trace.h"
#include "locale/language_code.h"
#include "subclass/registry.h"

static const int bitmapIds[BUTTON_BITMAP_COUNT] = {
    IDB_START_FILL, IDB_STOP_FILL, IDB_START_LEFT,
    IDB_STOP_LEFT, IDB_START_ARROW, IDB_STOP_ARROW,
};

LabelFont SelectLabelFontFor(const char* code)
{
    static const char* const eastAsian[] = {"ko", "ja", "zh", "zh-CN", "zh-TW"};
    if (code) {
        for (const char* candidate : eastAsian) {
            // Exact and case-sensitive; lstrcmpA would compare by locale.
            const char* a = code;
            const char* b = candidate;
            while (*a && *a == *b) { ++a; ++b; }
            if (*a == 0 && *b == 0)
                return LabelFont{L"_sans", -11};
        }
    }
    return LabelFont{L"Verdana", -9};
}

LabelFont SelectLabelFont()
{
    return SelectLabelFontFor(GetUILanguageCode());
}

HFONT CreateLabelFont()
{
    LabelFont font = SelectLabelFont();
    return CreateFontW(font.height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       FIXED_PITCH | FF_DONTCARE, font.face);
}

static void TraceLoadFailure()
{
    DWORD error = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, error,
                   0x400, (LPWSTR)&text, 0, nullptr);
    char narrow[256] = {};  // the trace sink takes narrow text
    if (text)
        WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow) - 1, nullptr, nullptr);
    Trace(" loadImage failed with error %d: %s", error, narrow);
    if (text)
        LocalFree(text);
}

// Loads all six bitmaps and measures the longer label for buttonWidth.
static void FillBitmapCache(HDC windowDc)
{
    for (int slot = 0; slot < BUTTON_BITMAP_COUNT; ++slot) {
        if (processState.button.buttonBitmaps[slot])
            DeleteObject(processState.button.buttonBitmaps[slot]);
        processState.button.buttonBitmaps[slot] = (HBITMAP)LoadImageW(
            processState.module.moduleInstance, MAKEINTRESOURCEW(bitmapIds[slot]), IMAGE_BITMAP, 0, 0,
            LR_DEFAULTCOLOR);
    }
    Trace("BITMAPS were NULL");
    if (processState.button.buttonBitmaps[SLOT_START_FILL] == nullptr)
        TraceLoadFailure();

    wchar_t startLabel[TEXT_BUFFER_CHARS] = {};
    wchar_t stopLabel[TEXT_BUFFER_CHARS] = {};
    LoadStringW(processState.module.moduleInstance, IDS_START_SHARING, startLabel, TEXT_BUFFER_CHARS);
    LoadStringW(processState.module.moduleInstance, IDS_STOP_SHARING, stopLabel, TEXT_BUFFER_CHARS);

    HFONT font = CreateLabelFont();
    HGDIOBJ previousFont = SelectObject(windowDc, font);
    const wchar_t* measured = lstrlenW(startLabel) > lstrlenW(stopLabel) ? startLabel : stopLabel;
    SIZE extent;
    if (GetTextExtentPointW(windowDc, measured, lstrlenW(measured), &extent))
        processState.button.buttonWidth = extent.cx + 24;
    SelectObject(windowDc, previousFont);
    if (font)
        DeleteObject(font);
}

static bool CacheComplete()
{
    for (HBITMAP bitmap : processState.button.buttonBitmaps)
        if (bitmap == nullptr)
            return false;
    return true;
}

static SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    SIZE size = {info.bmWidth, info.bmHeight};
    return size;
}

void DrawButton(HWND window, const CaptionGeometry& g)
{
    Trace("DrawButton for %x", window);
    wchar_t label[TEXT_BUFFER_CHARS] = {};
    HDC windowDc = GetWindowDC(window);
    if (windowDc == nullptr)
        return;
    HDC memoryDc = CreateCompatibleDC(windowDc);
    if (memoryDc == nullptr) {
        ReleaseDC(window, windowDc);
        return;
    }
    if (!CacheComplete())
        FillBitmapCache(windowDc);

    subclassData* record = FindSubclassData(window);
    const bool shared = record && record->state == 1;
    HBITMAP fill = processState.button.buttonBitmaps[shared ? SLOT_STOP_FILL : SLOT_START_FILL];
    HBITMAP leftCap = processState.button.buttonBitmaps[shared ? SLOT_STOP_LEFT : SLOT_START_LEFT];
    HBITMAP arrow = processState.button.buttonBitmaps[shared ? SLOT_STOP_ARROW : SLOT_START_ARROW];
    if (record == nullptr || !fill || !leftCap || !arrow) {
        Trace("ICONS ARE NULL");
        DeleteDC(memoryDc);
        ReleaseDC(window, windowDc);
        return;
    }
    LoadStringW(processState.module.moduleInstance, shared ? IDS_STOP_SHARING : IDS_START_SHARING,
                label, TEXT_BUFFER_CHARS);

    const ButtonLayout layout = CurrentButtonLayout();
    const LONG x = ButtonPosX(g, layout);
    const LONG y = ButtonPosY(g, layout);
    const LONG d = (g.captionHeight - layout.height) / 2;

    HGDIOBJ previousBitmap = SelectObject(memoryDc, fill);
    SIZE size = BitmapSize(fill);
    StretchBlt(windowDc, x, y, layout.width, layout.height, memoryDc, 0, 0, size.cx, size.cy,
               SRCCOPY);

    SelectObject(memoryDc, leftCap);
    size = BitmapSize(leftCap);
    BitBlt(windowDc, x, y, size.cx, size.cy, memoryDc, 0, 0, SRCCOPY);

    SelectObject(memoryDc, arrow);
    size = BitmapSize(arrow);
    const LONG arrowLeft = g.captionRect.left + g.captionWidth - layout.margin - size.cx;
    BitBlt(windowDc, arrowLeft, y, size.cx, size.cy, memoryDc, 0, 0, SRCCOPY);

    RECT labelRect = {x + 4, y - 1, arrowLeft, g.captionRect.bottom - d - 1};
    SetTextColor(windowDc, RGB(255, 255, 255));
    HFONT font = CreateLabelFont();
    HGDIOBJ previousFont = SelectObject(windowDc, font);
    SetBkMode(windowDc, TRANSPARENT);
    DrawTextW(windowDc, label, lstrlenW(label), &labelRect,
              DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    SetBkMode(windowDc, OPAQUE);
    SelectObject(windowDc, previousFont);
    if (font)
        DeleteObject(font);
    SelectObject(memoryDc, previousBitmap);

    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
}

void DeleteButtonBitmaps()
{
    for (HBITMAP& bitmap : processState.button.buttonBitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
}
