// What assistive technology is told about the caption button: its two parts,
// where they stand, their names, roles, states and actions. Decided from the
// geometry that the painter and the click zones use, so the object stands
// where the pixels are, mirrored and scaled alike.
#pragma once
#include <windows.h>
#include "access/button_view.h"
#include "button/geometry.h"

// Child ids of the button object: itself, the label part and the arrow part.
enum { PART_SELF = 0, PART_LABEL = 1, PART_ARROW = 2, PART_COUNT = 2 };

bool ValidPart(LONG part);
// Screen rectangles: the whole, the label (the click zone of the button) and
// the arrow (the drop-down zone at the end, left in a mirrored window).
RECT PartRect(const ButtonView& view, LONG part);
LONG PartRole(LONG part);
LONG PartState(const ButtonView& view, LONG part);
UINT PartNameId(const ButtonView& view, LONG part);
UINT PartActionId(LONG part);
// PART_LABEL or PART_ARROW under a screen point, by the click zones; PART_SELF
// on the button outside both zones, -1 off it.
LONG PartAtPoint(const ButtonView& view, POINT screen);
// Where an action on a part clicks: the middle of its zone.
POINT PartActionPoint(const ButtonView& view, LONG part);
// Whether a client is told of a change between two reads.
bool SameShowing(const ButtonView& a, const ButtonView& b);
bool SameName(const ButtonView& a, const ButtonView& b);
bool SameStates(const ButtonView& a, const ButtonView& b);

// The thin reader: false where the window has no record, one that only
// passes on, or no geometry.
bool ReadButtonView(HWND window, ButtonView* view);

// Children of a title bar that holds the system's own children first, ours after.
struct TitleBarChild {
    enum Kind { SELF, SYSTEM, BUTTON, NONE } kind;
    LONG id;  // the system's child id for SYSTEM
};
TitleBarChild TitleBarChildOf(LONG childId, LONG systemChildren);
LONG ButtonChildOfTitleBar(LONG systemChildren);
