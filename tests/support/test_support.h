// Helpers for tests that run on real windows under Wine.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// In-process tests link the library's objects; this runs their attach step
// once, with the test program's own resources.
void AttachLinkedLibrary();

struct LoggedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LONG styleDuring;  // GWL_STYLE while the original procedure ran
    LRESULT answer;    // what the original procedure returned
    LRESULT probe;     // Behaviour().probe, asked while the message was handled
};

// Every message that reaches a recording window's own procedure.
std::vector<LoggedMessage>& MessageLog();
void ClearMessageLog();
size_t CountLogged(HWND window, UINT message);
const LoggedMessage* LastLogged(HWND window, UINT message);

// What a recording procedure does besides logging.
struct RecordingBehaviour {
    LRESULT mouseActivateAnswer = MA_NOACTIVATE;
    LONG styleToSetOnSetText = 0;  // nonzero: written during WM_SETTEXT
    bool copyNcPaintRegion = false;
    // Asked while a message is handled; its answer is logged as probe.
    LRESULT (*probe)(UINT message) = nullptr;
    // The same, told which window.
    LRESULT (*probeWindow)(HWND window, UINT message) = nullptr;
};
RecordingBehaviour& Behaviour();
// The region handed to the last WM_NCPAINT with a region, copied.
HRGN LastNcPaintRegion();

WNDPROC RecordingProcW();
WNDPROC RecordingProcA();

enum { TEST_CAPTION_STYLE = WS_OVERLAPPEDWINDOW | WS_VISIBLE };
// lParam of a destroy message sent by a test rather than by the system.
enum { TEST_SENT_MARKER = 0x5EED };

HWND CreateRecordingWindow(const wchar_t* title, DWORD style = TEST_CAPTION_STYLE,
                           DWORD exStyle = 0, RECT rect = {100, 100, 600, 400},
                           bool unicode = true, HWND parent = nullptr);
HWND CreateRecordingChild(HWND parent, RECT clientRect, DWORD style = WS_CHILD | WS_VISIBLE);

void PumpMessages(DWORD milliseconds = 0);
// A message sent to a window of this thread from a thread of its own, as the
// host's sends arrive (the caption control codes act only on such a send);
// this thread takes it while it waits, and nothing posted is taken. The
// answer, or 0 when it was not taken within 5 s.
LRESULT SendFromAnotherThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Pixel of a window's DC (window-relative) as 0xRRGGBB.
COLORREF WindowPixel(HWND window, int x, int y);
COLORREF ScreenPixel(int x, int y);
// Class, title and process of the window on top at a screen point, for failure messages.
std::string WindowAt(POINT screen);
unsigned Rgb(COLORREF colour);  // 0xRRGGBB

std::wstring ModuleFolder();    // folder of the running program, with a slash
std::wstring LibraryPath();     // the built vorlinthook.dll

// The id of a process of that file name that parent started, or 0.
DWORD ChildOf(DWORD parent, const wchar_t* exe);

// A child process, ended when the object goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool Start(const std::wstring& commandLine, bool captureOutput = false);
    // Exit code, or -1 when it did not end in time.
    long Wait(DWORD milliseconds);
    std::string Output();  // all of stdout after it ended
    DWORD Id() const { return info_.dwProcessId; }
    HANDLE Handle() const { return info_.hProcess; }
    void Kill();
private:
    PROCESS_INFORMATION info_ = {};
    HANDLE output_ = nullptr;
    std::string captured_;
};

// "peer.exe" + arguments; PEER_OTHER names the other width's peer: the 64-bit
// tree is built in the 32-bit one's x64 folder.
#ifdef _WIN64
#define PEER_OTHER L"..\\..\\tests\\peer.exe"
#else
#define PEER_OTHER L"..\\x64\\tests\\peer.exe"
#endif
std::wstring PeerCommand(const std::wstring& arguments, const std::wstring& peer = L"peer.exe");

// Finds a top-level window by class and title, waiting up to the bound.
HWND WaitForWindow(const wchar_t* className, const wchar_t* title, DWORD milliseconds = 10000);
// The main window (class "Notepad") of the notepad process with this id,
// waiting up to about ten seconds; null when none showed.
HWND WaitForNotepadOf(DWORD processId);
