// This test process as the host: it loads the built library, and a
// notification sink in another process is its main window.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include "vorlinthook.h"
#include "button/geometry.h"
#include "shared_block.h"
#include "sink_client.h"
#include "target_client.h"
#include "test_support.h"

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryW(LibraryPath().c_str());
        ASSERT_NE(module_, nullptr);
        block_ = SharedBlockOf(module_);
        setMain_ = (TalmorSetMainWindowFn)(void*)GetProcAddress(module_, "TalmorSetMainWindow");
        setShare_ = (TalmorSetGlobalScreenShareStateFn)(void*)GetProcAddress(
            module_, "TalmorSetGlobalScreenShareState");
        hookWindow_ = (TalmorSetHookWindowFn)(void*)GetProcAddress(module_, "TalmorSetHookWindow");
        unhookWindow_ =
            (TalmorUnHookWindowFn)(void*)GetProcAddress(module_, "TalmorUnHookWindow");
        ASSERT_TRUE(block_ && setMain_ && setShare_ && hookWindow_ && unhookWindow_);
        ASSERT_TRUE(sink_.Start());
        setMain_(sink_.Window());
        setShare_(1);
    }
    void TearDown() override
    {
        setMain_(nullptr);
        sink_.Kill();
        FreeLibrary(module_);
    }

    static bool Ours(HWND window)
    {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(window, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG, 5000,
                                   &answer) && answer == 1;
    }
    // The arrow end's face, flush with the button's right end whatever the label width.
    static POINT ArrowFacePixel(HWND window)
    {
        CaptionGeometry g;
        ComputeCaptionGeometry(window, &g);
        ButtonLayout layout = {90, 18, 2};
        POINT p = {g.WindowOrigin.x + g.captionRect.left + g.captionWidth - 2 - 19 + 14,
                   g.WindowOrigin.y + ButtonPosY(g, layout) + 5};
        return p;
    }
    // The screen follows a window's painting after a moment: wait for the
    // expected sight, up to two seconds.
    static bool ShowsStopButton(HWND window, bool wanted = true)
    {
        for (int i = 0; i < 40; ++i) {
            POINT p = ArrowFacePixel(window);
            if ((Rgb(ScreenPixel(p.x, p.y)) == 0xF25B4D) == wanted)
                return wanted;
            PumpMessages(50);
        }
        return !wanted;
    }
    static bool ButtonGone(HWND window) { return !ShowsStopButton(window, false); }
    // A screen point in the button zone (the label part), whatever the label width.
    static LPARAM LabelPoint(HWND window)
    {
        POINT p = ArrowFacePixel(window);
        return MAKELPARAM(p.x - 14 - 6, p.y);
    }
    bool WaitForNotifications(int count)
    {
        for (int i = 0; i < 100 && sink_.Count() < count; ++i)
            PumpMessages(30);
        return sink_.Count() == count;
    }

    HMODULE module_ = nullptr;
    volatile SharedBlockView* block_ = nullptr;
    TalmorSetMainWindowFn setMain_ = nullptr;
    TalmorSetGlobalScreenShareStateFn setShare_ = nullptr;
    TalmorSetHookWindowFn hookWindow_ = nullptr;
    TalmorUnHookWindowFn unhookWindow_ = nullptr;
    SinkProcess sink_;
};
