// The library's overlay windows of a process, found as another process sees them.
#pragma once
#include <windows.h>

#include <vector>

#include "test_support.h"
#include "vorlinthook.h"

struct OverlaySearch {
    DWORD process;
    HWND owner;  // null: any owner
    std::vector<HWND> found;
};

inline BOOL CALLBACK CollectOverlay(HWND window, LPARAM parameter)
{
    OverlaySearch& search = *(OverlaySearch*)parameter;
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (lstrcmpW(name, VORLINT_OVERLAY_CLASS) == 0 && process == search.process &&
        (search.owner == nullptr || GetWindow(window, GW_OWNER) == search.owner))
        search.found.push_back(window);
    return TRUE;
}

inline std::vector<HWND> OverlaysOf(DWORD process, HWND owner = nullptr)
{
    OverlaySearch search = {process, owner, {}};
    EnumWindows(CollectOverlay, (LPARAM)&search);
    return search.found;
}

// A decoration ends after the command's answer, so its overlay comes a moment
// later: the window's one overlay, or null when none came within two seconds
// (shown: one that is visible on the screen too).
inline HWND WaitForOverlayOf(DWORD process, HWND owner, bool shown = false)
{
    std::vector<HWND> found;
    for (int i = 0; i < 100; ++i) {
        found = OverlaysOf(process, owner);
        if (!found.empty() && (!shown || (found.size() == 1 && IsWindowVisible(found[0]))))
            break;
        PumpMessages(20);
    }
    return found.size() == 1 && (!shown || IsWindowVisible(found[0])) ? found[0] : nullptr;
}
