// Real input, as a user gives it: the pointer moved until it stays, the left
// button pressed and released, a key pressed and released. Shared by the tests
// and the demo's stand-in user; the system hit-tests it like a user's.
#pragma once
#include <windows.h>

// How a caller waits while the input takes effect: a process whose own
// windows must keep taking messages pumps them, any other just sleeps.
typedef void (*InputWait)(DWORD milliseconds);

inline void SleepWhileInputSettles(DWORD milliseconds)
{
    Sleep(milliseconds);
}

inline bool PointerAt(POINT p)
{
    POINT at;
    GetCursorPos(&at);
    return at.x == p.x && at.y == p.y;
}

// Moves the pointer and waits until it stays there: a motion the X server
// reports late for an earlier move can put it back. False when it never stayed.
inline bool MovePointer(POINT p, InputWait wait = SleepWhileInputSettles)
{
    for (int attempt = 0; attempt < 30; ++attempt) {
        SetCursorPos(p.x, p.y);
        wait(100);
        if (PointerAt(p)) {
            wait(150);
            if (PointerAt(p))
                return true;
        }
    }
    return false;
}

// The left button pressed and released where the pointer is, then time for
// the click to take effect.
inline void PressLeftButton(InputWait wait = SleepWhileInputSettles)
{
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
    wait(300);
}

// The right button pressed and released where the pointer is, then time for
// the click to take effect.
inline void PressRightButton(InputWait wait = SleepWhileInputSettles)
{
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, input, sizeof(INPUT));
    wait(300);
}

// A click at p; false when the pointer did not stay there (the click is made anyway).
inline bool ClickAt(POINT p, InputWait wait = SleepWhileInputSettles)
{
    const bool stayed = MovePointer(p, wait);
    PressLeftButton(wait);
    return stayed;
}

// A key pressed and released, then settleMs for it to take effect.
inline void PressKey(WORD key, DWORD settleMs)
{
    INPUT input[2] = {};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = key;
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
    Sleep(settleMs);
}

// In the menu that is open and takes keys: the entry that many Down presses
// away, chosen with Return.
inline void ChooseMenuEntry(int downs)
{
    for (int i = 0; i < downs; ++i)
        PressKey(VK_DOWN, 150);
    PressKey(VK_RETURN, 150);
}

// A click at p that opens a menu, and that entry chosen.
inline void ChooseFromMenuOpenedAt(POINT p, int downs)
{
    ClickAt(p);
    Sleep(300);
    ChooseMenuEntry(downs);
}

// Two keys held together and let go in the reverse order (Alt+Space), then
// settleMs for them to take effect.
inline void PressChord(WORD held, WORD key, DWORD settleMs)
{
    INPUT input[4] = {};
    const WORD keys[4] = {held, key, key, held};
    for (int i = 0; i < 4; ++i) {
        input[i].type = INPUT_KEYBOARD;
        input[i].ki.wVk = keys[i];
        input[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, input, sizeof(INPUT));
    Sleep(settleMs);
}
