// What a target makes of its host from what the system says of the main window.
#include <gtest/gtest.h>

#include "subclass/host_watch.h"

namespace {

TEST(HostWatch, VerdictFromTheFacts)
{
    const struct {
        const char* name;
        HostFacts facts;  // seen, inBlock, inBlockIsSeen, seenStands
        HostVerdict verdict;
    } cases[] = {
        {"never set", {false, false, false, false}, HOST_NEVER_SET},
        {"first seen", {false, true, false, false}, HOST_NEW},
        {"the host, standing", {true, true, true, true}, HOST_PRESENT},
        {"its window destroyed, the block still naming it", {true, false, false, false}, HOST_GONE},
        {"the handle now another process's window", {true, true, true, false}, HOST_GONE},
        {"notifications switched off, the host standing", {true, false, false, true}, HOST_PRESENT},
        {"a new host after a dead one", {true, true, false, false}, HOST_NEW},
        {"a new host beside a standing one", {true, true, false, true}, HOST_NEW},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeHost(c.facts), c.verdict) << c.name;
}

// Use of the window brings these; the messages that merely pass through never do.
TEST(HostWatch, LookedAtOnlyWherePaintActivationMovesAndHitTestsGo)
{
    const UINT looks[] = {WM_NCPAINT, WM_PAINT,         WM_SYNCPAINT, WM_NCACTIVATE,
                          WM_ACTIVATE, WM_MOUSEACTIVATE, WM_NCHITTEST, WM_WINDOWPOSCHANGED};
    for (UINT m : looks)
        EXPECT_TRUE(LooksAtHost(m)) << std::hex << m;
    const UINT passes[] = {WM_NULL,      WM_USER + 7,   WM_TIMER,     WM_MOUSEMOVE,  WM_SETCURSOR,
                           WM_NCMOUSEMOVE, WM_GETTEXT,  WM_COPYDATA,  WM_NCDESTROY,  WM_DESTROY,
                           WM_WINDOWPOSCHANGING, WM_GETOBJECT, WM_NCLBUTTONDOWN, 0xC000};
    for (UINT m : passes)
        EXPECT_FALSE(LooksAtHost(m)) << std::hex << m;
}

}  // namespace
