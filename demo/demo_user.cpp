// Plays the user in the demo: finds a window's share button by its colours,
// as a user finds it by eye, and clicks it with real input.
//   demo_user click-label <window>
//   demo_user menu <window> <down presses>    open the menu, choose an entry
//   demo_user place <window> <x> <y> <width> <height>
// <window> is a title, or a handle written 0x...
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "user_input.h"
#include "vorlinthook.h"

// A real click; says so when the pointer did not stay where it was put.
static void Click(int x, int y)
{
    if (!ClickAt(POINT{x, y}))
        fprintf(stderr, "demo_user: the pointer did not stay at %d,%d\n", x, y);
}

static bool IsButtonBorder(COLORREF c)
{
    return c == RGB(0xB1, 0x28, 0x03) || c == RGB(0x50, 0x8E, 0x5A);
}

// The button's top row and right end, in screen coordinates.
static bool FindButton(HWND window, POINT* topRight)
{
    RECT w;
    GetWindowRect(window, &w);
    HDC dc = GetDC(nullptr);
    bool found = false;
    for (int y = w.top; y < w.top + 40 && !found; ++y) {
        for (int x = w.right - 1; x > w.left && !found; --x) {
            if (IsButtonBorder(GetPixel(dc, x, y))) {
                topRight->x = x + 1;
                topRight->y = y;
                found = true;
            }
        }
    }
    ReleaseDC(nullptr, dc);
    return found;
}

// Where the window shows its button: in an overlay window of the library's,
// owned by it (the system composes its frame), or in its frame.
static const char* ModeOf(HWND window)
{
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, VORLINT_OVERLAY_CLASS, nullptr));)
        if (GetWindow(w, GW_OWNER) == window)
            return "the button in its overlay";
    return "the button in its frame";
}

static HWND FindNamedWindow(const wchar_t* name)
{
    if (name[0] == L'0' && (name[1] == L'x' || name[1] == L'X'))
        return (HWND)(UINT_PTR)wcstoul(name, nullptr, 16);
    return FindWindowW(nullptr, name);
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    if (wcscmp(argv[1], L"place") == 0 && argc == 7) {
        HWND window = FindNamedWindow(argv[2]);
        return window && SetWindowPos(window, nullptr, _wtoi(argv[3]), _wtoi(argv[4]),
                                      _wtoi(argv[5]), _wtoi(argv[6]), SWP_NOZORDER)
                   ? 0
                   : 1;
    }
    // A window of our own attaches this process to the desktop's input.
    HWND own = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"demo user", WS_POPUP, 0, 0, 1, 1,
                               nullptr, nullptr, nullptr, nullptr);
    HWND window = FindNamedWindow(argv[2]);
    POINT topRight;
    if (!window || !FindButton(window, &topRight)) {
        fprintf(stderr, "demo_user: no button found on \"%ls\"\n", argv[2]);
        return 1;
    }
    const int middle = topRight.y + 8;
    if (wcscmp(argv[1], L"click-label") == 0) {
        Click(topRight.x - 40, middle);
        printf("demo_user: clicked the label at %ld,%d (%s)\n", topRight.x - 40, middle,
               ModeOf(window));
        DestroyWindow(own);
        return 0;
    }
    if (wcscmp(argv[1], L"menu") == 0 && argc == 4) {
        Click(topRight.x - 8, middle);
        Sleep(300);
        ChooseMenuEntry(_wtoi(argv[3]));
        printf("demo_user: opened the menu at %ld,%d and chose entry %d (%s)\n", topRight.x - 8,
               middle, _wtoi(argv[3]), ModeOf(window));
        DestroyWindow(own);
        return 0;
    }
    return 2;
}
