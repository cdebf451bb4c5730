// The button on windows unlike the plain left-to-right one: mirrored, narrow,
// with a short caption, at the DPI the desktop runs at. On each real window,
// what shows on the screen, where a real click lands, what the system keeps
// from its own painting and where the menu opens agree.
// The same tests run on the shared desktop at 96 DPI and, through
// tools/own-desktop.sh, on desktops of their own at other DPIs (VORLINT_DPI
// names the DPI the desktop was set to).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>

#include "vorlinthook.h"
#include "button/geometry.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "subclass/control_channel.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"
#include "decorated_fixture.h"
#include "menu_driver.h"
#include "png_writer.h"
#include "sink_client.h"
#include "test_support.h"
#include "user_input.h"

namespace {

// The border colour of each face: the fill's outer rows, the left cap's
// outer column and the arrow end's outer column carry it.
const unsigned kStartBorder = 0x508E5A;
const unsigned kStopBorder = 0xB12803;

// The DPI this desktop was set to: 96 on the shared one.
UINT DesktopDpi()
{
    const char* value = getenv("VORLINT_DPI");
    return value ? (UINT)atoi(value) : 96u;
}

bool OwnDesktop() { return getenv("VORLINT_DPI") != nullptr; }

class CaptionCases : public DecoratedHost {
protected:
    // A decorated window of the given extended style and width.
    void Decorate(const wchar_t* title, DWORD exStyle, int width)
    {
        HWND window = CreateRecordingWindow(title, TEST_CAPTION_STYLE, exStyle,
                                            {150, 200, 150 + width, 200 + 200});
        SetWindowPos(window, nullptr, 0, 0, width, 200, SWP_NOMOVE | SWP_NOZORDER);
        DecorateWindow(window);
        ASSERT_NE(record_, nullptr);
        record_->state = 0;
        SendOwnCaptionControl(window_, CAPTION_REDRAW);  // measures the label
        SendOwnCaptionControl(window_, CAPTION_REDRAW);
        PumpMessages(200);
        ASSERT_TRUE(ComputeCaptionGeometry(window_, &geometry_));
        layout_ = ButtonLayoutFor(geometry_);
        ClearMessageLog();
    }

    // The width at which this window's button starts exactly where the icon ends.
    int FittingWidth(const wchar_t* title)
    {
        Decorate(title, 0, 500);
        const int width = 500 - (ButtonPosX(geometry_, layout_) - geometry_.iconRight);
        DestroyWindow(window_);
        window_ = nullptr;
        return width;
    }

    RECT Visible() { return ScreenButtonRect(geometry_, layout_); }

    unsigned At(int x, int y)
    {
        GdiFlush();
        return Rgb(ScreenPixel(x, y));
    }

    // The face shows on the screen exactly in r: its outer rows and columns
    // carry the border colour, the pixels just outside do not.
    void ExpectFaceExactlyAt(RECT r, unsigned border, const char* what)
    {
        PumpMessages(100);
        const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
        EXPECT_EQ(At(midX, r.top), border) << what << ": top row";
        EXPECT_EQ(At(midX, r.bottom - 1), border) << what << ": bottom row";
        EXPECT_NE(At(midX, r.top - 1), border) << what << ": above";
        EXPECT_NE(At(midX, r.bottom), border) << what << ": below";
        EXPECT_EQ(At(r.left, midY), border) << what << ": left column";
        EXPECT_EQ(At(r.right - 1, midY), border) << what << ": right column";
        EXPECT_NE(At(r.left - 1, midY), border) << what << ": left of it";
        EXPECT_NE(At(r.right, midY), border) << what << ": right of it";
    }

    // The zones end where the paint ends, on both sides: the arrow zone at
    // the arrow end, the button zone at the other.
    void ExpectZonesEndWithThePaint()
    {
        const RECT r = Visible();
        const int midY = (r.top + r.bottom) / 2;
        auto zone = [&](int x) { return ZoneAtPoint(geometry_, layout_, MAKELPARAM(x, midY)); };
        EXPECT_EQ(zone(geometry_.mirrored ? r.left : r.right - 1), ZONE_ARROW);
        EXPECT_EQ(zone(geometry_.mirrored ? r.right - 1 : r.left), ZONE_BUTTON);
        EXPECT_EQ(zone(r.left - 1), ZONE_NONE);
        EXPECT_EQ(zone(r.right), ZONE_NONE);
        // The arrow end's dividing line, found from the label towards the
        // arrow, is in the arrow zone, which takes at most the two columns
        // before it (one at 96 DPI, scaled).
        const int step = geometry_.mirrored ? -1 : 1;
        const int row = r.top + 2;
        int divider = LabelPoint().x;
        while (divider > r.left && divider < r.right - 1 && At(divider, row) != kStartBorder)
            divider += step;
        EXPECT_EQ(zone(divider), ZONE_ARROW) << "divider at " << divider;
        EXPECT_EQ(zone(divider - 3 * step), ZONE_BUTTON) << "divider at " << divider;
    }

    // No pixel of the caption row in the start face's border colour.
    void ExpectNoFaceInCaption()
    {
        RECT w;
        GetWindowRect(window_, &w);
        PumpMessages(100);
        int found = 0;
        for (int y = w.top + geometry_.captionRect.top; y < w.top + geometry_.captionRect.bottom; y += 3)
            for (int x = w.left; x < w.right; ++x)
                found += At(x, y) == kStartBorder;
        EXPECT_EQ(found, 0);
    }

    // The label and the arrow where they show: the arrow end is at the
    // button's right end, or at its left end in a mirrored window.
    POINT LabelPoint()
    {
        RECT r = Visible();
        const int left = geometry_.mirrored ? r.left + layout_.arrowZone : r.left;
        const int right = geometry_.mirrored ? r.right : r.right - layout_.arrowZone;
        return POINT{(left + right) / 2, (r.top + r.bottom) / 2};
    }
    POINT ArrowPoint()
    {
        RECT r = Visible();
        const int left = geometry_.mirrored ? r.left : r.right - layout_.arrowZone;
        return POINT{left + layout_.arrowZone / 2, (r.top + r.bottom) / 2};
    }

    LRESULT HitTest(POINT at)
    {
        return SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    }

    void Screenshot(const wchar_t* name)
    {
        RECT w;
        GetWindowRect(window_, &w);
        const RECT area = {w.left, w.top, w.right, w.top + geometry_.captionRect.bottom + 6};
        CreateDirectoryW((ModuleFolder() + L"screenshots").c_str(), nullptr);
        EXPECT_TRUE(WriteScreenPng(ModuleFolder() + L"screenshots\\case_" + name + L"_" +
                                       std::to_wstring(DesktopDpi()) + L"dpi.png",
                                   area));
    }

    // A click on the label starts sharing; a click on the arrow opens the menu
    // under the button where it shows.
    void ExpectLabelAndArrowWork()
    {
        const POINT label = LabelPoint();
        ASSERT_EQ(HitTest(label), HTCAPTION);
        ClickAt(label, PumpMessages);
        ASSERT_EQ(sink_.Count(), 1);
        EXPECT_EQ(sink_.At(0).code, (ULONG_PTR)NOTIFY_START_WINDOW);
        EXPECT_EQ(sink_.At(0).window, window_);
        EXPECT_EQ(record_->state, 1);
        ExpectFaceExactlyAt(Visible(), kStopBorder, "after the click");
        Sleep(600);  // no double click with the next one

        sink_.Clear();
        RECT shown = Visible();
        MenuDriver driver(MenuPlan{});  // dismisses with Escape
        ClickAt(ArrowPoint(), PumpMessages);
        // On a loaded machine the click can reach the window after the pump:
        // the menu loop then runs in a later one.
        for (int i = 0; i < 100 && !driver.Opened(); ++i)
            PumpMessages(50);
        ASSERT_TRUE(driver.Opened());
        const RECT menu = driver.Rect();
        if (geometry_.mirrored)
            EXPECT_EQ(menu.right, shown.right) << "the menu's right side under the button's";
        else
            EXPECT_EQ(menu.left, shown.left) << "the menu's left side under the button's";
        EXPECT_EQ(menu.top, shown.bottom + 1);
        EXPECT_EQ(sink_.Count(), 0);
    }

    CaptionGeometry geometry_ = {};
    ButtonLayout layout_ = {};
};

// The window's DPI is the desktop's, and the button takes its sizes from it.
TEST_F(CaptionCases, SizesFollowTheDesktopDpi)
{
    Decorate(L"DPI", 0, 600);
    const UINT dpi = DesktopDpi();
    EXPECT_EQ(geometry_.dpi, dpi);
    const struct {
        UINT dpi;
        LONG height, margin, arrowZone;
    } rows[] = {{96, 18, 2, 20}, {120, 23, 3, 25}, {144, 27, 3, 30}, {192, 36, 4, 40}};
    for (const auto& row : rows) {
        if (row.dpi != dpi)
            continue;
        EXPECT_EQ(layout_.height, row.height < geometry_.captionHeight ? row.height
                                                                       : geometry_.captionHeight);
        EXPECT_EQ(layout_.margin, row.margin);
        EXPECT_EQ(layout_.arrowZone, row.arrowZone);
    }
    EXPECT_EQ(processState.button.measuredDpi, dpi);
    // Measured in the label font at this DPI: 9 pixels at 96, 14 at 144.
    HDC dc = GetWindowDC(window_);
    HFONT font = CreateFontW(-((9 * (int)dpi + 48) / 96), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, FIXED_PITCH, L"Verdana");
    HGDIOBJ old = SelectObject(dc, font);
    SIZE start = {};
    GetTextExtentPointW(dc, L"Start Sharing", 13, &start);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(window_, dc);
    EXPECT_EQ(layout_.width, start.cx + (24 * (LONG)dpi + 48) / 96);
    ExpectFaceExactlyAt(Visible(), kStartBorder, "start face");
    ExpectZonesEndWithThePaint();
    Screenshot(L"left_to_right");
    ExpectLabelAndArrowWork();
}

// Painted at the left end beside the mirrored system buttons; clicked there;
// the title text, where a left-to-right window has its button, sends nothing.
TEST_F(CaptionCases, MirroredWindowPaintsAndClicksInOnePlace)
{
    Decorate(L"Mirrored", WS_EX_LAYOUTRTL, 600);
    ASSERT_TRUE(geometry_.mirrored);
    const RECT shown = Visible();
    RECT w;
    GetWindowRect(window_, &w);
    EXPECT_LT(shown.left - w.left, w.right - shown.right) << "at the left end";
    ExpectFaceExactlyAt(shown, kStartBorder, "mirrored start face");
    ExpectZonesEndWithThePaint();
    Screenshot(L"mirrored");

    // The region handed to the system's painting leaves out where it shows.
    Behaviour().copyNcPaintRegion = true;
    SendMessageW(window_, WM_NCPAINT, 1, 0);
    const POINT label = LabelPoint();
    const POINT unmirrored = {w.left + ButtonPosX(geometry_, layout_) + layout_.width / 2,
                              label.y};
    ASSERT_NE(LastNcPaintRegion(), nullptr);
    EXPECT_FALSE(PtInRegion(LastNcPaintRegion(), label.x, label.y));
    EXPECT_FALSE(PtInRegion(LastNcPaintRegion(), ArrowPoint().x, ArrowPoint().y));
    EXPECT_TRUE(PtInRegion(LastNcPaintRegion(), unmirrored.x, unmirrored.y));
    Behaviour().copyNcPaintRegion = false;
    PumpMessages(100);
    ExpectFaceExactlyAt(shown, kStartBorder, "after WM_NCPAINT");

    ASSERT_EQ(HitTest(unmirrored), HTCAPTION) << "title text";
    ClickAt(unmirrored, PumpMessages);
    EXPECT_EQ(sink_.Count(), 0);
    EXPECT_EQ(record_->state, 0);
    Sleep(600);
    ExpectLabelAndArrowWork();
}

// A caption too narrow for the button between the icon and the system
// buttons shows none: nothing painted, a click where it would be is the
// caption's own. One pixel wider and it shows and works.
TEST_F(CaptionCases, NarrowCaptionShowsTheButtonOnlyWhereItFits)
{
    const int fitting = FittingWidth(L"Narrow");
    Decorate(L"Narrow", 0, fitting - 1);
    ASSERT_FALSE(ButtonShown(geometry_, layout_));
    ExpectNoFaceInCaption();
    Screenshot(L"narrow_hidden");
    RECT w;
    GetWindowRect(window_, &w);
    const RECT would = GetButtonRect(geometry_, layout_);
    const POINT overTitle = {w.left + geometry_.iconRight + 2, w.top + (would.top + would.bottom) / 2};
    ASSERT_EQ(HitTest(overTitle), HTCAPTION);
    ClickAt(overTitle, PumpMessages);
    EXPECT_EQ(sink_.Count(), 0);
    EXPECT_EQ(record_->state, 0);
    Behaviour().copyNcPaintRegion = true;
    SendMessageW(window_, WM_NCPAINT, 1, 0);
    EXPECT_TRUE(PtInRegion(LastNcPaintRegion(), overTitle.x, overTitle.y)) << "nothing kept";
    Behaviour().copyNcPaintRegion = false;
    DestroyWindow(window_);

    Sleep(600);
    Decorate(L"Narrow", 0, fitting);
    ASSERT_TRUE(ButtonShown(geometry_, layout_));
    GetWindowRect(window_, &w);
    EXPECT_EQ(Visible().left - w.left, geometry_.iconRight);
    ExpectFaceExactlyAt(Visible(), kStartBorder, "just fitting");
    ExpectZonesEndWithThePaint();
    Screenshot(L"narrow_fitting");
    ExpectLabelAndArrowWork();
}

// A caption lower than the button (16 pixels with its border line): the
// button fills the caption row for row and reaches neither above nor below.
// It changes the system's caption height, so it runs on a desktop of its own.
TEST_F(CaptionCases, ShortCaptionKeepsTheButtonInside)
{
    if (!OwnDesktop())
        GTEST_SKIP() << "changes the caption height: runs on a desktop of its own";
    NONCLIENTMETRICSW saved = {};
    saved.cbSize = sizeof(saved);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(saved), &saved, 0));
    NONCLIENTMETRICSW shorter = saved;
    shorter.iCaptionHeight = 15;
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(shorter), &shorter, 0));
    struct Restore {
        NONCLIENTMETRICSW metrics;
        ~Restore() { SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0); }
    } restore{saved};
    ASSERT_EQ(GetSystemMetrics(SM_CYCAPTION), 16);

    Decorate(L"Short caption", 0, 600);
    EXPECT_EQ(layout_.height, 15);
    RECT w;
    GetWindowRect(window_, &w);
    const RECT shown = Visible();
    EXPECT_EQ(shown.top, w.top + geometry_.captionRect.top);
    EXPECT_EQ(shown.bottom, w.top + geometry_.captionRect.bottom);
    ExpectFaceExactlyAt(shown, kStartBorder, "short caption");
    ExpectZonesEndWithThePaint();
    Screenshot(L"short_caption");
    // The row under the caption is the client area's, not the button's.
    const POINT below = {LabelPoint().x, shown.bottom + 1};
    ASSERT_NE(HitTest(below), HTCAPTION);
    ExpectLabelAndArrowWork();
}

}  // namespace
