// Where a button overlay stands and whether it shows: pure.
#include "button/overlay_place.h"

OverlayPlace PlaceOverlay(const RECT& button, const WindowShowing& s)
{
    const bool fits = button.right > button.left && button.bottom > button.top;
    OverlayPlace place;
    place.rect = button;
    place.shown = fits && s.visible && !s.minimized && s.captioned && !s.cloaked;
    return place;
}
