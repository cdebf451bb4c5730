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
    const wchar_t* measured = LongerLabel(startLabel, stopLabel);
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

ButtonFace ChooseButtonFace(LONG recordState)
{
    if (recordState == 1)
        return ButtonFace{SLOT_STOP_FILL, SLOT_STOP_LEFT, SLOT_STOP_ARROW, IDS_STOP_SHARING};
    return ButtonFace{SLOT_START_FILL, SLOT_START_LEFT, SLOT_START_ARROW, IDS_START_SHARING};
}

const wchar_t* LongerLabel(const wchar_t* startLabel, const wchar_t* stopLabel)
{
    // By characters, not by width; a tie measures the stop label.
    return lstrlenW(startLabel) > lstrlenW(stopLabel) ? startLabel : stopLabel;
}

ButtonPlacement PlaceButton(const CaptionGeometry& g, const ButtonLayout& layout,
                            LONG arrowWidth)
{
    const LONG x = ButtonPosX(g, layout);
    const LONG y = ButtonPosY(g, layout);
    const LONG d = (g.captionHeight - layout.height) / 2;
    // The arrow end's right edge is the button's right edge.
    const LONG arrowLeft = g.captionRect.left + g.captionWidth - layout.margin - arrowWidth;
    ButtonPlacement placement;
    placement.fill = RECT{x, y, x + layout.width, y + layout.height};
    placement.leftCap = POINT{x, y};
    placement.arrow = POINT{arrowLeft, y};
    placement.label = RECT{x + 4, y - 1, arrowLeft, g.captionRect.bottom - d - 1};
    return placement;
}

static SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    SIZE size = {info.bmWidth, info.bmHeight};
    return size;
}

// Blits one bitmap through the memory DC at its own size.
static void BlitAt(HDC windowDc, HDC memoryDc, HBITMAP bitmap, POINT at)
{
    SelectObject(memoryDc, bitmap);
    const SIZE size = BitmapSize(bitmap);
    BitBlt(windowDc, at.x, at.y, size.cx, size.cy, memoryDc, 0, 0, SRCCOPY);
}

static void DrawLabel(HDC windowDc, const wchar_t* label, RECT rect)
{
    SetTextColor(windowDc, RGB(255, 255, 255));
    HFONT font = CreateLabelFont();
    HGDIOBJ previousFont = SelectObject(windowDc, font);
    SetBkMode(windowDc, TRANSPARENT);
    DrawTextW(windowDc, label, lstrlenW(label), &rect,
              DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    SetBkMode(windowDc, OPAQUE);
    SelectObject(windowDc, previousFont);
    if (font)
        DeleteObject(font);
}

// The fill stretched over the button, the two ends at their own sizes, the
// label on top; the memory DC gets its bitmap back.
static void PaintFace(HDC windowDc, HDC memoryDc, const CaptionGeometry& g,
                      const ButtonFace& face, const wchar_t* label)
{
    const HBITMAP* bitmaps = processState.button.buttonBitmaps;
    const HBITMAP fill = bitmaps[face.fill];
    const HBITMAP arrow = bitmaps[face.arrow];
    const ButtonPlacement at = PlaceButton(g, CurrentButtonLayout(), BitmapSize(arrow).cx);

    HGDIOBJ previousBitmap = SelectObject(memoryDc, fill);
    const SIZE fillSize = BitmapSize(fill);
    StretchBlt(windowDc, at.fill.left, at.fill.top, at.fill.right - at.fill.left,
               at.fill.bottom - at.fill.top, memoryDc, 0, 0, fillSize.cx, fillSize.cy, SRCCOPY);
    BlitAt(windowDc, memoryDc, bitmaps[face.leftCap], at.leftCap);
    BlitAt(windowDc, memoryDc, arrow, at.arrow);
    DrawLabel(windowDc, label, at.label);
    SelectObject(memoryDc, previousBitmap);
}

// Everything between taking the two DCs and giving them back.
static void PaintWithDcs(HWND window, const CaptionGeometry& g, HDC windowDc, HDC memoryDc)
{
    if (!CacheComplete())
        FillBitmapCache(windowDc);
    const subclassData* record = FindSubclassData(window);
    const ButtonFace face = ChooseButtonFace(record ? record->state : 0);
    const HBITMAP* bitmaps = processState.button.buttonBitmaps;
    if (record == nullptr || !bitmaps[face.fill] || !bitmaps[face.leftCap] ||
        !bitmaps[face.arrow]) {
        Trace("ICONS ARE NULL");
        return;
    }
    wchar_t label[TEXT_BUFFER_CHARS] = {};
    LoadStringW(processState.module.moduleInstance, face.label, label, TEXT_BUFFER_CHARS);
    PaintFace(windowDc, memoryDc, g, face, label);
}

void DrawButton(HWND window, const CaptionGeometry& geometry)
{
    Trace("DrawButton for %x", window);
    HDC windowDc = GetWindowDC(window);
    if (windowDc == nullptr)
        return;
    if (HDC memoryDc = CreateCompatibleDC(windowDc)) {
        PaintWithDcs(window, geometry, windowDc, memoryDc);
        DeleteDC(memoryDc);
    }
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
