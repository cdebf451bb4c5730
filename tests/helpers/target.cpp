// A target application with recording window procedures.
#include <windows.h>

#include <map>
#include <string>

#include "desktop_corner.h"
#include "target_protocol.h"

namespace {

HWND mainWindow, childWindow, controlWindow, threadWindow;
std::map<HWND, std::map<UINT, LONG>> counts;
std::map<HWND, WPARAM> lastNcPaint;
WNDPROC mainProc, childProc;

LRESULT CALLBACK Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    counts[window][message]++;
    if (message == WM_NCPAINT)
        lastNcPaint[window] = wParam;
    if (message == WM_DESTROY && window == mainWindow)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow(const wchar_t* title, int x, int y)
{
    HWND window = CreateWindowExW(0, TARGET_CLASS, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                                  500, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(window);
    return window;
}

// In the desktop's lock-free corner, shown without taking the focus.
HWND MakeCornerWindow(const wchar_t* title)
{
    const RECT& r = kLockFreeCorner;
    HWND window = CreateWindowExW(0, TARGET_CLASS, title, WS_OVERLAPPEDWINDOW, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    return window;
}

DWORD WINAPI SecondThread(LPVOID parameter)
{
    HWND* out = (HWND*)parameter;
    *out = MakeWindow(L"Vorlint second thread", 300, 500);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

LRESULT CALLBACK Control(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TARGET_MAIN: return (LRESULT)mainWindow;
    case TARGET_CHILD: return (LRESULT)childWindow;
    case TARGET_COUNT: return counts[mainWindow][(UINT)wParam];
    case TARGET_CHILD_COUNT: return counts[childWindow][(UINT)wParam];
    case TARGET_ORIGINAL_PROCS:
        return ((WNDPROC)GetWindowLongPtrW(mainWindow, GWLP_WNDPROC) == mainProc ? 1 : 0) |
               (childWindow && (WNDPROC)GetWindowLongPtrW(childWindow, GWLP_WNDPROC) == childProc
                    ? 2 : 0) |
               (threadWindow && (WNDPROC)GetWindowLongPtrW(threadWindow, GWLP_WNDPROC) == mainProc
                    ? 4 : 0);
    case TARGET_MODULE_LOADED: return GetModuleHandleW(L"vorlinthook.dll") != nullptr;
    case TARGET_FREE_LIBRARY: {
        int freed = 0;
        HMODULE module;
        while ((module = GetModuleHandleW(L"vorlinthook.dll")) != nullptr && freed < 100) {
            FreeLibrary(module);
            ++freed;
        }
        return freed;
    }
    case TARGET_HANG: Sleep((DWORD)wParam); return 0;
    case TARGET_NEW_WINDOW: return (LRESULT)MakeWindow(L"Vorlint later window", 200, 200);
    case TARGET_LAST_NCPAINT: return (LRESULT)lastNcPaint[(HWND)wParam];
    case TARGET_CLEAR: counts.clear(); lastNcPaint.clear(); return 0;
    case TARGET_CREATE_OBJECTS: {
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        HMENU menu = CreateMenu();
        LRESULT ok = brush && menu;
        if (brush) DeleteObject(brush);
        if (menu) DestroyMenu(menu);
        return ok;
    }
    case TARGET_THREAD_WINDOW: {
        if (!threadWindow) {
            HANDLE thread = CreateThread(nullptr, 0, SecondThread, &threadWindow, 0, nullptr);
            for (int i = 0; i < 500 && !threadWindow; ++i)
                Sleep(10);
            CloseHandle(thread);
        }
        return (LRESULT)threadWindow;
    }
    case TARGET_POOL_BLOCKS: {
        LRESULT blocks = 0;
        HANDLE heap = GetProcessHeap();
        PROCESS_HEAP_ENTRY entry = {};
        HeapLock(heap);
        while (HeapWalk(heap, &entry))
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) && entry.cbData == 4036)
                ++blocks;
        HeapUnlock(heap);
        return blocks;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int RunTarget(int argc, wchar_t** argv)
{
    const wchar_t* title = argv[0];
    bool withChild = false, inCorner = false;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"children")
            withChild = true;
        if (std::wstring(argv[i]) == L"corner")
            inCorner = true;
    }

    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Recording;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = TARGET_CLASS;
    RegisterClassW(&wc);
    wc.lpfnWndProc = Control;
    wc.lpszClassName = TARGET_CONTROL_CLASS;
    RegisterClassW(&wc);

    mainWindow = inCorner ? MakeCornerWindow(title) : MakeWindow(title, 120, 120);
    mainProc = (WNDPROC)GetWindowLongPtrW(mainWindow, GWLP_WNDPROC);
    if (withChild) {
        // Over the right end of the caption row, where the button's corner lies.
        RECT client;
        GetClientRect(mainWindow, &client);
        childWindow = CreateWindowExW(0, TARGET_CLASS, L"caption child", WS_CHILD | WS_VISIBLE,
                                      client.right - 250, 0, 240, 24, mainWindow, nullptr,
                                      wc.hInstance, nullptr);
        childProc = (WNDPROC)GetWindowLongPtrW(childWindow, GWLP_WNDPROC);
    }
    std::wstring controlTitle = std::wstring(title) + L" control";
    controlWindow = CreateWindowExW(0, TARGET_CONTROL_CLASS, controlTitle.c_str(), WS_POPUP, 0, 0,
                                    1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
