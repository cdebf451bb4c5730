// The reader of the system's answers about a window's frame, and the pure
// steps that turn them into this process's pixels.
#include "button/system_answers.h"

#include "button/bounds_unit.h"
#include "core/process_state.h"
#include "core/system_library.h"
#include "core/trace.h"

#include <dwmapi.h>  // the attributes' numbers; the functions are looked up

typedef HRESULT (WINAPI *IsCompositionEnabledFunction)(BOOL*);
typedef HRESULT (WINAPI *GetWindowAttributeFunction)(HWND, DWORD, PVOID, DWORD);
typedef DPI_AWARENESS_CONTEXT (WINAPI *SetThreadAwarenessFunction)(DPI_AWARENESS_CONTEXT);

static AttributeAnswer AnswerOf(HRESULT result, BOOL value)
{
    if (FAILED(result))
        return ANSWER_NONE;  // E_NOTIMPL among others: composition decides
    return value ? ANSWER_YES : ANSWER_NO;
}

static GetWindowAttributeFunction AttributeReader(HMODULE dwm)
{
    return dwm ? (GetWindowAttributeFunction)(void*)GetProcAddress(dwm, "DwmGetWindowAttribute")
               : nullptr;
}

// Loaded from the system folder once and kept for the process: a module found
// by name could be the application's own file of that name, or one that an
// overlay's release frees on another thread in the middle of a call.
static GetWindowAttributeFunction LoadedAttributeReader()
{
    HMODULE dwm = processState.button.windowManager;
    if (dwm == nullptr) {
        HMODULE loaded = LoadSystemLibrary(L"dwmapi.dll");
        if (loaded == nullptr)
            return nullptr;
        dwm = (HMODULE)InterlockedCompareExchangePointer(
            (PVOID volatile*)&processState.button.windowManager, loaded, nullptr);
        if (dwm != nullptr)
            FreeLibrary(loaded);  // another thread kept one first
        else
            dwm = loaded;
    }
    return AttributeReader(dwm);
}

CompositionAnswers ReadComposition(HWND window)
{
    CompositionAnswers answers = {false, ANSWER_NONE, ANSWER_NONE, false};
    HMODULE dwm = LoadSystemLibrary(L"dwmapi.dll");
    if (dwm == nullptr)
        return answers;
    answers.dwmPresent = true;
    IsCompositionEnabledFunction enabled =
        (IsCompositionEnabledFunction)(void*)GetProcAddress(dwm, "DwmIsCompositionEnabled");
    BOOL on = FALSE;
    if (enabled) {
        const HRESULT result = enabled(&on);  // before on is read
        answers.composition = AnswerOf(result, on);
    }
    if (GetWindowAttributeFunction get = AttributeReader(dwm)) {
        BOOL rendering = FALSE;
        const HRESULT result =
            get(window, DWMWA_NCRENDERING_ENABLED, &rendering, sizeof(rendering));
        answers.ncRendering = AnswerOf(result, rendering);
    }
    FreeLibrary(dwm);
    Trace("Composition %d, frame rendering %d", answers.composition, answers.ncRendering);
    return answers;
}

bool WindowCloaked(HWND window)
{
    GetWindowAttributeFunction get = LoadedAttributeReader();
    DWORD cloaked = 0;
    return get && SUCCEEDED(get(window, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))) &&
           cloaked != 0;
}

bool UnionOfTitleBarButtons(const TITLEBARINFOEX& info, RECT* buttons)
{
    RECT all = {0, 0, 0, 0};
    for (int i = 2; i <= 5; ++i) {
        // A greyed button is still drawn: only those not shown are left out.
        if (info.rgstate[i] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))
            continue;
        if (!IsRectEmpty(&info.rgrect[i]))
            UnionRect(&all, &all, &info.rgrect[i]);
    }
    *buttons = all;
    return !IsRectEmpty(&all);
}

// Asked of a window of this thread only: the answer is written into our
// stack frame, and another thread could write it after any bound we set.
// The default procedure may leave it unanswered: nothing written, nothing told.
static bool AskTitleBar(HWND window, RECT* buttons)
{
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return false;
    TITLEBARINFOEX info = {};
    info.cbSize = sizeof(info);
    SendMessageW(window, WM_GETTITLEBARINFOEX, 0, (LPARAM)&info);
    return UnionOfTitleBarButtons(info, buttons);
}

// The window's rectangle as the window manager measures it: read with the
// thread aware of its monitor's DPI for that one call, then as it was.
static PixelMapping MappingOf(HWND window, const RECT& windowRect)
{
    PixelMapping mapping = {windowRect, windowRect};
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    SetThreadAwarenessFunction setAwareness =
        user32 ? (SetThreadAwarenessFunction)(void*)GetProcAddress(
                     user32, "SetThreadDpiAwarenessContext")
               : nullptr;
    if (setAwareness == nullptr)
        return mapping;  // a system without per-monitor DPI: one kind of pixel
    const DPI_AWARENESS_CONTEXT before = setAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    if (before == nullptr)
        return mapping;
    RECT physical;
    if (GetWindowRect(window, &physical) && !IsRectEmpty(&physical))
        mapping.physicalWindow = physical;
    setAwareness(before);
    return mapping;
}

CaptionButtonsReport ReportFrom(const RawCaptionAnswers& raw, const PixelMapping& mapping,
                                const BoundsReading& reading)
{
    CaptionButtonsReport report = {BUTTONS_NOT_TOLD, {0, 0, 0, 0}, false, {0, 0, 0, 0}};
    if (raw.boundsTold && !IsRectEmpty(&raw.bounds) && !reading.titleBarInstead) {
        report.source = BUTTONS_WINDOW_MANAGER;
        report.buttons = reading.unit == BOUNDS_PHYSICAL
                             ? LogicalFromPhysicalRelative(raw.bounds, mapping)
                             : raw.bounds;
    } else if (raw.titleBarTold && !IsRectEmpty(&raw.titleBar)) {
        report.source = BUTTONS_TITLE_BAR;
        report.buttons = raw.titleBar;
        OffsetRect(&report.buttons, -mapping.logicalWindow.left, -mapping.logicalWindow.top);
    }
    if (raw.frameTold && !IsRectEmpty(&raw.frame)) {
        report.frameTold = true;
        report.frame = LogicalFromPhysicalScreen(raw.frame, mapping);
    }
    return report;
}

CaptionButtonsReport ReadCaptionButtons(HWND window, const RECT& windowRect)
{
    RawCaptionAnswers raw = {};
    GetWindowAttributeFunction get = LoadedAttributeReader();
    raw.boundsTold = get && SUCCEEDED(get(window, DWMWA_CAPTION_BUTTON_BOUNDS, &raw.bounds,
                                          sizeof(raw.bounds)));
    raw.frameTold = get && SUCCEEDED(get(window, DWMWA_EXTENDED_FRAME_BOUNDS, &raw.frame,
                                         sizeof(raw.frame)));
    // The mapping only where the window manager answered: its frame is physical.
    const PixelMapping mapping = raw.boundsTold || raw.frameTold
                                     ? MappingOf(window, windowRect)
                                     : PixelMapping{windowRect, windowRect};
    const BoundsUnit decided = (BoundsUnit)processState.button.boundsUnit;
    // Asked where the window manager gave no place, and beside its place
    // while the process does not know which pixels that place is in.
    if (!raw.boundsTold || IsRectEmpty(&raw.bounds) || TitleBarAskedToo(mapping, decided))
        raw.titleBarTold = AskTitleBar(window, &raw.titleBar);
    const bool mirrored = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    const BoundsReading reading = ChooseBoundsReading(raw, mapping, mirrored, decided);
    if (reading.decided != decided) {  // the first window to show it decides
        InterlockedCompareExchange(&processState.button.boundsUnit, reading.decided,
                                   BOUNDS_UNDECIDED);
        Trace("Caption bounds are in %s pixels",
              reading.decided == BOUNDS_PHYSICAL ? "physical" : "logical");
    }
    return ReportFrom(raw, mapping, reading);
}
