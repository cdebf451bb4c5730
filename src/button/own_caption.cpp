// Recognising a caption that the application draws itself: the choice over
// what is read, and the one reader that takes it from the system.
#include "button/own_caption.h"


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
