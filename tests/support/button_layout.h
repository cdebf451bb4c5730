// Where the parts of a window's button lie, from the geometry functions and the
// design's sizes, for tests that look at pixels or click.
#pragma once
#include <windows.h>

#include "button/geometry.h"
#include "core/process_state.h"
#include "design_colours.h"

// The arrow end is flush with the button's right end, so its place does not
// depend on the button's width: a layout of any width finds it, also for a
// button that another process measured.
inline ButtonLayout AnyWidthLayout(LONG margin)
{
    return ButtonLayout{INITIAL_BUTTON_WIDTH, BUTTON_HEIGHT, margin};
}

// Window-relative left edge of the arrow end.
inline LONG ArrowEndLeft(const CaptionGeometry& g, const ButtonLayout& layout)
{
    return GetButtonRect(g, layout).right - ARROW_END_WIDTH;
}

// The label's part of the button, window-relative: from the left edge to the arrow end.
inline RECT LabelPart(const CaptionGeometry& g, const ButtonLayout& layout)
{
    RECT part = GetButtonRect(g, layout);
    part.right = ArrowEndLeft(g, layout);
    return part;
}

// Screen point of the arrow's face column in one row of the button.
inline POINT ArrowFaceOnScreen(const CaptionGeometry& g, const ButtonLayout& layout, int row)
{
    POINT p = {g.WindowOrigin.x + ArrowEndLeft(g, layout) + ARROW_FACE_COLUMN,
               g.WindowOrigin.y + ButtonPosY(g, layout) + row};
    return p;
}
