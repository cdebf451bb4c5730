// Painting the caption button: the label measured, the six bitmaps cached per
// process, the face blitted and labelled.
#include "button/paint.h"

#include "resource.h"
#include "core/process_state.h"
#include "core/spin_lock.h"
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
    return CreateLabelFontFor(GetUILanguageCode(), dpi);
}

HFONT CreateLabelFontFor(const char* languageCode, UINT dpi)
{
    LabelFont font = SelectLabelFontFor(languageCode);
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
    TakeSpinLock(&processState.button.cacheInUse);
}

static void GiveBackBitmapCache()
{
    GiveBackSpinLock(&processState.button.cacheInUse);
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
static void BlitInto(HDC dc, HDC memoryDc, HBITMAP bitmap, POINT at, SIZE to)
{
    SelectObject(memoryDc, bitmap);
    const SIZE size = BitmapSize(bitmap);
    if (to.cx == size.cx && to.cy == size.cy) {
        BitBlt(dc, at.x, at.y, to.cx, to.cy, memoryDc, 0, 0, SRCCOPY);
        return;
    }
    const int previousMode = to.cy == size.cy ? 0 : SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, at.x, at.y, to.cx, to.cy, memoryDc, 0, 0, size.cx, size.cy, SRCCOPY);
    if (previousMode)
        SetStretchBltMode(dc, previousMode);
}

static void DrawLabel(HDC dc, const wchar_t* label, RECT rect, UINT dpi, const char* languageCode)
{
    SetTextColor(dc, RGB(255, 255, 255));
    HFONT font = CreateLabelFontFor(languageCode, dpi);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, label, lstrlenW(label), &rect,
              DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    SetBkMode(dc, OPAQUE);
    SelectObject(dc, previousFont);
    if (font)
        DeleteObject(font);
}

// The fill stretched over the button, the two ends at their own sizes
// scaled to the window's DPI, the label on top, transparently; the memory
// DC gets its bitmap back.
static void PaintPieces(HDC dc, HDC memoryDc, const ButtonPlacement& at, const ButtonFace& face,
                        const FaceKey& key)
{
    const HBITMAP* bitmaps = processState.button.buttonBitmaps;
    const HBITMAP fill = bitmaps[face.fill];
    HGDIOBJ previousBitmap = SelectObject(memoryDc, fill);
    const SIZE fillSize = BitmapSize(fill);
    const int previousMode =
        at.fill.bottom - at.fill.top == fillSize.cy ? 0 : SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, at.fill.left, at.fill.top, at.fill.right - at.fill.left,
               at.fill.bottom - at.fill.top, memoryDc, 0, 0, fillSize.cx, fillSize.cy, SRCCOPY);
    if (previousMode)
        SetStretchBltMode(dc, previousMode);
    BlitInto(dc, memoryDc, bitmaps[face.leftCap], at.leftCap, at.capSize);
    BlitInto(dc, memoryDc, bitmaps[face.arrow], at.arrow, at.arrowSize);
    wchar_t label[TEXT_BUFFER_CHARS] = {};
    LoadStringW(key.module, face.label, label, TEXT_BUFFER_CHARS);
    DrawLabel(dc, label, at.label, key.dpi, key.languageCode);
    SelectObject(memoryDc, previousBitmap);
}

CaptionGeometry GeometryWithButtonAt(const CaptionGeometry& g, const ButtonLayout& layout,
                                     POINT at)
{
    CaptionGeometry moved = g;
    OffsetRect(&moved.captionRect, at.x - ButtonPosX(g, layout), at.y - ButtonPosY(g, layout));
    return moved;
}

// By their characters: the same code may come from different places.
static bool SameCode(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    while (*a && *a == *b) { ++a; ++b; }
    return *a == *b;
}

bool SameFace(const FaceKey& a, const FaceKey& b)
{
    const ButtonPlacement& p = a.placement;
    const ButtonPlacement& q = b.placement;
    return a.stop == b.stop && SameCode(a.languageCode, b.languageCode) && a.module == b.module &&
           a.dpi == b.dpi && (a.mirrored != 0) == (b.mirrored != 0) &&
           EqualRect(&p.fill, &q.fill) && EqualRect(&p.label, &q.label) &&
           p.leftCap.x == q.leftCap.x && p.leftCap.y == q.leftCap.y && p.arrow.x == q.arrow.x &&
           p.arrow.y == q.arrow.y && p.capSize.cx == q.capSize.cx &&
           p.capSize.cy == q.capSize.cy && p.arrowSize.cx == q.arrowSize.cx &&
           p.arrowSize.cy == q.arrowSize.cy;
}

int ComposedFaceSlot(LONG recordState, BOOL mirrored)
{
    return (recordState == 1 ? 2 : 0) + (mirrored ? 1 : 0);
}

// What the face of this state looks like in this window, placed with its
// top-left corner at at.
static FaceKey KeyFor(const CaptionGeometry& g, const ButtonLayout& layout, const ButtonFace& face,
                      LONG recordState, const char* languageCode, POINT at)
{
    const HBITMAP* bitmaps = processState.button.buttonBitmaps;
    FaceKey key;
    key.stop = recordState == 1 ? 1 : 0;
    key.languageCode = languageCode;
    key.module = processState.module.moduleInstance;
    key.dpi = g.dpi;
    key.mirrored = g.mirrored ? TRUE : FALSE;
    key.placement = PlaceButton(GeometryWithButtonAt(g, layout, at), layout,
                                ScaleToDpi(BitmapSize(bitmaps[face.arrow]).cx, g.dpi),
                                ScaleToDpi(BitmapSize(bitmaps[face.leftCap]).cx, g.dpi));
    return key;
}

static void ReleaseComposedFace(ComposedFace& composed)
{
    if (composed.dc) {
        SelectObject(composed.dc, composed.previousBitmap);
        DeleteDC(composed.dc);
    }
    if (composed.bitmap)
        DeleteObject(composed.bitmap);
    composed = ComposedFace{};
}

// The pieces painted into a bitmap of the button's size, compatible with dc.
// A mirrored face is painted through a mirrored memory DC, so that the label
// is laid out as a mirrored window DC lays it out; the DC is left unmirrored,
// holding the pixels as the window shows them.
static bool Compose(ComposedFace& composed, HDC dc, const FaceKey& key, const ButtonFace& face)
{
    ReleaseComposedFace(composed);
    const RECT& fill = key.placement.fill;  // at (0, 0)
    HDC memoryDc = CreateCompatibleDC(dc);
    HDC pieces = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, fill.right, fill.bottom);
    if (memoryDc && pieces && bitmap) {
        composed.previousBitmap = SelectObject(memoryDc, bitmap);
        if (key.mirrored)
            SetLayout(memoryDc, LAYOUT_RTL);
        PaintPieces(memoryDc, pieces, key.placement, face, key);
        SetLayout(memoryDc, 0);
        composed.key = key;
        composed.dc = memoryDc;
        composed.bitmap = bitmap;
        ++processState.button.composedFaces;
    } else {
        if (memoryDc)
            DeleteDC(memoryDc);
        if (bitmap)
            DeleteObject(bitmap);
    }
    if (pieces)
        DeleteDC(pieces);
    return composed.dc != nullptr;
}

// Straight into dc, as a composition would paint it; false when even the
// memory DC for the pieces cannot be had.
static bool PaintDirectly(HDC dc, const FaceKey& key, const ButtonFace& face)
{
    HDC pieces = CreateCompatibleDC(dc);
    if (pieces == nullptr)
        return false;
    PaintPieces(dc, pieces, key.placement, face, key);
    DeleteDC(pieces);
    return true;
}

// The composition holds the pixels as the window shows them. A blit from a
// DC of one direction into one of the other flips them; so the composition's
// DC takes the target's direction first, and its pixels go where the pieces
// themselves would have gone, the right way round.
static bool BlitComposed(HDC dc, POINT at, const ComposedFace& composed,
                         const ButtonLayout& layout)
{
    const DWORD direction = (GetLayout(dc) & LAYOUT_RTL) ? LAYOUT_RTL : 0;
    if (GetLayout(composed.dc) != direction)
        SetLayout(composed.dc, direction);
    return BitBlt(dc, at.x, at.y, layout.width, layout.height, composed.dc, 0, 0, SRCCOPY) !=
           FALSE;
}

// With the cache held: the bitmaps loaded and the label measured at dpi.
static void PrepareCache(HDC dc, UINT dpi)
{
    if (!CacheComplete())
        FillBitmapCache(dc, dpi);
    else if (processState.button.measuredDpi != dpi)
        MeasureLabel(dc, dpi);  // a window of another DPI than the last measured
}

enum PaintWay { WAY_COMPOSED, WAY_DIRECT };

// The cache held: the bitmaps loaded and the label measured where needed,
// then the face blitted from its composition, or painted directly where
// asked or where it cannot be composed. given null: where the geometry puts
// the button, in a window DC.
static bool PaintWithCache(HDC dc, const POINT* given, const CaptionGeometry& g, LONG recordState,
                           const char* languageCode, PaintWay way)
{
    PrepareCache(dc, g.dpi);
    const ButtonFace face = ChooseButtonFace(recordState);
    const HBITMAP* bitmaps = processState.button.buttonBitmaps;
    if (!bitmaps[face.fill] || !bitmaps[face.leftCap] || !bitmaps[face.arrow]) {
        Trace("ICONS ARE NULL");
        return false;
    }
    const ButtonLayout layout = ButtonLayoutFor(g);
    if (!ButtonShown(g, layout))
        return false;
    // Without a place given, the button's own in the window, as measured now.
    const POINT at = given ? *given : POINT{ButtonPosX(g, layout), ButtonPosY(g, layout)};
    if (way == WAY_DIRECT)
        return PaintDirectly(dc, KeyFor(g, layout, face, recordState, languageCode, at), face);
    const FaceKey key = KeyFor(g, layout, face, recordState, languageCode, POINT{0, 0});
    ComposedFace& composed = processState.button.faces[ComposedFaceSlot(recordState, g.mirrored)];
    const bool kept = composed.dc != nullptr && SameFace(composed.key, key);
    if (!kept && !Compose(composed, dc, key, face))
        return PaintDirectly(dc, KeyFor(g, layout, face, recordState, languageCode, at), face);
    return BlitComposed(dc, at, composed, layout);
}

bool PaintComposedFace(HDC dc, POINT at, const CaptionGeometry& geometry, LONG recordState,
                       const char* languageCode)
{
    TakeBitmapCache();
    const bool painted = PaintWithCache(dc, &at, geometry, recordState, languageCode, WAY_COMPOSED);
    GiveBackBitmapCache();
    return painted;
}

bool PaintFaceDirectly(HDC dc, POINT at, const CaptionGeometry& geometry, LONG recordState,
                       const char* languageCode)
{
    TakeBitmapCache();
    const bool painted = PaintWithCache(dc, &at, geometry, recordState, languageCode, WAY_DIRECT);
    GiveBackBitmapCache();
    return painted;
}

void PaintButton(HWND window, const CaptionGeometry& geometry, LONG recordState)
{
    Trace("DrawButton for %x", window);
    HDC windowDc = GetWindowDC(window);
    if (windowDc == nullptr)
        return;
    const char* languageCode = GetUILanguageCode();
    TakeBitmapCache();
    PaintWithCache(windowDc, nullptr, geometry, recordState, languageCode, WAY_COMPOSED);
    GiveBackBitmapCache();
    ReleaseDC(window, windowDc);
}

void DrawButton(HWND window, const CaptionGeometry& geometry)
{
    const subclassData* record = FindSubclassData(window);
    if (record == nullptr) {
        Trace("ICONS ARE NULL");
        return;
    }
    PaintButton(window, geometry, record->state);
}

RECT PrepareButton(HWND window, const CaptionGeometry& geometry)
{
    // Read without the cache: a bitmap, once loaded, stays, and a stale DPI only
    // sends this the long way.
    const bool ready = CacheComplete() && processState.button.measuredDpi == geometry.dpi;
    HDC windowDc = ready ? nullptr : GetWindowDC(window);
    if (windowDc) {
        TakeBitmapCache();
        PrepareCache(windowDc, geometry.dpi);
        GiveBackBitmapCache();
        ReleaseDC(window, windowDc);
    }
    return GetButtonRect(geometry, ButtonLayoutFor(geometry));
}

void ForgetComposedFaces()
{
    TakeBitmapCache();
    for (ComposedFace& composed : processState.button.faces)
        ReleaseComposedFace(composed);
    GiveBackBitmapCache();
}

void DeleteButtonBitmaps()
{
    for (ComposedFace& composed : processState.button.faces)
        ReleaseComposedFace(composed);
    for (HBITMAP& bitmap : processState.button.buttonBitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
}
