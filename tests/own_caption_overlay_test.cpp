// Windows that draw their own caption, in a target process: the button stands
// in the overlay beside the caption buttons the window names, and nowhere when
// it names none. This process is the host, with the built library.
#include <gtest/gtest.h>

#include <vector>

#include "host_fixture.h"
#include "overlay_search.h"
#include "target_protocol.h"
#include "user_input.h"
#include "button/own_caption.h"

namespace {

// Puts each kind of self-drawn caption into a target process and judges the overlay from outside.
// For every case the target creates a window, the host hooks it and waits for the one overlay that
// belongs to it; then either the overlay has to stay hidden, or its place and a real click on it
// are checked. The expected place is worked out here from the window's client area, so it does not
// rest on the code that placed the overlay. A window is unhooked before it is asked to close.
class OwnCaptionOverlay : public HostFixture {
protected:
    HWND OverlayOf(HWND window)
    {
        std::vector<HWND> found = OverlaysOf(target_.Id(), window);
        for (int i = 1; i < 100 && found.empty(); ++i) {
            PumpMessages(20);
            found = OverlaysOf(target_.Id(), window);
        }
        // Two or more overlays count as a failure just like none, and both come back as null.
        return found.size() == 1 ? found[0] : nullptr;
    }
    // Looks once per 20 ms round, so 600 gives 30 rounds, and once more after the last wait. A
    // true result comes early; a false one costs the whole time.
    bool ShownWithin(HWND overlay, int ms)
    {
        for (int i = 0; i < ms / 20; ++i) {
            if (IsWindowVisible(overlay))
                return true;
            PumpMessages(20);
        }
        return IsWindowVisible(overlay) != FALSE;
    }
    // Where the target says its caption buttons are, window-relative.
    static RECT TargetsButtons(HWND window, bool mirrored)
    {
        RECT at = {};
        GetWindowRect(window, &at);
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        RECT client = {};
        GetClientRect(window, &client);
        // In a mirrored window client x grows leftwards, so the client's zero point is its right
        // edge on the screen. Subtracting the width gives the left edge, where the buttons start,
        // and adding their width gives the right end of the group.
        const LONG right = mirrored ? origin.x - client.right + OWN_BUTTONS * OWN_BUTTON_WIDTH
                                    : origin.x + client.right;
        RECT buttons = {right - OWN_BUTTONS * OWN_BUTTON_WIDTH, origin.y, right,
                        origin.y + OWN_BAND_HEIGHT};
        OffsetRect(&buttons, -at.left, -at.top);
        return buttons;
    }

    TargetProcess target_;
};

void Click(POINT p)
{
    MovePointer(p);
    PressLeftButton(SleepWhileInputSettles);
    Sleep(300);
}

TEST_F(OwnCaptionOverlay, ButtonOnlyBesideTheCaptionButtonsTheWindowNames)
{
    ASSERT_TRUE(target_.Start(L"Own caption overlay"));
    const struct {
        const char* name;
        TargetKind kind;
        bool tells, mirrored;
    } cases[] = {
        {"its frame removed, its buttons named", KIND_OWN_CAPTION_TELLS, true, false},
        {"its frame removed, mirrored, named", KIND_OWN_CAPTION_TELLS_MIRRORED, true, true},
        {"its frame removed, nothing named", KIND_OWN_CAPTION_SILENT, false, false},
        {"a known class, nothing named", KIND_OWN_CLASS_SILENT, false, false},
        {"a known class, its buttons named", KIND_OWN_CLASS_TELLS, true, false},
    };
    for (const auto& c : cases) {
        HWND window = (HWND)target_.Ask(TARGET_NEW_KIND, c.kind);
        ASSERT_NE(window, nullptr) << c.name;
        SetForegroundWindow(window);
        hookWindow_(window, 0, 0, 1);
        EXPECT_TRUE(Ours(window)) << c.name << ": decorated, as every such window";
        // An overlay is expected in the silent cases too; only its visibility tells them apart.
        const HWND overlay = OverlayOf(window);
        ASSERT_NE(overlay, nullptr) << c.name << ": its own caption has no frame to paint into";
        if (!c.tells) {
            EXPECT_FALSE(ShownWithin(overlay, 600)) << c.name << ": a button over its controls";
            unhookWindow_(window);
            PostMessageW(window, WM_CLOSE, 0, 0);
            continue;
        }
        ASSERT_TRUE(ShownWithin(overlay, 2000)) << c.name;
        PumpMessages(300);
        RECT at = {}, seen = {};
        GetWindowRect(window, &at);
        GetWindowRect(overlay, &seen);
        const RECT buttons = TargetsButtons(window, c.mirrored);
        const LONG margin = block_->buttonMargin;
        // The margin lies between the button and the near edge of the group: its right edge when
        // mirrored, otherwise its left.
        if (c.mirrored)
            EXPECT_EQ(seen.left, at.left + buttons.right + margin) << c.name;
        else
            EXPECT_EQ(seen.right, at.left + buttons.left - margin) << c.name;
        EXPECT_EQ(seen.top, at.top + buttons.top + (OWN_BAND_HEIGHT - BUTTON_HEIGHT) / 2) << c.name;
        EXPECT_EQ(seen.bottom - seen.top, (LONG)BUTTON_HEIGHT) << c.name;
        // The screen shows the stop face where the caption told puts it.
        CaptionGeometry g = {};
        ASSERT_TRUE(ComputeCaptionGeometry(window, &g)) << c.name;
        FitToCaptionButtons(buttons, &g);
        // The width comes from the overlay itself, since it depends on the label; the height and
        // margin are the design's.
        const ButtonLayout layout = {seen.right - seen.left, BUTTON_HEIGHT, margin};
        const POINT face = ArrowFaceOnScreen(g, FitButtonLayout(layout, g.dpi, g), FACE_ROW);
        if (!c.mirrored)
            EXPECT_EQ(Rgb(ScreenPixel(face.x, face.y)), kStopArrowFace.rows[FACE_ROW]) << c.name;
        // Emptied just before the click, so that the first entry read below comes from it.
        sink_.Clear();
        // A real click on its label (at the right end where mirrored) stops sharing.
        Click(POINT{c.mirrored ? seen.right - 8 : seen.left + 8, (seen.top + seen.bottom) / 2});
        ASSERT_TRUE(WaitForNotifications(1)) << c.name;
        EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_STOP_SHARING) << c.name;
        EXPECT_TRUE(IsWindow(window)) << c.name;
        unhookWindow_(window);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
}

}  // namespace
