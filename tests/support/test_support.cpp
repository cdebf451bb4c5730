// Helpers for tests that run on real windows under Wine: recording windows
// and their message log, pumping, pixels, child processes, window searches.
#include "test_support.h"
#include "vorlinthook.h"

#include <tlhelp32.h>

#include <utility>

// Provides windows that log what reaches their own procedure, and the waiting, pixel and process
// helpers that go with them. The log, the behaviour settings and the copied region are single
// objects shared by all recording windows of the program, so a test clears or sets them before the
// step it checks. Waits for a window pump messages between tries, which keeps the test's own
// windows responsive. ChildProcess owns its handles and collects piped output only inside Wait.
static std::vector<LoggedMessage> messageLog;
static RecordingBehaviour behaviour;
static HRGN lastRegion = nullptr;

std::vector<LoggedMessage>& MessageLog() { return messageLog; }
void ClearMessageLog() { messageLog.clear(); }
RecordingBehaviour& Behaviour() { return behaviour; }
HRGN LastNcPaintRegion() { return lastRegion; }

size_t CountLogged(HWND window, UINT message)
{
    size_t count = 0;
    for (const LoggedMessage& m : messageLog)
        if (m.window == window && m.message == message)
            ++count;
    return count;
}

// Searches from the newest entry back. The pointer leads into the log's vector, so it is good only
// until the next message is logged or the log is cleared.
const LoggedMessage* LastLogged(HWND window, UINT message)
{
    for (auto it = messageLog.rbegin(); it != messageLog.rend(); ++it)
        if (it->window == window && it->message == message)
            return &*it;
    return nullptr;
}

static LRESULT Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicode);

static LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicode)
{
    // Answer can cause further messages to the same procedure, which append their own entries
    // before this one is finished. The position is therefore remembered as an index; a reference
    // could dangle when the vector grows.
    size_t index = messageLog.size();
    LRESULT probe = behaviour.probe         ? behaviour.probe(message)
                    : behaviour.probeWindow ? behaviour.probeWindow(window, message)
                                            : 0;
    messageLog.push_back({window, message, wParam, lParam, GetWindowLongW(window, GWL_STYLE), 0,
                          probe});
    LRESULT answer = Answer(window, message, wParam, lParam, unicode);
    // The log may have been cleared while Answer ran, and then the entry is no longer there to
    // complete.
    if (index < messageLog.size())
        messageLog[index].answer = answer;
    return answer;
}

static LRESULT Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicode)
{
    switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        return 0x1234;  // no modal move loop in tests
    case WM_MOUSEACTIVATE:
        return behaviour.mouseActivateAnswer;
    case WM_SETTEXT:
        if (behaviour.styleToSetOnSetText)
            SetWindowLongW(window, GWL_STYLE, behaviour.styleToSetOnSetText);
        break;
    case WM_NCPAINT:
        // A wParam of 1 stands for the whole window and is no region handle. A real region belongs
        // to the sender, so its content is copied; CombineRgn needs an existing destination, hence
        // the empty region made first.
        if (behaviour.copyNcPaintRegion && wParam > 1) {
            if (lastRegion)
                DeleteObject(lastRegion);
            lastRegion = CreateRectRgn(0, 0, 0, 0);
            CombineRgn(lastRegion, (HRGN)wParam, nullptr, RGN_COPY);
        }
        break;
    case WM_USER + 7:
        return 0x77;
    case WM_CLOSE:
        return 0;  // a test's WM_CLOSE must not destroy the window
    case WM_NCDESTROY:
    case WM_DESTROY:
        // Only destroy messages that carry the marker stop here. The system's own must reach
        // DefWindowProc, which releases the window's internal data on WM_NCDESTROY.
        if (lParam == TEST_SENT_MARKER)
            return 0;
        break;
    default:
        break;
    }
    // The default procedure must match the character set of the window, since text messages such
    // as WM_SETTEXT carry a pointer to wide or narrow characters accordingly.
    return unicode ? DefWindowProcW(window, message, wParam, lParam)
                   : DefWindowProcA(window, message, wParam, lParam);
}

static LRESULT CALLBACK RecordW(HWND w, UINT m, WPARAM wp, LPARAM lp) { return Record(w, m, wp, lp, true); }
static LRESULT CALLBACK RecordA(HWND w, UINT m, WPARAM wp, LPARAM lp) { return Record(w, m, wp, lp, false); }
WNDPROC RecordingProcW() { return RecordW; }
WNDPROC RecordingProcA() { return RecordA; }

static const wchar_t* RecorderClassW()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = L"VorlintRecorderW";
        RegisterClassW(&wc);
        registered = true;
    }
    return L"VorlintRecorderW";
}

static const char* RecorderClassA()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordA;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "VorlintRecorderA";
        RegisterClassA(&wc);
        registered = true;
    }
    return "VorlintRecorderA";
}

// The rectangle holds edges, while CreateWindowEx takes a size: the default {100, 100, 600, 400}
// gives a window 500 wide and 300 high. With unicode false both the class and the creation call
// are the ANSI ones, which makes the window itself an ANSI window.
HWND CreateRecordingWindow(const wchar_t* title, DWORD style, DWORD exStyle, RECT rect,
                           bool unicode, HWND parent)
{
    HWND window;
    if (unicode) {
        window = CreateWindowExW(exStyle, RecorderClassW(), title, style, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    } else {
        char narrow[256];
        WideCharToMultiByte(CP_ACP, 0, title, -1, narrow, sizeof(narrow), nullptr, nullptr);
        window = CreateWindowExA(exStyle, RecorderClassA(), narrow, style, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    }
    // Lets the messages that follow creation and showing arrive now, so they do not turn up in the
    // middle of a test's later step.
    PumpMessages(50);
    return window;
}

HWND CreateRecordingChild(HWND parent, RECT r, DWORD style)
{
    HWND child = CreateWindowExW(0, RecorderClassW(), L"child", style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, parent, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    PumpMessages(20);
    return child;
}

namespace {
struct CrossThreadSend {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD_PTR answer;
};
DWORD WINAPI SendAcross(void* parameter)
{
    CrossThreadSend& send = *(CrossThreadSend*)parameter;
    if (!SendMessageTimeoutW(send.window, send.message, send.wParam, send.lParam, SMTO_NORMAL,
                             5000, &send.answer))
        send.answer = 0;
    return 0;
}
}  // namespace

LRESULT SendFromAnotherThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CrossThreadSend send = {window, message, wParam, lParam, 0};
    HANDLE thread = CreateThread(nullptr, 0, SendAcross, &send, 0, nullptr);
    if (thread == nullptr)
        return 0;
    const DWORD start = GetTickCount();
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 1000, QS_SENDMESSAGE) != WAIT_OBJECT_0 &&
           GetTickCount() - start < 6000) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // takes the send
    }
    WaitForSingleObject(thread, 6000);  // its send is bounded: it has ended by then
    CloseHandle(thread);
    return (LRESULT)send.answer;
}

// Handles messages of the calling thread for at least the given time. With 0 it empties the queue
// once and returns without sleeping. The unsigned difference of tick counts stays right when the
// counter wraps.
void PumpMessages(DWORD milliseconds)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (milliseconds)
            Sleep(5);
    } while (GetTickCount() - start < milliseconds);
}

// COLORREF keeps red in the lowest byte, so the order is turned round: 0x332211 has red 0x11,
// green 0x22 and blue 0x33 and becomes 0x112233.
unsigned Rgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

COLORREF WindowPixel(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

COLORREF ScreenPixel(int x, int y)
{
    HDC dc = GetDC(nullptr);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return colour;
}

std::string WindowAt(POINT screen)
{
    HWND window = WindowFromPoint(screen);
    char className[64] = {}, title[64] = {};
    GetClassNameA(window, className, sizeof(className));
    GetWindowTextA(window, title, sizeof(title));
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char text[200];
    wsprintfA(text, "window %p \"%s\" of class %s in process %lu (this one %lu)", (void*)window,
              title, className, process, GetCurrentProcessId());
    return text;
}

std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    // The + 1 keeps the slash: "C:\b\tests\a.exe" gives "C:\b\tests\".
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::wstring LibraryPath()
{
    // Test programs live in <build>/tests, the library in <build>.
    return ModuleFolder() + L"..\\" VORLINT_LIBRARY_FILE;
}

std::wstring PeerCommand(const std::wstring& arguments, const std::wstring& peer)
{
    // Only the program path is quoted here, so that spaces in it survive; arguments with spaces
    // must come already quoted.
    return L"\"" + ModuleFolder() + peer + L"\" " + arguments;
}

ChildProcess::~ChildProcess()
{
    Kill();
}

bool ChildProcess::Start(const std::wstring& commandLine, bool captureOutput)
{
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    HANDLE writeEnd = nullptr;
    if (captureOutput) {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
        if (!CreatePipe(&output_, &writeEnd, &sa, 0))
            return false;
        // The pipe's two ends are created inheritable. The child should get the write end alone,
        // so inheritance is taken off the read end.
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = writeEnd;
        si.hStdError = writeEnd;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    // CreateProcessW may write into its command line, so it gets a modifiable copy.
    std::wstring line = commandLine;
    BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, captureOutput, 0, nullptr,
                             nullptr, &si, &info_);
    // The parent's copy of the write end has to go, or the final read in Wait would never see the
    // end of the pipe.
    if (writeEnd)
        CloseHandle(writeEnd);
    return ok != FALSE;
}

// Polls the process in 10 ms steps and empties the pipe in between, because a child that fills the
// pipe would block in its write and never end. Peeking first keeps ReadFile from blocking while
// the child is silent.
long ChildProcess::Wait(DWORD milliseconds)
{
    if (!info_.hProcess)
        return -1;
    DWORD start = GetTickCount();
    for (;;) {
        if (output_) {
            DWORD available = 0;
            while (PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr) && available) {
                char buffer[4096];
                DWORD got = 0;
                if (!ReadFile(output_, buffer, sizeof(buffer), &got, nullptr) || got == 0)
                    break;
                captured_.append(buffer, got);
            }
        }
        if (WaitForSingleObject(info_.hProcess, 10) == WAIT_OBJECT_0)
            break;
        if (GetTickCount() - start > milliseconds)
            return -1;
    }
    // Collects what was written between the last poll and the exit. These reads may block, and
    // they stop once the last write handle is closed.
    if (output_) {
        DWORD got = 0;
        char buffer[4096];
        while (ReadFile(output_, buffer, sizeof(buffer), &got, nullptr) && got)
            captured_.append(buffer, got);
    }
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return (long)code;
}

std::string ChildProcess::Output() { return captured_; }

// May be called repeatedly, since the handles are cleared once closed. A process still running
// ends with code 99 and is given up to five seconds to go. Captured output is kept, but Id returns
// 0 afterwards.
void ChildProcess::Kill()
{
    if (info_.hProcess) {
        if (WaitForSingleObject(info_.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(info_.hProcess, 99);
            WaitForSingleObject(info_.hProcess, 5000);
        }
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
        info_ = {};
    }
    if (output_) {
        CloseHandle(output_);
        output_ = nullptr;
    }
}

HWND WaitForWindow(const wchar_t* className, const wchar_t* title, DWORD milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        HWND window = FindWindowW(className, title);
        if (window)
            return window;
        if (GetTickCount() - start > milliseconds)
            return nullptr;
        // Pumping instead of sleeping lets this thread answer messages that the starting process
        // sends to its windows.
        PumpMessages(20);
    }
}

static BOOL CALLBACK FindNotepad(HWND window, LPARAM lParam)
{
    // The pair carries the wanted process id in and the found window out. Returning FALSE ends the
    // enumeration at the first match.
    std::pair<DWORD, HWND>* wanted = (std::pair<DWORD, HWND>*)lParam;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (pid == wanted->first && wcscmp(name, L"Notepad") == 0) {
        wanted->second = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForNotepadOf(DWORD processId)
{
    std::pair<DWORD, HWND> wanted(processId, nullptr);
    // 200 rounds of at least 50 ms make the ten seconds; a found window ends the loop early.
    for (int i = 0; i < 200 && !wanted.second; ++i) {
        PumpMessages(50);
        EnumWindows(FindNotepad, (LPARAM)&wanted);
    }
    return wanted.second;
}

DWORD ChildOf(DWORD parent, const wchar_t* exe)
{
    DWORD found = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL ok = Process32FirstW(snapshot, &entry); ok && !found;
         ok = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == parent && _wcsicmp(entry.szExeFile, exe) == 0)
            found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}
