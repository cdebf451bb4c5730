// The button mode: the pure choice, and the thin readers that ask dwmapi,
// looked up at run time.
#include "button/frame_mode.h"

#include "button/geometry.h"
#include "core/trace.h"

#include <dwmapi.h>  // the attributes' numbers; the functions are looked up

typedef HRESULT (WINAPI *IsCompositionEnabledFunction)(BOOL*);
typedef HRESULT (WINAPI *GetWindowAttributeFunction)(HWND, DWORD, PVOID, DWORD);

ButtonMode ChooseButtonMode(const CompositionAnswers& a)
{
    if (a.ownCaption)
        return MODE_OVERLAY;
    if (!a.dwmPresent || a.composition != ANSWER_YES)
        return MODE_FRAME;
    return a.ncRendering == ANSWER_NO ? MODE_FRAME : MODE_OVERLAY;
}

static AttributeAnswer AnswerOf(HRESULT result, BOOL value)
{
    if (FAILED(result))
        return ANSWER_NONE;  // E_NOTIMPL among others: composition decides
    return value ? ANSWER_YES : ANSWER_NO;
}

static AttributeAnswer ReadAttribute(HMODULE dwm, HWND window, DWORD attribute)
{
    GetWindowAttributeFunction get =
        (GetWindowAttributeFunction)GetProcAddress(dwm, "DwmGetWindowAttribute");
    if (get == nullptr)
        return ANSWER_NONE;
    BOOL value = FALSE;
    const HRESULT result = get(window, attribute, &value, sizeof(value));
    return AnswerOf(result, value);
}

CompositionAnswers ReadCompositionAnswers(HWND window)
{
    CompositionAnswers answers = {false, ANSWER_NONE, ANSWER_NONE, false};
    CaptionGeometry geometry;
    answers.ownCaption = ComputeCaptionGeometry(window, &geometry) && geometry.ownCaption;
    HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    if (dwm == nullptr)
        return answers;
    answers.dwmPresent = true;
    IsCompositionEnabledFunction enabled =
        (IsCompositionEnabledFunction)GetProcAddress(dwm, "DwmIsCompositionEnabled");
    BOOL on = FALSE;
    if (enabled) {
        const HRESULT result = enabled(&on);  // before on is read
        answers.composition = AnswerOf(result, on);
    }
    answers.ncRendering = ReadAttribute(dwm, window, DWMWA_NCRENDERING_ENABLED);
    FreeLibrary(dwm);
    Trace("Composition %d, frame rendering %d", answers.composition, answers.ncRendering);
    return answers;
}

bool WindowCloaked(HWND window)
{
    // Only asked for a window that has an overlay, which holds dwmapi loaded.
    HMODULE dwm = GetModuleHandleW(L"dwmapi.dll");
    if (dwm == nullptr)
        return false;
    GetWindowAttributeFunction get =
        (GetWindowAttributeFunction)GetProcAddress(dwm, "DwmGetWindowAttribute");
    DWORD cloaked = 0;
    return get && SUCCEEDED(get(window, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))) &&
           cloaked != 0;
}

bool CaptionButtonBounds(HWND window, RECT* bounds)
{
    HMODULE dwm = GetModuleHandleW(L"dwmapi.dll");
    if (dwm == nullptr)
        return false;
    GetWindowAttributeFunction get =
        (GetWindowAttributeFunction)GetProcAddress(dwm, "DwmGetWindowAttribute");
    RECT answer = {0, 0, 0, 0};
    if (!get || FAILED(get(window, DWMWA_CAPTION_BUTTON_BOUNDS, &answer, sizeof(answer))))
        return false;
    *bounds = answer;
    return true;
}
