// Where a window's caption is and how big its button is: plain data, worked
// out by the geometry and handed to the painter, the menu, the overlay and
// the accessible button.
#pragma once
#include <windows.h>

enum { ARROW_ZONE_WIDTH = 20 };

enum HitZone { ZONE_NONE, ZONE_BUTTON, ZONE_ARROW };

struct CaptionGeometry {
    LONG captionWidth;
    LONG captionHeight;
    POINT WindowOrigin;  // screen coordinates
    RECT captionRect;    // window-relative
    // How the window shows its caption, beyond where the button sits.
    LONG windowWidth;    // a mirrored window shows window-relative x at windowWidth - 1 - x
    LONG iconRight;      // window-relative end of the caption icon (the system menu zone)
    UINT dpi;            // the window's dots per inch
    BOOL mirrored;       // WS_EX_LAYOUTRTL: the window DC mirrors what is painted
    // The application draws its caption itself: nothing here says where its
    // own controls are, so no button is shown over them.
    BOOL ownCaption;
    // Such a window said where its own caption buttons are: the caption above
    // is the band of their height, ending at them (FitToCaptionButtons).
    BOOL buttonsTold;
};

struct ButtonLayout {
    LONG width;
    LONG height;
    LONG margin;
    LONG arrowZone = ARROW_ZONE_WIDTH;  // the drop-down part at the right end
};
