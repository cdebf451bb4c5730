// What a target makes of each field of the settings block that it reads.
#include <gtest/gtest.h>
#include <limits.h>

#include "vorlinthook.h"
#include "core/notify.h"
#include "core/settings_checks.h"
#include "core/shared_settings.h"
#include "test_support.h"

namespace {

// Feeds ordinary, boundary and out-of-range values to the checks applied to fields of the settings
// block, and compares what each check makes of them. Most tests are tables passed straight to the
// check functions, with no window or block involved. The last one stores real handles in
// sharedSettings and calls the readers, so it must put the old values back.
TEST(SettingsChecks, MessageNumbers)
{
    // Only 0xC000 to 0xFFFF passes, the range RegisterWindowMessage hands out. 0xBFFF and 0x10000
    // pin the two edges; everything outside becomes 0 or WM_NULL.
    const struct {
        UINT value;
        UINT hook;     // as the hook message
        UINT caption;  // as the caption control message
    } cases[] = {
        {0, 0, WM_NULL},           {WM_CREATE, 0, WM_NULL},      {WM_CANCELMODE, 0, WM_NULL},
        {WM_NCPAINT, 0, WM_NULL},  {WM_USER, 0, WM_NULL},        {0xBFFF, 0, WM_NULL},
        {0xC000, 0xC000, WM_NULL}, {0xC123, 0xC123, WM_NULL},    {0xFFFF, 0xFFFF, WM_NULL},
        {0x10000, 0, WM_NULL},     {0x7FFFFFFF, 0, WM_NULL},     {0xFFFFFFFF, 0, WM_NULL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckHookMessage(c.value), c.hook) << std::hex << c.value;
        EXPECT_EQ(CheckCaptionMessage(c.value), c.caption) << std::hex << c.value;
    }
}

TEST(SettingsChecks, StatesAndFlags)
{
    // A share state of 0, 1 or 2 is kept and anything else reads as 1. The pause flag turns every
    // nonzero value into 1; 256, whose low byte is zero, would expose a check that narrows to a
    // byte.
    const struct {
        LONG value;
        LONG shareState;
        LONG pauseItemEnabled;
    } cases[] = {
        {0, 0, 0}, {1, 1, 1}, {2, 2, 1}, {3, 1, 1}, {256, 1, 1}, {-1, 1, 1},
        {0x40000000, 1, 1}, {INT_MAX, 1, 1}, {INT_MIN, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckShareState(c.value), c.shareState) << c.value;
        EXPECT_EQ(CheckPauseItemEnabled(c.value), c.pauseItemEnabled) << c.value;
    }
    const struct {
        BYTE value, toggle;
    } toggles[] = {{0, 0}, {1, 1}, {2, 1}, {0x80, 1}, {0xFF, 1}};
    // The cast makes a failure print the number instead of a character.
    for (const auto& c : toggles)
        EXPECT_EQ(CheckWindowToggleDisabled(c.value), c.toggle) << (int)c.value;
}

TEST(SettingsChecks, ButtonMarginIsBoundedByTheWindow)
{
    // A margin from 0 up to and including the window width is kept; anything else reads as 2. In a
    // width of 500, 500 stays and 501 becomes 2. The fallback does not depend on the width: 7 in a
    // width of 0 still gives 2.
    const struct {
        LONG margin, windowWidth, read;
    } cases[] = {
        {2, 500, 2},       {0, 500, 0},          {499, 500, 499},       {500, 500, 500},
        {501, 500, 2},     {-1, 500, 2},         {10000, 500, 2},       {-10000, 500, 2},
        {0x40000000, 500, 2}, {INT_MAX, 500, 2}, {INT_MIN, 500, 2},     {7, 0, 2},
        {0, 0, 0},         {5, -3, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckButtonMargin(c.margin, c.windowWidth), c.read)
            << c.margin << " in a window " << c.windowWidth << " wide";
}

TEST(SettingsChecks, HandlesMustNameAWindowThatIsNeitherTheDesktopNorEveryWindow)
{
    // An arbitrary value is enough, since the facts passed with it stand for the system's answers.
    const HWND some = (HWND)0x10020;
    // The facts say whether the handle is a window and whether it is the desktop. The last two
    // rows claim a proper window and are still refused, so those handles must be rejected by
    // value.
    const struct {
        const char* name;
        HWND value;
        HandleFacts facts;
        bool kept;
    } cases[] = {
        {"a window", some, {true, false}, true},
        {"null", nullptr, {false, false}, false},
        {"not a window", some, {false, false}, false},
        {"the desktop", some, {true, true}, false},
        {"HWND_BROADCAST", HWND_BROADCAST, {true, false}, false},
        {"-1", (HWND)-1, {true, false}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckWindowHandle(c.value, c.facts), c.kept ? c.value : nullptr) << c.name;
}

// The readers ask the system about the handle they loaded.
TEST(SettingsChecks, HandleReadersAskTheSystem)
{
    AttachLinkedLibrary();
    HWND live = CreateRecordingWindow(L"Read from the block");
    HWND dead = CreateRecordingWindow(L"Gone from the block");
    DestroyWindow(dead);
    const struct {
        const char* name;
        HWND value;
        HWND read;
    } cases[] = {
        {"a window", live, live},          {"null", nullptr, nullptr},
        {"destroyed", dead, nullptr},      {"the desktop", GetDesktopWindow(), nullptr},
        {"HWND_BROADCAST", HWND_BROADCAST, nullptr}, {"-1", (HWND)-1, nullptr},
    };
    const HWND savedMain = sharedSettings.mainWindow, savedLast = sharedSettings.lastHookedWindow;
    for (const auto& c : cases) {
        sharedSettings.mainWindow = c.value;
        sharedSettings.lastHookedWindow = c.value;
        EXPECT_EQ(MainWindow(), c.read) << c.name;
        EXPECT_EQ(LastHookedWindow(), c.read) << c.name;
        // A notification reads the field as MainWindow() does, though it asks
        // whether it is a window only once its send failed: one that is none
        // counts as heard, and the click that sent it stands.
        EXPECT_TRUE(NotifyHost(NOTIFY_STOP_SHARING, nullptr)) << c.name;
    }
    sharedSettings.mainWindow = savedMain;
    sharedSettings.lastHookedWindow = savedLast;
    DestroyWindow(live);
}

}  // namespace
