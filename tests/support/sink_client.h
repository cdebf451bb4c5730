// The notification sink in a process of its own, as the host's main window.
#pragma once
#include <windows.h>

#include <string>

#include "sink_protocol.h"
#include "test_support.h"

// Runs the notification sink as a child process and asks it, one blocking query at a time, which
// WM_COPYDATA messages it has received. Start has to succeed first, because the queries go to the
// window it finds.
struct Received {
    ULONG_PTR code;
    HWND window;
    DWORD payload;  // cbData, plus 0x10000 when lpData was set
};

class SinkProcess {
public:
    // With a window: a host process, which decorates it and never releases it.
    bool Start(HWND decorated = nullptr)
    {
        static int started = 0;
        title_ = L"Vorlint sink " + std::to_wstring(GetCurrentProcessId()) + L"." +
                 std::to_wstring(++started);
        std::wstring arguments = L"sink \"" + title_ + L"\"";
        if (decorated != nullptr)
            arguments += L" " + std::to_wstring((ULONG_PTR)decorated);
        if (!process_.Start(PeerCommand(arguments)))
            return false;
        window_ = WaitForWindow(SINK_CLASS, title_.c_str());
        return window_ != nullptr;
    }
    HWND Window() const { return window_; }
    int Count() { return (int)Ask(SINK_COUNT, 0); }
    Received At(int i)
    {
        return {(ULONG_PTR)Ask(SINK_CODE, i), (HWND)Ask(SINK_WINDOW, i), (DWORD)Ask(SINK_PAYLOAD, i)};
    }
    void Clear() { Ask(SINK_CLEAR, 0); }
    void StallNext(DWORD ms) { Ask(SINK_STALL, ms); }
    void Hang(DWORD ms) { PostMessageW(window_, SINK_HANG, ms, 0); }
    void RestoreOnNext() { Ask(SINK_RESTORE_ON_NEXT, 0); }
    void ReleaseOnNext() { Ask(SINK_RELEASE_ON_NEXT, 0); }
    void Kill() { process_.Kill(); }
    // Ends as a program does: its window destroyed, then the process exits.
    long Close(DWORD wait)
    {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        return process_.Wait(wait);
    }
private:
    // A send that fails or takes over ten seconds leaves answer at its initial 0.
    LRESULT Ask(UINT query, WPARAM wParam)
    {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window_, query, wParam, 0, SMTO_ABORTIFHUNG, 10000, &answer);
        return (LRESULT)answer;
    }
    ChildProcess process_;
    std::wstring title_;
    HWND window_ = nullptr;
};
