// The caption button as one read of its window shows it to assistive
// technology: plain data, kept for each window a client was told of.
#pragma once
#include <windows.h>
#include "button/caption_geometry.h"

// The button as one read of the window shows it.
struct ButtonView {
    bool shown;       // on the screen: the window visible, not minimized, the button fits
    bool enabled;     // the window takes clicks
    LONG state;       // the record's
    CaptionGeometry geometry;
    ButtonLayout layout;
    RECT button;      // screen; empty when not shown
};
