// ChildWindowProc: the procedure of a child window over a decorated caption.
// It paints nothing; it asks the top-level window to repaint and hands it
// the clicks that land on the button.
#include "subclass/window_proc.h"

#include "vorlinthook.h"
#include "button/geometry.h"
#include "button/reaction.h"
#include "core/module_hold.h"
#include "core/settings_checks.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/control_channel.h"
#include "subclass/host_watch.h"
#include "subclass/procedure_gate.h"
#include "subclass/registry.h"

// Runs ahead of a child window's original procedure and turns what happens to the child into work
// for the decorated parent. ChildProc first has EnterProcedure find the record, then answers the
// caption commands itself, and sorts what is left with ChildHandlerFor. Paint, position and
// activation messages post a repaint to the parent and still reach the child; a non-client press
// is tested against the parent's button. A minimized or hidden child skips both.
static void PostRepaintToParent(const subclassData& record)
{
    PostMessageW(record.parent, WM_SYNCPAINT, 1, 0);
}

// Measures the press against the parent's caption, not the child's, since the button belongs to
// the parent. The zone and the recorded state decide the reaction, which is carried out on the
// parent whether or not the press is then forwarded.
static LRESULT HandleButtonForParent(subclassData& record, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    Trace("***************HandleButtonForParent**********************");
    CaptionGeometry geometry;
    if (!ComputeCaptionGeometry(record.parent, &geometry))
        return PassOn(record, message, wParam, lParam);  // parent gone: outside the button
    const ButtonLayout layout = ButtonLayoutFor(geometry);
    POINT screen, relative;
    HitZone zone = ZoneAtPoint(geometry, layout, lParam, &screen, &relative);
    Trace("**** For parent: Absolute X,Y: %d,%d ButtonPosX: %d, ButtonPosY: %d, Click x,y: "
          "%d,%d rel: %d,%d",
          screen.x, screen.y, ButtonPosX(geometry, layout), ButtonPosY(geometry, layout),
          relative.x, relative.y, -geometry.WindowOrigin.x, -geometry.WindowOrigin.y);
    if (zone == ZONE_BUTTON) {
        Trace("On button area");
    } else if (zone == ZONE_ARROW) {
        Trace("On Arrow area");
        Trace("Sending mouse down: %d,%d", screen.x, screen.y);
    }
    const ClickOutcome outcome = ChildClick(zone, record.state);
    CarryOut(outcome.reaction, record, record.parent);
    if (outcome.route == ROUTE_FORWARD) {
        // The press becomes a caption press for the parent, and returning 0 keeps it from the
        // child as well. lParam can go unchanged because non-client mouse messages carry screen
        // coordinates, not ones relative to a window.
        PostMessageW(record.parent, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return 0;
    }
    return PassOn(record, message, wParam, lParam);
}

ChildHandler ChildHandlerFor(UINT message)
{
    switch (message) {
    case WM_ACTIVATE:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_ACTIVATEAPP:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_STYLECHANGED:
    case WM_DISPLAYCHANGE:
    case WM_SYNCPAINT: return CHILD_REPAINT_PARENT;
    case WM_NCLBUTTONDOWN: return CHILD_BUTTON;
    default: return CHILD_NONE;
    }
}

// Nor the gate's look at the host or the caption control message.
bool ChildPassesUntouched(UINT message)
{
    return ChildHandlerFor(message) == CHILD_NONE && message != CaptionMessage() &&
           message != WM_NCDESTROY && !LooksAtHost(message);
}

// Whether the child's state (minimized or hidden) passes every message
// through, with the trace line that says why.
static bool InPassThroughState(HWND window)
{
    if (IsIconic(window)) {
        Trace("Window minimized so ignoring messages.");
        return true;
    }
    if ((GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) == 0) {
        Trace("Window invisible so ignoring messages.");
        return true;
    }
    return false;
}

static LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Trace("Entering ChildWindowProc for msg: %x, hwnd: %x", message, window);
    LRESULT answer;
    subclassData* record = EnterProcedure(window, message, wParam, lParam, PROCEDURE_CHILD,
                                          ChildPassesUntouched(message), &answer);
    if (record == nullptr)
        return answer;
    if (message == CaptionMessage()) {  // only sends act (control_channel.h)
        const ControlAction action = CaptionControlAction(wParam, ControlOriginOf(window, wParam));
        if (action == CONTROL_QUERY)
            return 1;
        if (action == CONTROL_RESTORE)
            RestoreOriginalProc(*record);
        return 0;
    }
    const ChildHandler handler = ChildHandlerFor(message);
    if (handler == CHILD_NONE) {  // passed through in every state of the window
        if (TRACE_ENABLED)
            InPassThroughState(window);
        return PassThrough(*record, message, wParam, lParam);
    }
    if (InPassThroughState(window))
        return PassThrough(*record, message, wParam, lParam);
    if (handler == CHILD_BUTTON)
        return HandleButtonForParent(*record, message, wParam, lParam);
    PostRepaintToParent(*record);
    return PassThrough(*record, message, wParam, lParam);
}

LRESULT CALLBACK ChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Declared out here so that it outlives everything ChildProc does, including its return.
    OurCall call;
    return ChildProc(window, message, wParam, lParam);
}
