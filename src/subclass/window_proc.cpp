// WindowProc: the procedure of a decorated top-level window.
#include "subclass/window_proc.h"

#include "vorlinthook.h"
#include "access/access_service.h"
#include "access/button_object.h"
#include "button/frame_mode.h"
#include "button/geometry.h"
#include "button/menu.h"
#include "button/paint.h"
#include "button/reaction.h"
#include "button/system_menu.h"
#include "core/module_hold.h"
#include "core/paint_now.h"
#include "core/settings_checks.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/caption_hook.h"
#include "subclass/control_channel.h"
#include "subclass/host_watch.h"
#include "subclass/overlay.h"
#include "subclass/procedure_gate.h"
#include "subclass/registry.h"

static const DWORD VISIBLE_CAPTION = WS_VISIBLE | WS_CAPTION;

static void RepaintButton(const subclassData& record)
{
    CaptionGeometry geometry;
    if (ComputeCaptionGeometry(record.window, &geometry))
        PaintButton(record.window, geometry, record.state);
}

// Only sends act (see control_channel.h); every other control message is
// answered as WM_NULL is, and acts on nothing.
static LRESULT AnswerCaptionControl(subclassData& record, WPARAM code, LPARAM lParam)
{
    LONG part = 0;
    switch (CaptionControlAction(code, ControlOriginOf(record.window, code))) {
    case CONTROL_QUERY: return 1;
    case CONTROL_REDRAW:
        Trace(" Title update");
        if (ApplyButtonMode(record) == MODE_FRAME)
            RepaintButton(record);
        return 0;
    case CONTROL_RESTORE: RestoreOriginalProc(record); return 0;
    case CONTROL_TAKE_PRESS:
        if (TakePressRequest(record.window, lParam, &part))
            PressButtonPart(record.window, part);
        return 0;
    case CONTROL_NOTHING: return 0;
    }
    return 0;
}

static LRESULT HandleNcPaint(subclassData& record, UINT message, WPARAM wParam, LPARAM lParam)
{
    Trace("HandleNcPaint");
    CaptionGeometry geometry;
    if (!ComputeCaptionGeometry(record.window, &geometry))
        return PassOn(record, message, wParam, lParam);  // gone: no region, no paint
    // Where the button shows on the screen: mirrored as a mirrored window paints
    // it, empty when it does not fit.
    RECT button = ScreenButtonRect(geometry, ButtonLayoutFor(geometry));
    HRGN buttonRegion = CreateRectRgnIndirect(&button);
    HRGN result = CreateRectRgn(0, 0, 1, 1);
    if (wParam > 1) {
        CombineRgn(result, (HRGN)wParam, buttonRegion, RGN_DIFF);
    } else {
        RECT windowRect = {};
        GetWindowRect(record.window, &windowRect);
        HRGN whole = CreateRectRgnIndirect(&windowRect);
        CombineRgn(result, whole, buttonRegion, RGN_DIFF);
        DeleteObject(whole);
    }
    LRESULT answer = PassOn(record, message, (WPARAM)result, lParam);
    DeleteObject(result);
    DeleteObject(buttonRegion);
    PaintButton(record.window, geometry, record.state);
    return answer;
}

static LRESULT HandleSetText(subclassData& record, UINT message, WPARAM wParam, LPARAM lParam,
                             LONG style)
{
    // Hidden while the text changes, so the system does not paint the caption.
    SetWindowLongW(record.window, GWL_STYLE, style & ~WS_VISIBLE);
    LRESULT answer = PassOn(record, message, wParam, lParam);
    SetWindowLongW(record.window, GWL_STYLE, style);
    NcPaintNow(record.window);
    return answer;
}

static LRESULT HandleCloseAndDestroy(subclassData& record, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    Trace("Handle Close and Destroy");
    return PassOn(record, message, wParam, lParam);
}

static LRESULT HandleNaive(subclassData& record, UINT message, WPARAM wParam, LPARAM lParam)
{
    Trace("HandleNaive");
    LRESULT answer = PassOn(record, message, wParam, lParam);
    RepaintButton(record);
    return answer;
}

static LRESULT HandleMouseActivate(subclassData& record, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    Trace("%%%%%%%%%%%%%%%%HandleMouseActivate%%%%%%%%%%%%%%%%%%% wp: %d - ", wParam);
    Trace("HitTest result: %d", (SHORT)LOWORD(lParam));
    if (LOWORD(lParam) == HTCAPTION)
        RepaintButton(record);
    PassOn(record, message, wParam, lParam);
    return MA_ACTIVATE;
}

static LRESULT HandleButton(subclassData& record, UINT message, WPARAM wParam, LPARAM lParam)
{
    Trace("%%%%%%%%%%%%%%%%HandleButton%%%%%%%%%%%%%%%%%%% wp: %d - ", wParam);
    const bool doubleClick = message == WM_NCLBUTTONDBLCLK;
    CaptionGeometry geometry;
    HitZone zone = ZONE_NONE;
    if (wParam == HTCAPTION && ComputeCaptionGeometry(record.window, &geometry)) {
        const ButtonLayout layout = ButtonLayoutFor(geometry);
        POINT screen, relative;
        zone = ZoneAtPoint(geometry, layout, lParam, &screen, &relative);
        Trace("**** Absolute X,Y: %d,%d, WindowOrigin.x: %d ButtonPosX: %d, ButtonPosY: %d, "
              "Click x,y: %d,%d",
              screen.x, screen.y, geometry.WindowOrigin.x, ButtonPosX(geometry, layout),
              ButtonPosY(geometry, layout), relative.x, relative.y);
        if (zone != ZONE_NONE) {
            Trace(zone == ZONE_BUTTON ? "OnButtonArea" : "OnArrowArea");
            if (doubleClick)
                Trace("DoubleClick");
        }
    }
    const ClickOutcome outcome = CaptionClick(zone, record.state, doubleClick);
    CarryOut(outcome.reaction, record, record.window);
    LRESULT result = 0;
    if (outcome.route == ROUTE_PASS_ON) {
        Trace("Sending message to the window proc");
        result = PassOn(record, message, wParam, lParam);
    } else {
        Trace("Handling the message and not sending");
    }
    if (outcome.paint == PAINT_MENU_THEN_BUTTON)
        ShowButtonMenu(record.window, geometry, record.state);
    // The host may have released the window while it handled the notification
    // or the menu was open, and the record with it: looked up again.
    if (outcome.paint != PAINT_NONE && StillSubclassed(record.window))
        DrawButton(record.window, geometry);
    return result;
}

// The system menu carries our entries in every state of the window: they are
// its way in from the keyboard.
static LRESULT HandleInitMenuPopup(subclassData& record, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    LRESULT answer = PassOn(record, message, wParam, lParam);  // the application's own first
    if (OpensSystemMenu(record.window, wParam, lParam))
        RefreshShareEntries(record.window, record);
    return answer;
}

static LRESULT HandleShareCommand(subclassData& record, UINT buttonCommand)
{
    CarryOutShareCommand(record, buttonCommand);
    // The host may have released the window while it handled the notification;
    // a minimized or hidden window shows no button.
    const LONG style = GetWindowLongW(record.window, GWL_STYLE);
    if ((style & VISIBLE_CAPTION) != VISIBLE_CAPTION || IsIconic(record.window) ||
        !StillSubclassed(record.window))
        return 0;
    if (OverlayOf(record) != nullptr)
        RedrawOverlay(record);
    else if (!ComposedWithoutOverlay(record))
        RepaintButton(record);
    return 0;
}

// The system composes the frame and the overlay shows the button: the frame
// and its messages are the system's, and the overlay follows the window.
static LRESULT HandleComposedFrame(subclassData& record, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    Trace("Composed frame message %x", message);
    if (message == WM_DESTROY)
        DestroyOverlay(record);
    // The frame under the overlay, reached while the overlay is not above
    // it yet: the button's zone still acts as the button.
    const POINT at = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    if ((message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK) &&
        IsWindowVisible(OverlayOf(record)) &&
        ClickButtonAt(record, at, message == WM_NCLBUTTONDBLCLK))
        return 0;
    const LRESULT answer = PassThrough(record, message, wParam, lParam);
    switch (message) {
    case WM_WINDOWPOSCHANGED:
    case WM_STYLECHANGED:
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
    case WM_SYSCOMMAND: FollowWindow(record); break;
    // Activation raises the window after these, past its overlay where the
    // system does not keep owned windows above their owner.
    case WM_ACTIVATE:
    case WM_NCACTIVATE: FollowWindowLater(record); break;
    }
    return answer;
}

static LRESULT HandleModeChanged(subclassData& record, UINT message, WPARAM wParam,
                                 LPARAM lParam)
{
    Trace("Composition changed");
    const LRESULT answer = PassThrough(record, message, wParam, lParam);
    ApplyButtonMode(record);
    return answer;
}

WindowHandler HandlerFor(UINT message)
{
    switch (message) {
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUIT:
    case WM_NCDESTROY: return HANDLER_CLOSE_AND_DESTROY;
    case WM_SETTEXT: return HANDLER_SET_TEXT;
    case WM_MOUSEACTIVATE: return HANDLER_MOUSE_ACTIVATE;
    case WM_NCPAINT: return HANDLER_NC_PAINT;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return HANDLER_BUTTON;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_STYLECHANGED:
    case WM_DISPLAYCHANGE:
    case WM_NCACTIVATE:
    case WM_SYNCPAINT:
    case WM_UNNAMED_00AE:
    case WM_SYSCOMMAND:
    case WM_CAPTURECHANGED:
    case WM_UNNAMED_0D00: return HANDLER_NAIVE;
    case WM_DPICHANGED: return HANDLER_FOLLOW;
    case WM_DWMCOMPOSITIONCHANGED:
    case WM_DWMNCRENDERINGCHANGED: return HANDLER_MODE_CHANGED;
    default: return HANDLER_NONE;
    }
}

// Nor the gate's look at the host, the caption control message, the
// accessible object's question, the system looks' forgetting, the system
// menu's entries or the accessible button's change notes.
bool PassesUntouched(UINT message)
{
    return HandlerFor(message) == HANDLER_NONE && message != CaptionMessage() &&
           message != WM_GETOBJECT && message != WM_INITMENUPOPUP && !LooksAtHost(message) &&
           !ChangesSystemLooks(message) && !ChangesButtonShowing(message);
}

static void TraceRouted(UINT message)
{
    switch (message) {
    case WM_DESTROY: Trace(" WindowProc WM_DESTROY"); break;
    case WM_CLOSE:
    case WM_QUIT: Trace("#### WindowProc WM_CLOSE"); break;
    case WM_NCDESTROY: Trace("WindowProc WM_NCDESTORY"); break;
    case WM_MOUSEACTIVATE: Trace("WM_MOUSEACTIVATE"); break;
    case WM_NCLBUTTONDOWN:
        Trace("WM_NCLBUTTONDOWN");
        Trace("WM_NCLBUTTONDBLCLK");
        break;
    case WM_NCLBUTTONDBLCLK: Trace("WM_NCLBUTTONDBLCLK"); break;
    }
}

static LRESULT Route(WindowHandler handler, subclassData& record, UINT message, WPARAM wParam,
                     LPARAM lParam, LONG style)
{
    TraceRouted(message);
    switch (handler) {
    case HANDLER_CLOSE_AND_DESTROY: return HandleCloseAndDestroy(record, message, wParam, lParam);
    case HANDLER_SET_TEXT: return HandleSetText(record, message, wParam, lParam, style);
    case HANDLER_MOUSE_ACTIVATE: return HandleMouseActivate(record, message, wParam, lParam);
    case HANDLER_NC_PAINT: return HandleNcPaint(record, message, wParam, lParam);
    case HANDLER_BUTTON: return HandleButton(record, message, wParam, lParam);
    case HANDLER_NAIVE: return HandleNaive(record, message, wParam, lParam);
    case HANDLER_NONE:
    case HANDLER_FOLLOW:
    case HANDLER_MODE_CHANGED: break;
    }
    return PassThrough(record, message, wParam, lParam);
}

static LRESULT RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT answer;
    subclassData* record = EnterProcedure(window, message, wParam, lParam, PROCEDURE_TOP_LEVEL,
                                          PassesUntouched(message), &answer);
    if (record == nullptr)
        return answer;
    if (message == WM_NCDESTROY && record->hook != nullptr)
        ReleaseHookHoldOfDestroyed(*record);  // nobody can release it any more
    if (message == WM_NCDESTROY) {
        ReleaseAccessibleButton(window);  // its clients lose it with the window
        if (ComposedWithoutOverlay(*record))
            DestroyOverlay(*record);  // its mark goes, also where WM_DESTROY came minimized
    }
    if (message == CaptionMessage())
        return AnswerCaptionControl(*record, wParam, lParam);
    LRESULT object = 0;
    if (message == WM_GETOBJECT && AnswerTitleBarObject(window, wParam, lParam, &object))
        return object;
    if (ChangesSystemLooks(message)) {  // in every state of the window
        ForgetSystemLooks();
        FollowWindowLater(*record);  // an overlay asks where the caption buttons went
    }
    if (message == WM_INITMENUPOPUP)
        return HandleInitMenuPopup(*record, message, wParam, lParam);
    if (message == WM_SYSCOMMAND) {
        const UINT shareCommand = ShareCommandOfMessage(window, wParam, *record);
        if (shareCommand != 0)
            return HandleShareCommand(*record, shareCommand);
    }
    const WindowHandler handler = HandlerFor(message);
    if (handler == HANDLER_NONE) {  // passed through in every state of the window
        if (TRACE_ENABLED && IsIconic(window))
            Trace("Window minimized so ignoring messages.");
        return PassThrough(*record, message, wParam, lParam);
    }
    if (handler == HANDLER_MODE_CHANGED)
        return HandleModeChanged(*record, message, wParam, lParam);
    if (OverlayOf(*record) != nullptr)  // in every state of the window: it follows them all
        return HandleComposedFrame(*record, message, wParam, lParam);
    if (IsIconic(window)) {
        Trace("Window minimized so ignoring messages.");
        return PassThrough(*record, message, wParam, lParam);
    }
    LONG style = GetWindowLongW(window, GWL_STYLE);
    if (ComposedWithoutOverlay(*record)) {
        if (message == WM_DESTROY)
            DestroyOverlay(*record);  // its mark goes with it
        return PassThrough(*record, message, wParam, lParam);
    }
    if ((style & VISIBLE_CAPTION) != VISIBLE_CAPTION)
        return PassThrough(*record, message, wParam, lParam);
    return Route(handler, *record, message, wParam, lParam, style);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    OurCall call;
    Trace("Entering WindowProc for msg: %x, hwnd: %x", message, window);
    const LRESULT answer = RouteMessage(window, message, wParam, lParam);
    // Clients that asked, or listen, are told what changed.
    if (ChangesButtonShowing(message))
        NoteButtonChange(window);
    return answer;
}
