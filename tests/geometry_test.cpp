// Caption geometry and hit zones, on exact numbers and on real windows.
#include <gtest/gtest.h>

#include "button/geometry.h"
#include "test_support.h"

namespace {

const DWORD kFull = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// SM_CXSIZE, SM_CXFRAME, SM_CYFRAME, SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CYCAPTION
const CaptionMetrics kFirstMetrics = {18, 4, 4, 3, 3, 19};
const CaptionMetrics kSecondMetrics = {18, 4, 4, 3, 3, 22};
const ButtonLayout kLayout = {94, 18, 2};

TEST(Geometry, ReservedRightWidthByStyles)
{
    const LONG f = 3, b = 18;  // dialog frame
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        LONG expected;
    } cases[] = {
        {"bare", 0, 0, f + 2},
        {"help only", 0, WS_EX_CONTEXTHELP, f + 2 + b},
        {"close", WS_SYSMENU, 0, f + 2 + b},
        {"close and help", WS_SYSMENU, WS_EX_CONTEXTHELP, f + 2 + 2 * b},
        {"minimize box, no close", WS_MINIMIZEBOX, 0, f + 2 * b},
        {"maximize box and help: help ignored", WS_MAXIMIZEBOX, WS_EX_CONTEXTHELP, f + 2 * b},
        {"close and both boxes", WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, f + 3 * b},
        {"close, box and help", WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_CONTEXTHELP, f + 3 * b},
        {"thick frame", WS_THICKFRAME | WS_SYSMENU, 0, 4 + 2 + b},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReservedRightWidth(c.style, c.exStyle, kFirstMetrics), c.expected) << c.name;
}

TEST(Geometry, FirstWorkedExample)
{
    CaptionGeometry g;
    CaptionGeometryFrom({100, 50, 900, 650}, kFull, 0, kFirstMetrics, &g);
    EXPECT_EQ(ReservedRightWidth(kFull, 0, kFirstMetrics), 58);
    EXPECT_EQ(g.captionWidth, 738);
    EXPECT_EQ(g.captionHeight, 18);
    EXPECT_EQ(g.WindowOrigin.x, 100);
    EXPECT_EQ(g.WindowOrigin.y, 50);
    EXPECT_EQ(g.captionRect.left, 4);
    EXPECT_EQ(g.captionRect.top, 4);
    EXPECT_EQ(g.captionRect.right, 742);
    EXPECT_EQ(g.captionRect.bottom, 22);
    RECT button = GetButtonRect(g, kLayout);
    EXPECT_EQ(button.left, 646);
    EXPECT_EQ(button.top, 4);
    EXPECT_EQ(button.right, 740);
    EXPECT_EQ(button.bottom, 22);
    POINT anchor = GetMenuAnchor(g, kLayout, 100, 50);
    EXPECT_EQ(anchor.x, 746);
    EXPECT_EQ(anchor.y, 73);
    POINT search = ChildSearchPoint(g, kLayout);
    EXPECT_EQ(search.x, 646);
    EXPECT_EQ(search.y, 4);
}

TEST(Geometry, SecondWorkedExample)
{
    CaptionGeometry g;
    CaptionGeometryFrom({200, 100, 600, 400}, WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP,
                        kSecondMetrics, &g);
    EXPECT_EQ(g.captionWidth, 356);
    EXPECT_EQ(g.captionHeight, 21);
    EXPECT_EQ(g.captionRect.left, 3);
    EXPECT_EQ(g.captionRect.top, 3);
    EXPECT_EQ(g.captionRect.right, 359);
    EXPECT_EQ(g.captionRect.bottom, 24);
    EXPECT_EQ(ButtonPosX(g, kLayout), 263);
    EXPECT_EQ(ButtonPosY(g, kLayout), 4);  // 3 + 3 / 2: an odd surplus sits nearer the top
    POINT anchor = GetMenuAnchor(g, kLayout, 200, 100);
    EXPECT_EQ(anchor.x, 463);
    EXPECT_EQ(anchor.y, 123);
}

LPARAM Point(int x, int y) { return MAKELPARAM((WORD)(SHORT)x, (WORD)(SHORT)y); }

TEST(Geometry, ZonesOfTheFirstExampleOnTheirBorders)
{
    CaptionGeometry g;
    CaptionGeometryFrom({100, 50, 900, 650}, kFull, 0, kFirstMetrics, &g);
    struct Case {
        int x, y;
        HitZone zone;
    } cases[] = {
        {746, 54, ZONE_BUTTON}, {745, 54, ZONE_NONE},   {819, 71, ZONE_BUTTON},
        {820, 54, ZONE_ARROW},  {839, 71, ZONE_ARROW},  {840, 60, ZONE_NONE},
        {800, 53, ZONE_NONE},   {800, 72, ZONE_NONE},   {830, 72, ZONE_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoneAtPoint(g, kLayout, Point(c.x, c.y)), c.zone) << c.x << "," << c.y;
}

TEST(Geometry, SignedCoordinatesAndUnclampedNarrowWindows)
{
    // A window on a monitor left of the primary one: x from a low word 0xFFF6 is -10.
    CaptionGeometry g;
    CaptionGeometryFrom({-300, 10, -100, 110}, WS_CAPTION, 0, kFirstMetrics, &g);
    const LONG left = ButtonPosX(g, kLayout) + g.WindowOrigin.x;
    const LONG top = ButtonPosY(g, kLayout) + g.WindowOrigin.y;
    POINT screen, relative;
    EXPECT_EQ(ZoneAtPoint(g, kLayout, Point(left, top), &screen, &relative), ZONE_BUTTON);
    EXPECT_EQ(screen.x, left);
    EXPECT_EQ(relative.x, ButtonPosX(g, kLayout));
    LPARAM minusTen = MAKELPARAM(0xFFF6, 20);
    ZoneAtPoint(g, kLayout, minusTen, &screen, &relative);
    EXPECT_EQ(screen.x, -10);
    EXPECT_EQ(relative.x, 290);

    // Narrower than frames and buttons: a negative caption width, a button left of the frame.
    CaptionGeometryFrom({0, 0, 40, 40}, kFull, 0, kFirstMetrics, &g);
    EXPECT_EQ(g.captionWidth, 40 - 4 - 58);
    EXPECT_EQ(ButtonPosX(g, kLayout), 4 + (40 - 4 - 58) - 2 - 94);
}

TEST(Geometry, CaptionHeightsAroundTheButtonHeight)
{
    struct Case {
        int cyCaption;
        LONG buttonTop;   // caption top 3 + (cyCaption - 1 - 18) / 2, truncated toward zero
        LONG anchorY;
    } cases[] = {
        {19, 3, 3 + 18 + 1},      // equal heights
        {18, 3, 3 + 17 + 1},      // -1 / 2 is 0: the button reaches one row below
        {16, 2, 3 + 16 + 1},      // -3 / 2 is -1: one row above the caption
        {22, 4, 3 + 19 + 1},      // 3 / 2 is 1
        {25, 6, 3 + 21 + 1},      // 6 / 2 is 3
    };
    for (const Case& c : cases) {
        CaptionMetrics m = kFirstMetrics;
        m.cyCaption = c.cyCaption;
        CaptionGeometry g;
        CaptionGeometryFrom({0, 0, 500, 300}, WS_CAPTION, 0, m, &g);
        EXPECT_EQ(ButtonPosY(g, kLayout), c.buttonTop) << c.cyCaption;
        EXPECT_EQ(GetMenuAnchor(g, kLayout, 0, 0).y, c.anchorY) << c.cyCaption;
    }
}

// The reader takes the rectangle, both styles and the metrics from the
// system; the extended style counts for a window without minimize and
// maximize boxes, whose help button takes room.
TEST(Geometry, ReaderTakesTheSystemValues)
{
    const LONG b = GetSystemMetrics(SM_CXSIZE);
    const LONG dialog = GetSystemMetrics(SM_CXDLGFRAME), thick = GetSystemMetrics(SM_CXFRAME);
    const DWORD help = WS_EX_CONTEXTHELP;
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        LONG reserved;
    } cases[] = {
        {"overlapped", TEST_CAPTION_STYLE, 0, thick + 3 * b},
        {"dialog frame, close and help", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, help,
         dialog + 2 + 2 * b},
        {"thick frame, close and help", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, help,
         thick + 2 + 2 * b},
        {"dialog frame, close only", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, dialog + 2 + b},
        {"boxes and help: help ignored", TEST_CAPTION_STYLE, help, thick + 3 * b},
    };
    for (const Case& c : cases) {
        HWND window = CreateRecordingWindow(L"geometry", c.style, c.exStyle, {50, 60, 650, 460});
        const DWORD exStyle = (DWORD)GetWindowLongW(window, GWL_EXSTYLE);
        ASSERT_EQ(exStyle & help, c.exStyle & help) << c.name;
        CaptionGeometry live, expected;
        ASSERT_TRUE(ComputeCaptionGeometry(window, &live)) << c.name;
        RECT rect;
        GetWindowRect(window, &rect);
        const LONG frame = (c.style & WS_THICKFRAME) ? thick : dialog;
        EXPECT_EQ(live.captionWidth, (rect.right - rect.left) - frame - c.reserved) << c.name;
        CaptionGeometryFrom(rect, GetWindowLongW(window, GWL_STYLE), exStyle, ReadCaptionMetrics(),
                            &expected);
        EXPECT_EQ(memcmp(&live, &expected, sizeof(live)), 0) << c.name;
        EXPECT_EQ(live.WindowOrigin.x, 50) << c.name;
        EXPECT_EQ(live.captionHeight, GetSystemMetrics(SM_CYCAPTION) - 1) << c.name;
        DestroyWindow(window);
        CaptionGeometry untouched;
        memset(&untouched, 0x5A, sizeof(untouched));
        EXPECT_FALSE(ComputeCaptionGeometry(window, &untouched));
        EXPECT_EQ(untouched.captionWidth, 0x5A5A5A5A);
    }
}

// Every size of the button follows the window's DPI; the width follows the
// DPI it was measured at, and no button is taller than its caption.
TEST(Geometry, LayoutAtEachDpiAndCaptionHeight)
{
    struct Case {
        const char* name;
        ButtonLayout measured;
        UINT measuredDpi;
        UINT dpi;
        LONG captionHeight;
        ButtonLayout expected;
    } cases[] = {
        {"96: as measured", {94, 18, 2}, 96, 96, 18, {94, 18, 2, 20}},
        {"120: 125 %, halves rounded up", {94, 18, 2}, 96, 120, 40, {118, 23, 3, 25}},
        {"144: 150 %", {94, 18, 2}, 96, 144, 27, {141, 27, 3, 30}},
        {"192: 200 %", {94, 18, 2}, 96, 192, 36, {188, 36, 4, 40}},
        {"measured at 144, shown at 144", {143, 18, 2}, 144, 144, 27, {143, 27, 3, 30}},
        {"measured at 144, shown at 96", {141, 18, 2}, 144, 96, 18, {94, 18, 2, 20}},
        {"a 16-pixel caption: 15 rows", {94, 18, 2}, 96, 96, 15, {94, 15, 2, 20}},
        {"one row short", {94, 18, 2}, 96, 96, 17, {94, 17, 2, 20}},
        {"a taller caption keeps 18", {94, 18, 2}, 96, 96, 21, {94, 18, 2, 20}},
        {"144 in a 20-row caption", {94, 18, 2}, 96, 144, 20, {141, 20, 3, 30}},
        {"DPI not known counts as 96", {94, 18, 2}, 96, 0, 18, {94, 18, 2, 20}},
    };
    for (const Case& c : cases) {
        CaptionGeometry g = {};
        g.captionHeight = c.captionHeight;
        g.dpi = c.dpi;
        const ButtonLayout got = FitButtonLayout(c.measured, c.measuredDpi, g);
        EXPECT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_EQ(got.height, c.expected.height) << c.name;
        EXPECT_EQ(got.margin, c.expected.margin) << c.name;
        EXPECT_EQ(got.arrowZone, c.expected.arrowZone) << c.name;
    }
    EXPECT_EQ(ScaleToDpi(-9, 144), -14);  // a font height: rounded away from zero
    EXPECT_EQ(ScaleToDpi(-11, 120), -14);
    EXPECT_EQ(ScaleToDpi(19, 144), 29);
    EXPECT_EQ(ScaleToDpi(6, 120), 8);
}

// A caption lower than the button: the fitted button fills it row for row,
// and the zones and the menu anchor follow, so nothing spills.
TEST(Geometry, ShortCaptionsKeepTheButtonInside)
{
    for (int cyCaption : {16, 17, 18}) {
        CaptionMetrics m = kFirstMetrics;
        m.cyCaption = cyCaption;
        CaptionGeometry g;
        CaptionGeometryFrom({100, 50, 900, 650}, kFull, 0, m, &g);
        const ButtonLayout layout = FitButtonLayout(kLayout, 96, g);
        const RECT b = GetButtonRect(g, layout);
        EXPECT_EQ(b.top, g.captionRect.top) << cyCaption;
        EXPECT_EQ(b.bottom, g.captionRect.bottom) << cyCaption;
        EXPECT_EQ(GetMenuAnchor(g, layout, 100, 50).y, 50 + g.captionRect.bottom + 1) << cyCaption;
        const int x = 100 + b.left + 10;
        EXPECT_EQ(ZoneAtPoint(g, layout, Point(x, 50 + g.captionRect.top)), ZONE_BUTTON);
        EXPECT_EQ(ZoneAtPoint(g, layout, Point(x, 50 + g.captionRect.bottom - 1)), ZONE_BUTTON);
        EXPECT_EQ(ZoneAtPoint(g, layout, Point(x, 50 + g.captionRect.top - 1)), ZONE_NONE);
        EXPECT_EQ(ZoneAtPoint(g, layout, Point(x, 50 + g.captionRect.bottom)), ZONE_NONE);
    }
}

// The button shows only where it fits between the caption icon (the system
// menu zone, SM_CXSIZE wide after the frame) and the system buttons; a hidden
// button has no zones and nothing is kept from the system's painting.
TEST(Geometry, NarrowCaptionsHideTheButton)
{
    struct Case {
        const char* name;
        RECT rect;
        DWORD style, exStyle;
        bool shown;
    } cases[] = {
        // kFull at the first metrics: the button starts at width - 154, the icon ends at 22.
        {"starts where the icon ends", {0, 0, 176, 100}, kFull, 0, true},
        {"one pixel over the icon", {0, 0, 175, 100}, kFull, 0, false},
        {"over the icon and the frame", {0, 0, 120, 100}, kFull, 0, false},
        {"narrower than the system buttons", {0, 0, 40, 100}, kFull, 0, false},
        // No system menu, no icon: dialog frame 3, reserved 5; the button starts at width - 101.
        {"no icon: up to the frame", {0, 0, 104, 100}, WS_CAPTION, 0, true},
        {"no icon: over the frame", {0, 0, 103, 100}, WS_CAPTION, 0, false},
        // A tool window shows no icon even with a system menu.
        {"tool window", {0, 0, 129, 100}, WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, true},
        {"same, with an icon", {0, 0, 129, 100}, WS_CAPTION | WS_SYSMENU, 0, false},
    };
    for (const Case& c : cases) {
        CaptionGeometry g;
        CaptionGeometryFrom(c.rect, c.style, c.exStyle, kFirstMetrics, &g);
        EXPECT_EQ(ButtonShown(g, kLayout), c.shown) << c.name;
        const RECT b = GetButtonRect(g, kLayout);  // unclamped either way
        EXPECT_EQ(ZoneAtPoint(g, kLayout, Point(b.left + 1, b.top + 1)),
                  c.shown ? ZONE_BUTTON : ZONE_NONE) << c.name;
        EXPECT_EQ(ZoneAtPoint(g, kLayout, Point(b.right - 1, b.top + 1)),
                  c.shown ? ZONE_ARROW : ZONE_NONE) << c.name;
        const RECT kept = ScreenButtonRect(g, kLayout);
        EXPECT_EQ(IsRectEmpty(&kept) != FALSE, !c.shown) << c.name;
    }
}

// A mirrored window's DC shows window-relative x at width - 1 - x: its button
// shows at the left end, beside the mirrored system buttons, and the zones,
// the kept rectangle and the menu anchor are mirrored the same way.
TEST(Geometry, MirroredWindowsMirrorZonesRectangleAndAnchor)
{
    CaptionGeometry g;
    CaptionGeometryFrom({100, 50, 900, 650}, kFull, WS_EX_LAYOUTRTL, kFirstMetrics, &g);
    EXPECT_TRUE(g.mirrored);
    EXPECT_EQ(ButtonPosX(g, kLayout), 646);  // window-relative, as the DC paints
    const RECT screen = ScreenButtonRect(g, kLayout);
    const RECT expected = {160, 54, 254, 72};  // 100 + 800 - 740 .. 100 + 800 - 646
    EXPECT_TRUE(EqualRect(&screen, &expected))
        << screen.left << "," << screen.top << "," << screen.right << "," << screen.bottom;
    struct Case {
        int x, y;
        HitZone zone;
    } cases[] = {
        {159, 60, ZONE_NONE},   {160, 60, ZONE_ARROW}, {179, 60, ZONE_ARROW},
        {180, 60, ZONE_BUTTON}, {253, 71, ZONE_BUTTON}, {254, 60, ZONE_NONE},
        {200, 53, ZONE_NONE},   {200, 72, ZONE_NONE},
        // Where a left-to-right window has its button: the title text here.
        {746, 60, ZONE_NONE},   {830, 60, ZONE_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoneAtPoint(g, kLayout, Point(c.x, c.y)), c.zone) << c.x << "," << c.y;
    POINT relative;
    ZoneAtPoint(g, kLayout, Point(253, 60), nullptr, &relative);
    EXPECT_EQ(relative.x, 646);  // the window-relative point the DC paints at
    const POINT anchor = GetMenuAnchor(g, kLayout, 100, 50);
    EXPECT_EQ(anchor.x, 254);  // the button's right edge, the menu's right side there
    EXPECT_EQ(anchor.y, 73);
    EXPECT_EQ(MenuAlignment(g), (UINT)TPM_RIGHTALIGN);

    CaptionGeometryFrom({100, 50, 900, 650}, kFull, 0, kFirstMetrics, &g);
    EXPECT_EQ(MenuAlignment(g), 0u);
    const RECT ltr = ScreenButtonRect(g, kLayout);
    const RECT ltrExpected = {746, 54, 840, 72};
    EXPECT_TRUE(EqualRect(&ltr, &ltrExpected));
}

}  // namespace
