// What a click on the caption button or a command of its menu means, decided
// apart from the Win32 calls that carry it out.
#pragma once
#include <windows.h>
#include "button/geometry.h"
#include "subclass/subclass_data.h"

// What a click or a menu command does to the window's record and the host.
struct Reaction {
    LONG state;       // the record's state afterwards
    int notify;       // NOTIFY_* code to send, 0 for none
    bool withWindow;  // the notification names the decorated window; else null
};

// Where the click itself goes.
enum ClickRoute {
    ROUTE_PASS_ON,      // to the window's original procedure
    ROUTE_ANSWER_ZERO,  // nowhere: answered 0 here
    ROUTE_FORWARD,      // posted to the parent as a caption click
};

// What is painted after a click on a top-level window.
enum ClickPaint { PAINT_NONE, PAINT_BUTTON, PAINT_MENU_THEN_BUTTON };

struct ClickOutcome {
    Reaction reaction;
    ClickRoute route;
    ClickPaint paint;
};

// Pure over the zone, the record's state and the kind of click.
// A caption click (HTCAPTION) on a top-level window.
ClickOutcome CaptionClick(HitZone zone, LONG state, bool doubleClick);
// A WM_NCLBUTTONDOWN on a child window, classified on its parent's caption.
ClickOutcome ChildClick(HitZone zone, LONG state);

// Told after a click or a command changed a record's state, handed at
// start-up by the room above: the accessible button's clients hear of it.
void HandStateChangeListener(void (*listener)(HWND decorated));

// The record's state first, then the notification; decorated is the window
// that a notification with a window names. A notification that the host did
// not take in time takes its state change back, so the button never shows a
// state the host has not heard of.
void CarryOut(const Reaction& reaction, subclassData& record, HWND decorated);
