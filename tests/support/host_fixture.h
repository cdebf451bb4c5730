// This test process as the host: it loads the built library, and a
// notification sink in another process is its main window.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include "vorlinthook.h"
#include "button/geometry.h"
#include "button_layout.h"
#include "design_colours.h"
#include "library_exports.h"
#include "shared_block.h"
#include "sink_client.h"
#include "target_client.h"
#include "test_support.h"

class HostFixture : public ::testing::Test {
protected:
    enum { FACE_ROW = 5 };  // a row of the face, clear of the border

    void SetUp() override
    {
        module_ = LoadLibraryW(Library().c_str());
        ASSERT_NE(module_, nullptr);
        block_ = SharedBlockOf(module_);
        const LibraryExports exports = LoadExports(module_);
        ASSERT_TRUE(block_ && exports.Complete());
        setMain_ = exports.setMainWindow;
        setShare_ = exports.setGlobalScreenShareState;
        hookWindow_ = exports.setHookWindow;
        unhookWindow_ = exports.unHookWindow;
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

    // The library this host loads; the targets it hooks map the same file.
    virtual std::wstring Library() { return LibraryPath(); }

    static bool Ours(HWND window)
    {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(window, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG, 5000,
                                   &answer) && answer == 1;
    }
    // A pixel of the arrow end's face, whatever width the target measured.
    POINT ArrowFacePixel(HWND window)
    {
        CaptionGeometry g = {};
        ComputeCaptionGeometry(window, &g);
        return ArrowFaceOnScreen(g, AnyWidthLayout(block_->buttonMargin), FACE_ROW);
    }
    // The screen follows a window's painting after a moment: wait for the
    // expected sight, up to two seconds.
    ::testing::AssertionResult ShowsStopButton(HWND window, bool wanted = true)
    {
        POINT p = {};
        unsigned seen = 0;
        for (int i = 0; i < 40; ++i) {
            p = ArrowFacePixel(window);
            seen = Rgb(ScreenPixel(p.x, p.y));
            if ((seen == kStopArrowFace.rows[FACE_ROW]) == wanted)
                return wanted ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
            PumpMessages(50);
        }
        ::testing::AssertionResult result =
            wanted ? ::testing::AssertionFailure() : ::testing::AssertionSuccess();
        char colour[16];
        wsprintfA(colour, "0x%06X", seen);
        return result << "the screen shows " << colour << " at " << p.x << "," << p.y << ", in "
                      << WindowAt(p);
    }
    ::testing::AssertionResult ButtonGone(HWND window) { return !ShowsStopButton(window, false); }
    // A screen point in the button zone (the label part), whatever the label width.
    LPARAM LabelPoint(HWND window)
    {
        POINT p = ArrowFacePixel(window);
        return MAKELPARAM(p.x - ARROW_FACE_COLUMN - 6, p.y);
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
