// A minimal host: decorates every window with the title given, of either
// width, reports what it sees, and releases the windows again.
//   find_package_host "Untitled - Notepad" [count]
// It waits up to 30 s until count windows (default 1) have that title. Linked with the
// hosting library, which loads the library of this program's width beside it
// and starts the other width's bridge for windows of that width.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "vorlinthook.h"
#include "vorlinthosting.h"

namespace {

enum { MAX_TARGETS = 16 };

struct Found {
    const wchar_t* title;
    HWND windows[MAX_TARGETS];
    int count;
};

BOOL CALLBACK Collect(HWND window, LPARAM lParam)
{
    Found* found = (Found*)lParam;
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (lstrcmpW(title, found->title) == 0 && found->count < MAX_TARGETS)
        found->windows[found->count++] = window;
    return TRUE;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* data = (const COPYDATASTRUCT*)lParam;
        printf("notification %lu for 0x%lx\n", (unsigned long)data->dwData,
               (unsigned long)(UINT_PTR)wParam);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

DWORD_PTR Query(HWND target)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(target, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG, 2000, &answer);
    return answer;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: find_package_host \"window title\" [count]\n");
        return 2;
    }
    const int wanted = argc == 3 ? _wtoi(argv[2]) : 1;
    Found found = {argv[1], {}, 0};
    // Windows may still be coming up, which under Wine on a loaded machine
    // has taken more than 10 s.
    for (int i = 0; i < 300 && found.count < wanted; ++i) {
        if (i)
            Sleep(100);
        found.count = 0;
        EnumWindows(Collect, (LPARAM)&found);
    }
    if (found.count < wanted) {
        fprintf(stderr, "find_package_host: %d window(s) titled \"%ls\", not %d\n", found.count,
                argv[1], wanted);
        return 1;
    }
    if (!VorlintStart(nullptr, nullptr)) {
        fprintf(stderr, "find_package_host: the library beside this program did not load\n");
        return 3;
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FindPackageHost";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"find_package_host", WS_OVERLAPPED, 0, 0,
                                0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    VorlintSetMainWindow(host);

    bool allShown = true, allReleased = true;
    for (int i = 0; i < found.count; ++i) {
        HWND target = found.windows[i];
        const LRESULT answer = VorlintSetHookWindow(target, 0, 0, 1);
        const DWORD_PTR query = Query(target);
        printf("decorated 0x%lx (%d-bit): hook command answered %ld, caption query answered %lu\n",
               (unsigned long)(UINT_PTR)target, VorlintWindowWidth(target), (long)answer,
               (unsigned long)query);
        allShown = allShown && query == 1;
    }
    for (int i = 0; i < found.count; ++i) {
        HWND target = found.windows[i];
        VorlintUnHookWindow(target);
        const DWORD_PTR after = Query(target);
        printf("released 0x%lx (%d-bit): caption query answered %lu\n",
               (unsigned long)(UINT_PTR)target, VorlintWindowWidth(target), (unsigned long)after);
        allReleased = allReleased && after == 0;
    }
    VorlintSetMainWindow(nullptr);
    VorlintStop();
    DestroyWindow(host);
    return allShown && allReleased ? 0 : 1;
}
