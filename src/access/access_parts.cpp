// The button's parts as assistive technology sees them: pure over one read
// of the window, and the reader.
#include "access/access_parts.h"

#include <ole2.h>
#include <oleacc.h>

#include "resource.h"
#include "button/paint.h"
#include "core/settings_checks.h"
#include "subclass/overlay.h"
#include "subclass/registry.h"

bool ValidPart(LONG part)
{
    return part >= PART_SELF && part <= PART_ARROW;
}

RECT PartRect(const ButtonView& view, LONG part)
{
    RECT r = view.button;
    if (!view.shown || part == PART_SELF)
        return r;
    // The arrow zone is the button's last arrowZone pixels, which a mirrored
    // window shows at its left end; the label is the rest.
    const LONG zone = view.layout.arrowZone;
    const bool arrowLeft = view.geometry.mirrored != FALSE;
    if (part == PART_ARROW) {
        if (arrowLeft)
            r.right = r.left + zone;
        else
            r.left = r.right - zone;
    } else if (arrowLeft) {
        r.left += zone;
    } else {
        r.right -= zone;
    }
    return r;
}

LONG PartRole(LONG part)
{
    switch (part) {
    case PART_LABEL: return ROLE_SYSTEM_PUSHBUTTON;
    case PART_ARROW: return ROLE_SYSTEM_BUTTONMENU;
    default: return ROLE_SYSTEM_SPLITBUTTON;
    }
}

LONG PartState(const ButtonView& view, LONG part)
{
    LONG states = 0;
    if (!view.shown)
        states |= STATE_SYSTEM_INVISIBLE;
    // A disabled window takes no click; a label click does nothing in a
    // state that is neither shared nor unshared.
    if (!view.enabled || (part == PART_LABEL && view.state != 0 && view.state != 1))
        states |= STATE_SYSTEM_UNAVAILABLE;
    if (part == PART_ARROW)
        states |= STATE_SYSTEM_HASPOPUP;
    return states;
}

UINT PartNameId(const ButtonView& view, LONG part)
{
    return part == PART_ARROW ? IDS_SHARE_OPTIONS : ChooseButtonFace(view.state).label;
}

UINT PartActionId(LONG part)
{
    return part == PART_ARROW ? IDS_ACTION_OPEN : IDS_ACTION_PRESS;
}

LONG PartAtPoint(const ButtonView& view, POINT screen)
{
    if (!view.shown || !PtInRect(&view.button, screen))
        return -1;
    switch (ZoneAtPoint(view.geometry, view.layout, MAKELPARAM(screen.x, screen.y))) {
    case ZONE_BUTTON: return PART_LABEL;
    case ZONE_ARROW: return PART_ARROW;
    default: return PART_SELF;
    }
}

POINT PartActionPoint(const ButtonView& view, LONG part)
{
    const RECT r = PartRect(view, part == PART_ARROW ? PART_ARROW : PART_LABEL);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool SameShowing(const ButtonView& a, const ButtonView& b)
{
    return a.shown == b.shown;
}

bool SameName(const ButtonView& a, const ButtonView& b)
{
    return PartNameId(a, PART_SELF) == PartNameId(b, PART_SELF);
}

bool SameStates(const ButtonView& a, const ButtonView& b)
{
    for (LONG part = PART_SELF; part <= PART_ARROW; ++part)
        if ((PartState(a, part) & ~STATE_SYSTEM_INVISIBLE) !=
            (PartState(b, part) & ~STATE_SYSTEM_INVISIBLE))
            return false;
    return true;
}

bool ReadButtonView(HWND window, ButtonView* view)
{
    *view = ButtonView{};
    // A record that only passes on, below another party's procedure, has no button.
    const subclassData* record = FindSubclassData(window);
    if (record == nullptr || record->state == RECORD_PASSING_ON ||
        !ButtonGeometryOf(window, &view->geometry))
        return false;
    view->state = record->state;
    view->layout = ButtonLayoutFor(view->geometry);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    // A composed window left without an overlay shows no button.
    view->shown = (style & (WS_VISIBLE | WS_CAPTION)) == (WS_VISIBLE | WS_CAPTION) &&
                  !IsIconic(window) && ShareState() != 0 && !ComposedWithoutOverlay(window) &&
                  ButtonShown(view->geometry, view->layout);
    view->enabled = (style & WS_DISABLED) == 0;
    if (view->shown)
        view->button = ScreenButtonRect(view->geometry, view->layout);
    view->shown = view->shown && !IsRectEmpty(&view->button);
    return true;
}

TitleBarChild TitleBarChildOf(LONG childId, LONG systemChildren)
{
    if (childId == CHILDID_SELF)
        return TitleBarChild{TitleBarChild::SELF, 0};
    if (childId >= 1 && childId <= systemChildren)
        return TitleBarChild{TitleBarChild::SYSTEM, childId};
    if (childId == ButtonChildOfTitleBar(systemChildren))
        return TitleBarChild{TitleBarChild::BUTTON, 0};
    return TitleBarChild{TitleBarChild::NONE, 0};
}

LONG ButtonChildOfTitleBar(LONG systemChildren)
{
    return systemChildren + 1;
}
