// The caption button in a window of the library's own, for windows whose
// frame the system composes: a small popup owned by the decorated window, on
// its thread, that never takes activation or focus, stands exactly where the
// frame would show the button, is painted by the same painter and takes the
// same clicks. The decorated window's procedure keeps it in place.
#pragma once
#include <windows.h>
#include "button/frame_mode.h"
#include "button/geometry.h"
#include "subclass/subclass_data.h"
#include "vorlinthook.h"

#define OVERLAY_CLASS_NAME VORLINT_OVERLAY_CLASS
enum {
    OVERLAY_CLOSE = WM_APP + 0x0A15,  // to an overlay: destroy yourself, on your thread
    OVERLAY_FOLLOW = WM_APP + 0x0A16, // to an overlay: follow your window now
    OVERLAY_CLOSE_TIMEOUT_MS = 500,
    OVERLAY_FOLLOW_TIMER = 1,         // the overlay's one timer: follow once activation settled
    OVERLAY_SETTLE_MS = 100,   // bound on that request from another thread
};
// The overlay's answer to WM_GETOBJECT, handed at start-up by the room above:
// true with the answer for an object of ours, false for anything to pass on.
typedef bool (*OverlayObjectAnswer)(HWND overlay, WPARAM wParam, LPARAM lParam, LRESULT* answer);
void HandOverlayObjectAnswer(OverlayObjectAnswer answer);

// Decides the window's mode again and makes it so: an overlay made, placed and
// painted, or taken away with the frame painted again. Where a composed
// frame can have no overlay (its window could not be made), MODE_OVERLAY
// all the same, without a button: the frame hides anything painted into
// it, so nothing is, and no click is taken.
ButtonMode ApplyButtonMode(subclassData& record);
// A composed window left without an overlay: its frame is the system's alone.
bool ComposedWithoutOverlay(const subclassData& record);
bool ComposedWithoutOverlay(HWND window);
// Null in frame mode. The window's own procedures ask with its record; the
// forms with a handle look the record up.
HWND OverlayOf(const subclassData& record);
HWND OverlayOf(HWND window);
// The report kept for the window, or null without a record.
KeptReport* KeptReportOf(HWND window);
// The overlay to the button's place, shown or hidden as the window shows it.
void FollowWindow(const subclassData& record);
void FollowWindow(HWND window);
// The same, once the message being handled is done with.
void FollowWindowLater(const subclassData& record);
void RedrawOverlay(const subclassData& record);
// A click at a screen point of the window's button, taken as the frame takes
// it; false where the point is not on the button.
bool ClickButtonAt(subclassData& record, POINT screen, bool doubleClick);
bool ClickButtonAt(HWND window, POINT screen, bool doubleClick);
// Where the button stands now: beside the caption buttons the system reports
// while the overlay shows it, in the frame's own place otherwise.
bool ButtonGeometryOf(HWND window, CaptionGeometry* geometry);
// From any thread: on the overlay's own at once, from another by a bounded
// request. The mark and the kept report go with it.
void DestroyOverlay(const subclassData& record);
// Detach step: every overlay destroyed, then the window class removed.
void ShutdownOverlays();
