// The menu driver: waits for the popup menu on its own thread, reads its
// entries and chooses one with the keyboard.
#include "menu_driver.h"

#include "user_input.h"

HWND FindOpenMenu()
{
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

bool WaitForOpenMenu(DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 10) {
        if (FindOpenMenu()) {
            Sleep(100);  // its loop takes keys once it runs, a moment after it shows
            return true;
        }
        Sleep(10);
    }
    return false;
}

MenuDriver::MenuDriver(MenuPlan plan) : plan_(plan)
{
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

MenuDriver::~MenuDriver()
{
    WaitForSingleObject(thread_, 20000);
    CloseHandle(thread_);
}

void MenuDriver::Dismiss()
{
    PressKey(VK_ESCAPE, 60);
    if (plan_.keyboardMenuMode)
        PressKey(VK_ESCAPE, 60);
}

DWORD WINAPI MenuDriver::Run(LPVOID self)
{
    static_cast<MenuDriver*>(self)->Drive();
    return 0;
}

void MenuDriver::Drive()
{
    HWND menuWindow = nullptr;
    for (DWORD i = 0; i < plan_.waitForMenuMs / 10 && !menuWindow; ++i) {
        Sleep(10);
        menuWindow = FindOpenMenu();
    }
    if (!menuWindow)
        return;
    opened_ = true;
    Sleep(100);
    RECT rect;
    GetWindowRect(menuWindow, &rect);
    position_ = {rect.left, rect.top};
    rect_ = rect;
    HMENU menu = (HMENU)SendMessageW(menuWindow, MN_GETHMENU, 0, 0);
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 128;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        entries_.push_back({separator ? 0 : info.wID, text,
                            !separator && (info.fState & MFS_GRAYED) != 0});
    }
    if (plan_.whileOpen)
        plan_.whileOpen();
    if (plan_.choose == 0) {
        Dismiss();
    } else {
        bool highlighted = false;
        for (int i = 0; i < 20 && !highlighted; ++i) {
            PressKey(VK_DOWN, 60);
            highlighted = (GetMenuState(menu, plan_.choose, MF_BYCOMMAND) & MF_HILITE) != 0;
        }
        // Enter on a grayed entry chooses nothing; one the keys never reach is left.
        if (highlighted)
            PressKey(VK_RETURN, 60);
        else
            Dismiss();
    }
    for (int i = 0; i < 100 && FindOpenMenu(); ++i)
        Sleep(20);
    if (FindOpenMenu())  // never leave a menu loop behind
        Dismiss();
}
