// The sample target process (peer.exe target) and its control window.
#pragma once
#include <windows.h>

#include <string>

#include "target_protocol.h"
#include "test_support.h"

class TargetProcess {
public:
    bool Start(const std::wstring& title, const std::wstring& options = L"",
               const std::wstring& peer = L"peer.exe")
    {
        title_ = title;
        if (!process_.Start(PeerCommand(L"target \"" + title + L"\" " + options, peer)))
            return false;
        control_ = WaitForWindow(TARGET_CONTROL_CLASS, (title + L" control").c_str());
        return control_ != nullptr;
    }
    LRESULT Ask(UINT query, WPARAM wParam = 0, DWORD timeout = 10000, LPARAM lParam = 0)
    {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(control_, query, wParam, lParam, SMTO_ABORTIFHUNG, timeout,
                                 &answer))
            return -1;
        return (LRESULT)answer;
    }
    void Post(UINT query, WPARAM wParam = 0) { PostMessageW(control_, query, wParam, 0); }
    HWND Main() { return (HWND)Ask(TARGET_MAIN); }
    HWND Child() { return (HWND)Ask(TARGET_CHILD); }
    // Times a message reached the window's own procedure.
    LRESULT CountOf(HWND window, UINT message)
    {
        return Ask(TARGET_WINDOW_COUNT, (WPARAM)window, 10000, (LPARAM)message);
    }
    bool OwnProc(HWND window) { return Ask(TARGET_OWN_PROC, (WPARAM)window) == 1; }
    bool Alive() { return Ask(TARGET_MAIN, 0, 3000) != -1 && process_.Wait(0) == -1; }
    // Waits until a target that was busy (TARGET_HANG) answers again.
    bool AwakeAgain()
    {
        for (int i = 0; i < 150; ++i) {
            if (Ask(TARGET_MAIN, 0, 1000) != -1)
                return true;
            Sleep(100);
        }
        return false;
    }
    long ExitCode(DWORD wait) { return process_.Wait(wait); }
    void Kill() { process_.Kill(); }
    DWORD Id() const { return process_.Id(); }
private:
    ChildProcess process_;
    std::wstring title_;
    HWND control_ = nullptr;
};
