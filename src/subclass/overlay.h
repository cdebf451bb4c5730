// The caption button in a window of the library's own, for windows whose
// frame the system composes: a small popup owned by the decorated window, on
// its thread, that never takes activation or focus, stands exactly where the
// frame would show the button, is painted by the same painter and takes the
// same clicks. The decorated window's procedure keeps it in place.
#pragma once
#include <windows.h>
#include "button/frame_mode.h"
#include "button/geometry.h"
#include "vorlinthook.h"

#define OVERLAY_CLASS_NAME VORLINT_OVERLAY_CLASS
enum {
    OVERLAY_CLOSE = WM_APP + 0x0A15,  // to an overlay: destroy yourself, on your thread
    OVERLAY_FOLLOW = WM_APP + 0x0A16, // to an overlay: follow your window now
    OVERLAY_CLOSE_TIMEOUT_MS = 500,
    OVERLAY_FOLLOW_TIMER = 1,         // the overlay's one timer: follow once activation settled
    OVERLAY_SETTLE_MS = 100,   // bound on that request from another thread
};
// Marks a composed window that got no overlay (all taken, or none could be made).
#define WITHOUT_OVERLAY_PROPERTY L"VorlintWithoutOverlay"

// The overlay's answer to WM_GETOBJECT, handed at start-up by the room above:
// true with the answer for an object of ours, false for anything to pass on.
typedef bool (*OverlayObjectAnswer)(HWND overlay, WPARAM wParam, LPARAM lParam, LRESULT* answer);
void HandOverlayObjectAnswer(OverlayObjectAnswer answer);

// Decides the window's mode again and makes it so: an overlay made, placed and
// painted, or taken away with the frame painted again. Where a composed
// frame can have no overlay, MODE_OVERLAY all the same, without a button:
// the frame hides anything painted into it, so nothing is, and no click is taken.
ButtonMode ApplyButtonMode(HWND window);
// A composed window left without an overlay: its frame is the system's alone.
bool ComposedWithoutOverlay(HWND window);
HWND OverlayOf(HWND window);  // null in frame mode
// The overlay to the button's place, shown or hidden as the window shows it.
void FollowWindow(HWND window);
// The same, once the message being handled is done with.
void FollowWindowLater(HWND window);
void RedrawOverlay(HWND window);
// A click at a screen point of the window's button, taken as the frame takes
// it; false where the point is not on the button.
bool ClickButtonAt(HWND window, POINT screen, bool doubleClick);
// Where the button stands now: beside the caption buttons the system reports
// while the overlay shows it, in the frame's own place otherwise.
bool ButtonGeometryOf(HWND window, CaptionGeometry* geometry);
// From any thread: on the overlay's own at once, from another by a bounded request.
void DestroyOverlay(HWND window);
// Detach step: every overlay destroyed, then the window class removed.
void ShutdownOverlays();
