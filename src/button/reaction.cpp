// What a click or a menu command means: pure choices over the zone, the state
// and the settings.
#include "button/reaction.h"

#include "vorlinthook.h"
#include "core/notify.h"

static void (*stateChanged)(HWND decorated) = nullptr;

void HandStateChangeListener(void (*listener)(HWND decorated))
{
    stateChanged = listener;
}

static Reaction KeepState(LONG state)
{
    return Reaction{state, 0, false};
}

ClickOutcome CaptionClick(HitZone zone, LONG state, bool doubleClick)
{
    // A double click that starts a share, or lands on the arrow, is not a
    // caption double click: the window is neither maximized nor restored.
    const ClickRoute unlessDouble = doubleClick ? ROUTE_ANSWER_ZERO : ROUTE_PASS_ON;
    switch (zone) {
    case ZONE_BUTTON:
        if (state == 1)  // the host stops sharing; the caption sees no click
            return ClickOutcome{Reaction{1, NOTIFY_STOP_SHARING, false}, ROUTE_ANSWER_ZERO,
                                PAINT_NONE};
        if (state == 0)  // notified before the drag starts
            return ClickOutcome{Reaction{1, NOTIFY_START_WINDOW, true}, unlessDouble,
                                PAINT_BUTTON};
        return ClickOutcome{KeepState(state), unlessDouble, PAINT_BUTTON};
    case ZONE_ARROW:  // a single click runs the caption's own handling first
        return ClickOutcome{KeepState(state), unlessDouble, PAINT_MENU_THEN_BUTTON};
    default: return ClickOutcome{KeepState(state), ROUTE_PASS_ON, PAINT_NONE};
    }
}

ClickOutcome ChildClick(HitZone zone, LONG state)
{
    switch (zone) {
    case ZONE_BUTTON:
        if (state == 1)  // the parent's own procedure decides
            return ClickOutcome{KeepState(1), ROUTE_FORWARD, PAINT_NONE};
        if (state == 0)
            return ClickOutcome{Reaction{1, NOTIFY_START_WINDOW, true}, ROUTE_PASS_ON,
                                PAINT_NONE};
        return ClickOutcome{KeepState(state), ROUTE_PASS_ON, PAINT_NONE};
    case ZONE_ARROW: return ClickOutcome{KeepState(state), ROUTE_FORWARD, PAINT_NONE};
    default: return ClickOutcome{KeepState(state), ROUTE_PASS_ON, PAINT_NONE};
    }
}

void CarryOut(const Reaction& reaction, subclassData& record, HWND decorated)
{
    const LONG before = record.state;
    record.state = reaction.state;
    if (reaction.notify != 0) {
        const bool heard = NotifyHost(reaction.notify, reaction.withWindow ? decorated : nullptr);
        // Unless something else changed the state meanwhile (a release sets 1).
        if (!heard && record.state == reaction.state)
            record.state = before;
    }
    if (record.state != before && stateChanged)
        stateChanged(decorated);  // a client that asked hears of the new face
}
