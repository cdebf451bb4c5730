// A minimal host: decorates the window with the title given, reports what it
// sees, and releases the window again.
//   find_package_host "Untitled - Notepad"
// Linked against vorlinthook.dll through its import library.
#include <windows.h>

#include <stdio.h>

#include "vorlinthook.h"

namespace {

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

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: find_package_host \"window title\"\n");
        return 2;
    }
    HWND target = nullptr;
    for (int i = 0; i < 100 && !target; ++i) {  // the window may still be coming up
        target = FindWindowW(nullptr, argv[1]);
        if (!target)
            Sleep(100);
    }
    if (!target) {
        fprintf(stderr, "find_package_host: no window titled \"%ls\"\n", argv[1]);
        return 1;
    }

    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FindPackageHost";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"find_package_host", WS_OVERLAPPED, 0, 0,
                                0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    TalmorSetMainWindow(host);

    const LRESULT answer = TalmorSetHookWindow(target, 0, 0, 1);
    DWORD_PTR query = 0;
    SendMessageTimeoutW(target, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG, 2000, &query);
    printf("decorated 0x%lx: hook command answered %ld, caption query answered %lu\n",
           (unsigned long)(UINT_PTR)target, (long)answer, (unsigned long)query);

    TalmorUnHookWindow(target);
    DWORD_PTR after = 0;
    SendMessageTimeoutW(target, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG, 2000, &after);
    printf("released 0x%lx: caption query answered %lu\n", (unsigned long)(UINT_PTR)target,
           (unsigned long)after);
    TalmorSetMainWindow(nullptr);
    DestroyWindow(host);
    return query == 1 && after == 0 ? 0 : 1;
}
