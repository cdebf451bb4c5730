// A decorated window of this process with a recording original procedure,
// and a notification sink in another process as the host's main window:
// the set-up that every test of such windows shares.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include "vorlinthook.h"
#include "button/geometry.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "subclass/control_channel.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"
#include "design_colours.h"
#include "sink_client.h"
#include "test_support.h"

// The host's side of every test of a decorated window in this process: the
// linked library attached, a notification sink in another process as the
// host's main window, sharing on with the pause entry enabled, and the window
// destroyed afterwards.
class DecoratedHost : public ::testing::Test {
public:
    void SetUp() override
    {
        AttachLinkedLibrary();
        ASSERT_TRUE(sink_.Start());
        TalmorSetMainWindow(sink_.Window());
        sharedSettings.shareState = 1;
        sharedSettings.pauseItemEnabled = 1;
        sharedSettings.windowToggleDisabled = 0;
    }
    void TearDown() override
    {
        TalmorSetMainWindow(nullptr);
        if (window_ && IsWindow(window_))
            DestroyWindow(window_);
        sink_.Kill();
        Behaviour() = RecordingBehaviour();
    }

    // The window brought to the front and subclassed as the caption hook
    // does it; record_ is its record.
    void DecorateWindow(HWND window)
    {
        window_ = window;
        SetForegroundWindow(window_);
        Subclass(nullptr, window_);
        record_ = FindSubclassData(window_);
    }

    SinkProcess sink_;
    HWND window_ = nullptr;
    subclassData* record_ = nullptr;
};

// One plain decorated window, its label measured.
class Decorated : public DecoratedHost {
public:
    void SetUp() override
    {
        DecoratedHost::SetUp();
        if (HasFatalFailure())
            return;
        DecorateWindow(CreateRecordingWindow(L"Decorated window", TEST_CAPTION_STYLE, 0,
                                             {100, 100, 700, 450}));
        ASSERT_NE(record_, nullptr);
        SendOwnCaptionControl(window_, CAPTION_REDRAW);  // measures the label once, as the hook does
        PumpMessages(100);
        ClearMessageLog();
    }

    CaptionGeometry Geometry(HWND window = nullptr)
    {
        CaptionGeometry g = {};
        EXPECT_TRUE(ComputeCaptionGeometry(window ? window : window_, &g));
        return g;
    }
    // Screen points in the two zones and outside the button.
    LPARAM ButtonPoint(HWND window = nullptr)
    {
        CaptionGeometry g = Geometry(window);
        RECT b = GetButtonRect(g, CurrentButtonLayout());
        return MAKELPARAM(g.WindowOrigin.x + b.left + 10, g.WindowOrigin.y + b.top + 5);
    }
    LPARAM ArrowPoint(HWND window = nullptr)
    {
        CaptionGeometry g = Geometry(window);
        RECT b = GetButtonRect(g, CurrentButtonLayout());
        return MAKELPARAM(g.WindowOrigin.x + b.right - 5, g.WindowOrigin.y + b.top + 5);
    }
    LPARAM CaptionPoint()
    {
        CaptionGeometry g = Geometry();
        return MAKELPARAM(g.WindowOrigin.x + 60, g.WindowOrigin.y + g.captionRect.top + 5);
    }

    // Paints the button area black; Painted() tells whether the button came back.
    void Blacken()
    {
        RECT b = GetButtonRect(Geometry(), CurrentButtonLayout());
        HDC dc = GetWindowDC(window_);
        FillRect(dc, &b, (HBRUSH)GetStockObject(BLACK_BRUSH));
        ReleaseDC(window_, dc);
    }
    bool Painted()
    {
        RECT b = GetButtonRect(Geometry(), CurrentButtonLayout());
        unsigned pixel = Rgb(WindowPixel(window_, b.left + CAP_FACE_COLUMN, b.top + 5));
        return pixel == kStopCapFace.rows[5] || pixel == kStartCapFace.rows[5];
    }

};
