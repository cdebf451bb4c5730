// Drives the popup menu that a window opens, from a second thread, with the
// keyboard as a user would, and reads the entries while it is open.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct OpenMenuEntry {
    UINT id;          // 0 for a separator
    std::wstring text;
    bool grayed;
};

// The popup menu open on the desktop, of any process; null while none shows.
HWND FindOpenMenu();
// Waits, within the bound, for a popup menu to open and take keys.
bool WaitForOpenMenu(DWORD ms = 5000);

struct MenuPlan {
    UINT choose = 0;            // command to choose; 0 dismisses with Escape
    void (*whileOpen)() = nullptr;  // runs once the entries are read
    DWORD waitForMenuMs = 5000;     // how long a menu may take to open
    // A system menu opened from the keyboard keeps its menu mode after its
    // pop-up is dismissed; one more Escape leaves it.
    bool keyboardMenuMode = false;
};

class MenuDriver {
public:
    explicit MenuDriver(MenuPlan plan);
    ~MenuDriver();  // waits for the thread
    bool Opened() const { return opened_; }
    const std::vector<OpenMenuEntry>& Entries() const { return entries_; }
    POINT Position() const { return position_; }
    RECT Rect() const { return rect_; }  // the open menu's window, screen coordinates
private:
    static DWORD WINAPI Run(LPVOID self);
    void Drive();
    void Dismiss();
    MenuPlan plan_;
    HANDLE thread_ = nullptr;
    bool opened_ = false;
    std::vector<OpenMenuEntry> entries_;
    POINT position_ = {};
    RECT rect_ = {};
};
