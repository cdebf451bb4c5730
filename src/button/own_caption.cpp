// Recognising a caption that the application draws itself: the choice over
// what is read, and the one reader that takes it from the system.
#include "button/own_caption.h"

#include "button/frame_mode.h"
#include "button/geometry.h"

// Browser engines and the apps built on them, office suites, terminals and
// the newer UI frameworks: each draws its title bar into its client area.
static const wchar_t* const OWN_CAPTION_CLASSES[] = {
    L"Chrome_WidgetWin_1",             // browsers and apps on a browser engine
    L"MozillaWindowClass",             // browsers on the other engine
    L"OpusApp",                        // word processor
    L"XLMAIN",                         // spreadsheet
    L"PPTFrameClass",                  // presentations
    L"CASCADIA_HOSTING_WINDOW_CLASS",  // terminal
    L"WinUIDesktopWin32WindowClass",   // desktop apps on the newer UI framework
    L"ApplicationFrameWindow",         // store apps' frame host
};

bool IsOwnCaptionClass(const wchar_t* className)
{
    if (className == nullptr)
        return false;
    for (const wchar_t* known : OWN_CAPTION_CLASSES)
        if (lstrcmpiW(className, known) == 0)
            return true;
    return false;
}

bool DrawsOwnCaption(const CaptionReading& r)
{
    if (r.knownClass)
        return true;
    if ((r.style & WS_CAPTION) != WS_CAPTION || r.iconic)
        return false;
    return r.clientTop <= 0 || r.clientTop < r.captionBottom;
}

CaptionReading ReadCaption(HWND window, DWORD style, const RECT& windowRect, LONG captionBottom)
{
    CaptionReading reading = {};
    reading.style = style;
    reading.captionBottom = captionBottom;
    reading.iconic = IsIconic(window) != FALSE;
    POINT clientOrigin = {0, 0};
    if (ClientToScreen(window, &clientOrigin))
        reading.clientTop = clientOrigin.y - windowRect.top;
    else
        reading.clientTop = captionBottom;  // nothing read: as the system lays it out
    wchar_t className[64] = {};
    if (GetClassNameW(window, className, 64) > 0)
        reading.knownClass = IsOwnCaptionClass(className);
    return reading;
}

void FitToCaptionButtons(const RECT& buttons, CaptionGeometry* g)
{
    if (IsRectEmpty(&buttons) || buttons.left < 0 || buttons.right > g->windowWidth ||
        buttons.top < 0)
        return;
    // Worked out where a mirrored window's DC paints: from its right edge.
    const LONG end = g->mirrored ? g->windowWidth - buttons.right : buttons.left;
    g->captionRect = RECT{0, buttons.top, end, buttons.bottom};
    g->captionWidth = end;
    g->captionHeight = buttons.bottom - buttons.top;
    g->iconRight = 0;  // no icon of the system's in such a caption
    g->buttonsTold = TRUE;
}

// The caption buttons WM_GETTITLEBARINFOEX names: minimize, maximize, help, close.
static bool UnionOfTitleBarButtons(const TITLEBARINFOEX& info, RECT* buttons)
{
    RECT all = {0, 0, 0, 0};
    for (int i = 2; i <= 5; ++i)
        if (!IsRectEmpty(&info.rgrect[i]))
            UnionRect(&all, &all, &info.rgrect[i]);
    *buttons = all;
    return !IsRectEmpty(&all);
}

// Answered by the application itself, if at all: the default procedure may
// leave it unanswered, so nothing written counts as nothing told.
static bool AskTitleBar(HWND window, RECT* buttons)
{
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId())
        return false;
    TITLEBARINFOEX info = {};
    info.cbSize = sizeof(info);
    if (thread == GetCurrentThreadId()) {
        SendMessageW(window, WM_GETTITLEBARINFOEX, 0, (LPARAM)&info);
    } else {
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutW(window, WM_GETTITLEBARINFOEX, 0, (LPARAM)&info,
                                 SMTO_ABORTIFHUNG, CAPTION_BUTTONS_ASK_TIMEOUT_MS, &ignored))
            return false;
    }
    return UnionOfTitleBarButtons(info, buttons);
}

bool ReadCaptionButtons(HWND window, const RECT& windowRect, RECT* buttons)
{
    RECT told = {0, 0, 0, 0};
    if (CaptionButtonBounds(window, &told) && !IsRectEmpty(&told)) {
        *buttons = told;  // already window-relative
        return true;
    }
    if (!AskTitleBar(window, &told))
        return false;
    OffsetRect(&told, -windowRect.left, -windowRect.top);
    *buttons = told;
    return true;
}
