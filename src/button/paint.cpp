// Painting the caption button: the label measured, the six bitmaps cached per
// process, the face blitted and labelled.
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

HFONT CreateLabelFont(UINT dpi)
{
    LabelFont font = SelectLabelFont();
    return CreateFontW(ScaleToDpi(font.height, dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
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

// Measures the longer label in the label font at dpi for buttonWidth.
static void MeasureLabel(HDC windowDc, UINT dpi)
{
    wchar_t startLabel[TEXT_BUFFER_CHARS] = {};
    wchar_t stopLabel[TEXT_BUFFER_CHARS] = {};
    LoadStringW(processState.module.moduleInstance, IDS_START_SHARING, startLabel, TEXT_BUFFER_CHARS);
    LoadStringW(processState.module.moduleInstance, IDS_STOP_SHARING, stopLabel, TEXT_BUFFER_CHARS);

    HFONT font = CreateLabelFont(dpi);
    HGDIOBJ previousFont = SelectObject(windowDc, font);
    const wchar_t* measured = LongerLabel(startLabel, stopLabel);
    SIZE extent;
    if (GetTextExtentPointW(windowDc, measured, lstrlenW(measured), &extent)) {
        processState.button.buttonWidth = extent.cx + ScaleToDpi(24, dpi);
        processState.button.measuredDpi = dpi;
    }
    SelectObject(windowDc, previousFont);
    if (font)
        DeleteObject(font);
}

// Loads the bitmaps the cache lacks and measures the longer label for
// buttonWidth. A loaded bitmap is never replaced: another thread may be
// painting with it.
static void FillBitmapCache(HDC windowDc, UINT dpi)
{
    for (int slot = 0; slot < BUTTON_BITMAP_COUNT; ++slot) {
        if (processState.button.buttonBitmaps[slot] == nullptr)
            processState.button.buttonBitmaps[slot] = (HBITMAP)LoadImageW(
                processState.module.moduleInstance, MAKEINTRESOURCEW(bitmapIds[slot]),
                IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    }
    Trace("BITMAPS were NULL");
    if (processState.button.buttonBitmaps[SLOT_START_FILL] == nullptr)
        TraceLoadFailure();
    MeasureLabel(windowDc, dpi);
}

static bool CacheComplete()
{
    for (HBITMAP bitmap : processState.button.buttonBitmaps)
        if (bitmap == nullptr)
            return false;
    return true;
}

// One thread at a time fills the cache or paints with it: a thread that finds
// it empty fills it once for all, and a bitmap can be selected into one DC only,
// so two threads never blit the same bitmap at once. A paint takes well under a
// millisecond, so a spin is enough.
static void TakeBitmapCache()
{
    while (InterlockedCompareExchange(&processState.button.cacheInUse, 1, 0) != 0)
        Sleep(0);
}

static void GiveBackBitmapCache()
{
    InterlockedExchange(&processState.button.cacheInUse, 0);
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
                            LONG arrowWidth, LONG capWidth)
{
    const LONG x = ButtonPosX(g, layout);
    const LONG y = ButtonPosY(g, layout);
    const LONG d = (g.captionHeight - layout.height) / 2;
    const LONG pixel = ScaleToDpi(1, g.dpi);
    // The arrow end's right edge is the button's right edge.
    const LONG arrowLeft = g.captionRect.left + g.captionWidth - layout.margin - arrowWidth;
    ButtonPlacement placement;
    placement.fill = RECT{x, y, x + layout.width, y + layout.height};
    placement.leftCap = POINT{x, y};
    placement.arrow = POINT{arrowLeft, y};
    placement.capSize = SIZE{capWidth, layout.height};
    placement.arrowSize = SIZE{arrowWidth, layout.height};
    placement.label = RECT{x + ScaleToDpi(4, g.dpi), y - pixel, arrowLeft,
                           g.captionRect.bottom - d - pixel};
    return placement;
}

static SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    SIZE size = {info.bmWidth, info.bmHeight};
    return size;
}

// Blits one bitmap through the memory DC into a rectangle: at its own size
// as it is, otherwise stretched pixel by pixel (no blending of rows that a
// shorter button drops) with the DC's stretch mode given back.
static void BlitInto(HDC windowDc, HDC memoryDc, HBITMAP bitmap, POINT at, SIZE to)
{
    SelectObject(memoryDc, bitmap);
    const SIZE size = BitmapSize(bitmap);
    if (to.cx == size.cx && to.cy == size.cy) {
        BitBlt(windowDc, at.x, at.y, to.cx, to.cy, memoryDc, 0, 0, SRCCOPY);
        return;
    }
    const int previousMode = to.cy == size.cy ? 0 : SetStretchBltMode(windowDc, COLORONCOLOR);
    StretchBlt(windowDc, at.x, at.y, to.cx, to.cy, memoryDc, 0, 0, size.cx, size.cy, SRCCOPY);
    if (previousMode)
        SetStretchBltMode(windowDc, previousMode);
}

static void DrawLabel(HDC windowDc, const wchar_t* label, RECT rect, UINT dpi)
{
    SetTextColor(windowDc, RGB(255, 255, 255));
    HFONT font = CreateLabelFont(dpi);
    HGDIOBJ previousFont = SelectObject(windowDc, font);
    SetBkMode(windowDc, TRANSPARENT);
    DrawTextW(windowDc, label, lstrlenW(label), &rect,
              DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    SetBkMode(windowDc, OPAQUE);
    SelectObject(windowDc, previousFont);
    if (font)
        DeleteObject(font);
}

// The fill stretched over the button, the two ends at their own sizes
// scaled to the window's DPI, the label on top; the memory DC gets its
// bitmap back.
static void PaintFace(HDC windowDc, HDC memoryDc, const CaptionGeometry& g,
                      const ButtonLayout& layout, const ButtonFace& face, const wchar_t* label)
{
    const HBITMAP* bitmaps = processState.button.buttonBitmaps;
    const HBITMAP fill = bitmaps[face.fill];
    const ButtonPlacement at =
        PlaceButton(g, layout, ScaleToDpi(BitmapSize(bitmaps[face.arrow]).cx, g.dpi),
                    ScaleToDpi(BitmapSize(bitmaps[face.leftCap]).cx, g.dpi));

    HGDIOBJ previousBitmap = SelectObject(memoryDc, fill);
    const SIZE fillSize = BitmapSize(fill);
    const int previousMode =
        at.fill.bottom - at.fill.top == fillSize.cy ? 0 : SetStretchBltMode(windowDc, COLORONCOLOR);
    StretchBlt(windowDc, at.fill.left, at.fill.top, at.fill.right - at.fill.left,
               at.fill.bottom - at.fill.top, memoryDc, 0, 0, fillSize.cx, fillSize.cy, SRCCOPY);
    if (previousMode)
        SetStretchBltMode(windowDc, previousMode);
    BlitInto(windowDc, memoryDc, bitmaps[face.leftCap], at.leftCap, at.capSize);
    BlitInto(windowDc, memoryDc, bitmaps[face.arrow], at.arrow, at.arrowSize);
    DrawLabel(windowDc, label, at.label, g.dpi);
    SelectObject(memoryDc, previousBitmap);
}

// Everything between taking the two DCs and giving them back, with the cache held.
static void PaintWithCache(HWND window, const CaptionGeometry& g, HDC windowDc, HDC memoryDc)
{
    if (!CacheComplete())
        FillBitmapCache(windowDc, g.dpi);
    else if (processState.button.measuredDpi != g.dpi)
        MeasureLabel(windowDc, g.dpi);  // a window of another DPI than the last measured
    const subclassData* record = FindSubclassData(window);
    const ButtonFace face = ChooseButtonFace(record ? record->state : 0);
    const HBITMAP* bitmaps = processState.button.buttonBitmaps;
    if (record == nullptr || !bitmaps[face.fill] || !bitmaps[face.leftCap] ||
        !bitmaps[face.arrow]) {
        Trace("ICONS ARE NULL");
        return;
    }
    const ButtonLayout layout = ButtonLayoutFor(g);
    if (!ButtonShown(g, layout))
        return;
    wchar_t label[TEXT_BUFFER_CHARS] = {};
    LoadStringW(processState.module.moduleInstance, face.label, label, TEXT_BUFFER_CHARS);
    PaintFace(windowDc, memoryDc, g, layout, face, label);
}

void DrawButton(HWND window, const CaptionGeometry& geometry)
{
    Trace("DrawButton for %x", window);
    HDC windowDc = GetWindowDC(window);
    if (windowDc == nullptr)
        return;
    if (HDC memoryDc = CreateCompatibleDC(windowDc)) {
        TakeBitmapCache();
        PaintWithCache(window, geometry, windowDc, memoryDc);
        GiveBackBitmapCache();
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
