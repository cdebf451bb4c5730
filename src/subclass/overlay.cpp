// The button overlay: its window class and procedure, its making, placing
// and painting, its clicks, and its end on every path.
#include "subclass/overlay.h"

#include "button/geometry.h"
#include "button/menu.h"
#include "button/overlay_place.h"
#include "button/paint.h"
#include "button/reaction.h"
#include "button/system_answers.h"
#include "core/module_hold.h"
#include "core/paint_now.h"
#include "core/process_state.h"
#include "core/system_library.h"
#include "core/trace.h"
#include "locale/language_code.h"
#include "subclass/record_side.h"
#include "subclass/registry.h"

static OverlayState& overlays = processState.overlay;
static OverlayObjectAnswer answerObject = nullptr;

void HandOverlayObjectAnswer(OverlayObjectAnswer answer)
{
    answerObject = answer;
}

static RecordSide* SideOfWindow(HWND window)
{
    subclassData* record = window ? FindSubclassData(window) : nullptr;
    return record ? SideOf(*record) : nullptr;
}

HWND OverlayOf(const subclassData& record)
{
    const RecordSide* side = SideOf(record);
    return side ? side->overlay : nullptr;
}

HWND OverlayOf(HWND window)
{
    const RecordSide* side = SideOfWindow(window);
    return side ? side->overlay : nullptr;
}

KeptReport* KeptReportOf(HWND window)
{
    RecordSide* side = SideOfWindow(window);
    return side ? &side->report : nullptr;
}

// The record an overlay was made for, from the overlay itself: no lookup. A
// record given to another window since has lost its overlay first.
static subclassData* RecordOfOverlay(HWND overlay)
{
    subclassData* record = (subclassData*)GetWindowLongPtrW(overlay, GWLP_USERDATA);
    const RecordSide* side = record ? SideOf(*record) : nullptr;
    return side && side->overlay == overlay ? record : nullptr;
}

// The side gives up its overlay once, whoever asks first: the overlay's last
// message, or a destroyer that found it unable to answer.
static void ReleaseEntry(RecordSide& side, HWND overlay)
{
    if (InterlockedCompareExchangePointer((PVOID volatile*)&side.overlay, nullptr, overlay) !=
        overlay)
        return;
    HMODULE dwm = side.dwm;
    side.dwm = nullptr;
    if (dwm && !overlays.unloading)
        FreeLibrary(dwm);
    ReleaseModuleHold();  // no window of our class left for this record
}

static void ForgetOverlay(HWND overlay)
{
    if (subclassData* record = RecordOfOverlay(overlay))
        ReleaseEntry(*SideOf(*record), overlay);
}

static void PaintOverlay(HWND overlay)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(overlay, &paint);
    if (dc == nullptr)
        return;
    // The face the frame would show, composed once, blitted at the overlay's corner.
    const subclassData* record = RecordOfOverlay(overlay);
    CaptionGeometry geometry;
    if (record && ComputeComposedGeometry(record->window, &geometry, false,
                                          &SideOf(*record)->report))
        PaintComposedFace(dc, POINT{0, 0}, geometry, record->state, GetUILanguageCode());
    EndPaint(overlay, &paint);
}

static bool GeometryOf(const subclassData& record, CaptionGeometry* geometry)
{
    RecordSide* side = SideOf(record);
    return side && side->overlay != nullptr
               ? ComputeComposedGeometry(record.window, geometry, false, &side->report)
               : ComputeCaptionGeometry(record.window, geometry);
}

bool ButtonGeometryOf(HWND window, CaptionGeometry* geometry)
{
    const subclassData* record = FindSubclassData(window);
    return record ? GeometryOf(*record, geometry) : ComputeCaptionGeometry(window, geometry);
}

// What a click in the same zone of the frame does, but the click itself goes
// nowhere: the window is neither dragged nor maximized by it.
bool ClickButtonAt(subclassData& record, POINT screen, bool doubleClick)
{
    HWND window = record.window;
    const LPARAM point = MAKELPARAM(screen.x, screen.y);
    CaptionGeometry geometry;
    if (!GeometryOf(record, &geometry) ||
        ZoneAtPoint(geometry, ButtonLayoutFor(geometry), point) == ZONE_NONE)
        return false;
    // Behind a modal dialog the window takes no click, and its button neither.
    if (!IsWindowEnabled(window))
        return true;
    if (GetForegroundWindow() != window)
        SetForegroundWindow(window);  // as a click on its caption activates it
    // Activation may have released the window (the share state became 0).
    if (!StillSubclassed(window) || !GeometryOf(record, &geometry))
        return true;
    const HitZone zone = ZoneAtPoint(geometry, ButtonLayoutFor(geometry), point);
    Trace(zone == ZONE_BUTTON ? "OnButtonArea" : zone == ZONE_ARROW ? "OnArrowArea" : "Off");
    const ClickOutcome outcome = CaptionClick(zone, record.state, doubleClick);
    CarryOut(outcome.reaction, record, window);
    if (outcome.paint == PAINT_MENU_THEN_BUTTON)
        ShowButtonMenu(window, geometry, record.state);
    if (outcome.paint != PAINT_NONE && StillSubclassed(window))
        RedrawOverlay(record);
    return true;
}

bool ClickButtonAt(HWND window, POINT screen, bool doubleClick)
{
    if (subclassData* record = FindSubclassData(window))
        return ClickButtonAt(*record, screen, doubleClick);
    // Not ours: a point on where the button would stand is taken, and does nothing.
    CaptionGeometry geometry;
    return ComputeCaptionGeometry(window, &geometry) &&
           ZoneAtPoint(geometry, ButtonLayoutFor(geometry), MAKELPARAM(screen.x, screen.y)) !=
               ZONE_NONE;
}

// Activation can raise the window past its overlay on the screen while the
// window list still has the overlay above it, with no message to say so
// (Wine's desktop). Over the foreground window the overlay goes to the top,
// which the screen follows; it is then placed over its window as ever.
static void Restack(HWND overlay)
{
    const subclassData* record = RecordOfOverlay(overlay);
    if (record == nullptr)
        return;
    if (IsWindowVisible(overlay) && GetForegroundWindow() == record->window)
        SetWindowPos(overlay, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    FollowWindow(*record);
}

static LRESULT OverlayMessage(HWND overlay, UINT message, WPARAM wParam, LPARAM lParam)
{
    Trace("OverlayProc %x", message);
    switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_ERASEBKGND: return 1;
    // Not shown or hidden with its owner by the system: it follows the
    // window from the window's own messages.
    case WM_SHOWWINDOW:
        if (lParam != 0)
            return 0;
        break;
    case WM_PAINT: PaintOverlay(overlay); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT screen = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        ClientToScreen(overlay, &screen);
        if (subclassData* record = RecordOfOverlay(overlay))
            ClickButtonAt(*record, screen, message == WM_LBUTTONDBLCLK);
        return 0;
    }
    case WM_GETOBJECT: {
        LRESULT object = 0;
        if (answerObject && answerObject(overlay, wParam, lParam, &object))
            return object;
        break;
    }
    case OVERLAY_CLOSE: DestroyWindow(overlay); return 0;
    case OVERLAY_FOLLOW:
        if (const subclassData* record = RecordOfOverlay(overlay))
            FollowWindow(*record);
        SetTimer(overlay, OVERLAY_FOLLOW_TIMER, OVERLAY_SETTLE_MS, nullptr);
        return 0;
    case WM_TIMER:
        if (wParam != OVERLAY_FOLLOW_TIMER)
            break;
        KillTimer(overlay, OVERLAY_FOLLOW_TIMER);
        Restack(overlay);
        return 0;
    case WM_NCDESTROY: ForgetOverlay(overlay); break;
    }
    return DefWindowProcW(overlay, message, wParam, lParam);
}

static LRESULT CALLBACK OverlayProc(HWND overlay, UINT message, WPARAM wParam, LPARAM lParam)
{
    OurCall call;
    return OverlayMessage(overlay, message, wParam, lParam);
}

// Once per process; a thread that lost the race finds the class registered.
static bool RegisterOverlayClass()
{
    if (overlays.windowClass != 0)
        return true;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = OverlayProc;
    windowClass.hInstance = processState.module.moduleInstance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = OVERLAY_CLASS_NAME;
    ATOM atom = RegisterClassExW(&windowClass);
    if (atom == 0)
        atom = (ATOM)GetClassInfoExW(processState.module.moduleInstance, OVERLAY_CLASS_NAME,
                                     &windowClass);
    overlays.windowClass = atom;
    return atom != 0;
}

// The window's record holds its overlay: there is one wherever there is a
// record, and none only where the window could not be made.
static HWND CreateOverlay(const subclassData& record)
{
    RecordSide* side = SideOf(record);
    if (side == nullptr || !RegisterOverlayClass()) {
        Trace("No overlay for %x", record.window);
        return nullptr;
    }
    side->dwm = LoadSystemLibrary(L"dwmapi.dll");  // for the cloaking question, while it lives
    HoldModule();  // a window of our class, from before its first message
    HWND overlay = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, OVERLAY_CLASS_NAME, L"",
                                   WS_POPUP, 0, 0, 0, 0, record.window, nullptr,
                                   processState.module.moduleInstance, nullptr);
    if (overlay == nullptr) {
        Trace("No overlay for %x", record.window);
        ReleaseModuleHold();
        if (side->dwm)
            FreeLibrary(side->dwm);
        side->dwm = nullptr;
        return nullptr;
    }
    SetWindowLongPtrW(overlay, GWLP_USERDATA, (LONG_PTR)&record);
    side->overlay = overlay;
    Trace("Overlay %x for %x", overlay, record.window);
    return overlay;
}

// A composed frame without an overlay shows no button: the mark tells the
// frame's handlers to leave the frame to the system.
static void MarkWithoutOverlay(const subclassData& record, bool without)
{
    if (RecordSide* side = SideOf(record))
        side->withoutOverlay = without ? 1 : 0;
}

bool ComposedWithoutOverlay(const subclassData& record)
{
    const RecordSide* side = SideOf(record);
    return side && side->withoutOverlay != 0;
}

bool ComposedWithoutOverlay(HWND window)
{
    const RecordSide* side = SideOfWindow(window);
    return side && side->withoutOverlay != 0;
}

ButtonMode ApplyButtonMode(subclassData& record)
{
    HWND window = record.window;
    const ButtonMode mode = ChooseButtonMode(ReadCompositionAnswers(window));
    const bool had = OverlayOf(record) != nullptr;
    if (mode == MODE_FRAME) {
        MarkWithoutOverlay(record, false);
        if (had) {
            DestroyOverlay(record);
            NcPaintNow(window);  // the button back in the frame
        }
        return MODE_FRAME;
    }
    if (!had) {
        const bool made = CreateOverlay(record) != nullptr;
        MarkWithoutOverlay(record, !made);
        // The system paints its frame again, without a button of ours in it.
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        if (!made)
            return MODE_OVERLAY;
    }
    FollowWindow(record);
    RedrawOverlay(record);
    return MODE_OVERLAY;
}

static WindowShowing ReadShowing(HWND window)
{
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    WindowShowing showing;
    showing.visible = (style & WS_VISIBLE) != 0;
    showing.minimized = IsIconic(window) != FALSE;
    showing.captioned = (style & WS_CAPTION) == WS_CAPTION;
    showing.cloaked = showing.visible && WindowCloaked(window);
    return showing;
}

// Shown directly above its window; moved and sized only when its place changed.
static void MoveOverlay(HWND overlay, HWND window, const OverlayPlace& place)
{
    const bool visible = IsWindowVisible(overlay) != FALSE;
    const UINT still = SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (!place.shown) {
        if (visible)
            SetWindowPos(overlay, nullptr, 0, 0, 0, 0,
                         still | SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        return;
    }
    RECT now = {};
    GetWindowRect(overlay, &now);
    const RECT& to = place.rect;
    // Directly above its window, which may have been raised past it.
    HWND above = GetWindow(window, GW_HWNDPREV);
    const bool inPlace = above == overlay;
    if (visible && inPlace && EqualRect(&now, &to))
        return;
    // Painted again when its size changed, or when it was raised or shown:
    // what it painted while under its window may never have reached the screen.
    const bool repaint = !visible || !inPlace || now.right - now.left != to.right - to.left ||
                         now.bottom - now.top != to.bottom - to.top;
    UINT flags = still | SWP_SHOWWINDOW;
    if (inPlace)
        flags |= SWP_NOZORDER;
    else if (above == nullptr)
        above = HWND_TOP;
    Trace("Overlay to %d,%d after %x, flags %x", to.left, to.top, above, flags);
    SetWindowPos(overlay, above, to.left, to.top, to.right - to.left, to.bottom - to.top, flags);
    if (repaint)
        InvalidateRect(overlay, nullptr, FALSE);
}

void FollowWindow(const subclassData& record)
{
    RecordSide* side = SideOf(record);
    HWND overlay = side ? side->overlay : nullptr;
    if (overlay == nullptr)
        return;
    HWND window = record.window;
    const WindowShowing showing = ReadShowing(window);
    RECT button = {0, 0, 0, 0};
    CaptionGeometry geometry;
    // Where the system draws the caption buttons is asked again at each change.
    if (showing.visible && !showing.minimized &&
        ComputeComposedGeometry(window, &geometry, true, &side->report)) {
        PrepareButton(window, geometry);  // its width known before it is placed
        button = ScreenButtonRect(geometry, ButtonLayoutFor(geometry));
    }
    MoveOverlay(overlay, window, PlaceOverlay(button, showing));
}

void FollowWindow(HWND window)
{
    if (const subclassData* record = FindSubclassData(window))
        FollowWindow(*record);
}

void FollowWindowLater(const subclassData& record)
{
    if (HWND overlay = OverlayOf(record))
        PostMessageW(overlay, OVERLAY_FOLLOW, 0, 0);
}

void RedrawOverlay(const subclassData& record)
{
    if (HWND overlay = OverlayOf(record))
        RedrawWindow(overlay, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// A thread that cannot answer keeps a window that must never call into a
// library that is going: it gets the system's procedure and is hidden. At
// unload an overlay of another thread is not asked at all: the unload holds
// the loader lock, which that thread may be waiting for.
static void CloseOverlay(HWND overlay)
{
    if (GetWindowThreadProcessId(overlay, nullptr) == GetCurrentThreadId()) {
        DestroyWindow(overlay);
    } else if (!overlays.unloading) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(overlay, OVERLAY_CLOSE, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                            OVERLAY_CLOSE_TIMEOUT_MS, &ignored);
    }
    if (IsWindow(overlay)) {
        Trace("Overlay %x did not go", overlay);
        SetWindowLongPtrW(overlay, GWLP_WNDPROC, (LONG_PTR)DefWindowProcW);
        ShowWindowAsync(overlay, SW_HIDE);
    }
}

// Everything the record knew of its overlay goes: the mark, the kept
// report, then the overlay itself.
void DestroyOverlay(const subclassData& record)
{
    RecordSide* side = SideOf(record);
    if (side == nullptr)
        return;
    side->withoutOverlay = 0;
    ForgetKeptReport(side->report);
    HWND overlay = side->overlay;
    if (overlay == nullptr)
        return;
    CloseOverlay(overlay);
    ReleaseEntry(*side, overlay);  // when its last message did not reach us
}

// Every record's overlay, also of windows whose thread ended: collected
// under the registry's lock, closed outside it.
void ShutdownOverlays()
{
    overlays.unloading = true;
    enum { BATCH = 64 };
    for (bool more = true; more;) {
        RecordSide* sides[BATCH];
        const int count =
            SidesWhere([](const RecordSide& side) { return side.overlay != nullptr; }, sides, BATCH);
        for (int i = 0; i < count; ++i) {
            HWND overlay = sides[i]->overlay;
            if (overlay) {
                CloseOverlay(overlay);
                ReleaseEntry(*sides[i], overlay);
            }
        }
        more = count == BATCH;
    }
    if (overlays.windowClass != 0)
        UnregisterClassW(OVERLAY_CLASS_NAME, processState.module.moduleInstance);
    overlays.windowClass = 0;
}
