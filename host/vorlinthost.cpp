// vorlinthost: a small host for the library, for trying it by hand on
// Windows or under Wine. Built in both widths; each decorates windows of
// either width (those of the other width through the bridge), prints every
// notification it receives, and answers them as a sharing host would.
//
//   vorlinthost [options] target...   (vorlinthost --help lists the options)
#include <windows.h>
#include <tlhelp32.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "vorlinthook.h"
#include "vorlinthosting.h"

namespace {

struct Options {
    bool follow = false;
    bool toggleDisabled = false;
    bool pauseEnabled = true;
    DWORD seconds = 0;
    DWORD waitSeconds = 15;
    bool help = false;
    std::wstring dll, bridge;
    std::vector<std::wstring> windows, titles, processes;
};

std::vector<HWND> decorated;
LONG shareState = SHARE_STATE_SHARING;

const char* CodeName(ULONG_PTR code)
{
    switch (code) {
    case NOTIFY_HELP: return "NOTIFY_HELP";
    case NOTIFY_STOP_WINDOW: return "NOTIFY_STOP_WINDOW";
    case NOTIFY_START_WINDOW: return "NOTIFY_START_WINDOW";
    case NOTIFY_PAUSE: return "NOTIFY_PAUSE";
    case NOTIFY_RESUME: return "NOTIFY_RESUME";
    case NOTIFY_STOP_SHARING: return "NOTIFY_STOP_SHARING";
    case NOTIFY_CHOOSE_WINDOW: return "NOTIFY_CHOOSE_WINDOW";
    default: return nullptr;
    }
}

void Print(const char* format, ...)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    printf("%02u:%02u:%02u.%03u ", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    printf("\n");
    fflush(stdout);
}

bool IsDecorated(HWND window)
{
    for (HWND w : decorated)
        if (w == window)
            return true;
    return false;
}

void SetShareState(LONG state)
{
    shareState = state;
    VorlintSetGlobalScreenShareState(state);
    Print("share state %ld", state);
}

// WM_COPYDATA may come from any process: act only on what the library sends.
void OnNotification(HWND window, const COPYDATASTRUCT* data)
{
    const char* name = data ? CodeName(data->dwData) : nullptr;
    const bool validWindow = data && data->dwData == NOTIFY_STOP_SHARING ? window == nullptr
                                                                         : IsDecorated(window);
    if (!name || !validWindow || data->cbData != 0) {
        Print("ignored WM_COPYDATA code=%lu window=0x%lx",
              data ? (unsigned long)data->dwData : 0ul, (unsigned long)(UINT_PTR)window);
        return;
    }
    Print("%s window=0x%lx", name, (unsigned long)(UINT_PTR)window);
    switch (data->dwData) {
    case NOTIFY_STOP_SHARING: SetShareState(SHARE_STATE_OFF); break;
    case NOTIFY_PAUSE: SetShareState(SHARE_STATE_PAUSED); break;
    case NOTIFY_RESUME: SetShareState(SHARE_STATE_SHARING); break;
    default: break;
    }
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        OnNotification((HWND)wParam, (const COPYDATASTRUCT*)lParam);
        return TRUE;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct ProcessMatch {
    DWORD pid;
    std::wstring exe;
    std::vector<HWND>* found;
};

BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM lParam)
{
    ProcessMatch* match = (ProcessMatch*)lParam;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (pid == match->pid && IsWindowVisible(window) && (style & WS_CAPTION) == WS_CAPTION)
        match->found->push_back(window);
    return TRUE;
}

// Visible captioned top-level windows of the processes named by id or file name.
std::vector<HWND> WindowsOfProcess(const std::wstring& name)
{
    std::vector<DWORD> pids;
    wchar_t* end = nullptr;
    DWORD pid = wcstoul(name.c_str(), &end, 0);
    if (end && *end == 0) {
        pids.push_back(pid);
    } else {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry))
            if (_wcsicmp(entry.szExeFile, name.c_str()) == 0)
                pids.push_back(entry.th32ProcessID);
        CloseHandle(snapshot);
    }
    std::vector<HWND> found;
    for (DWORD p : pids) {
        ProcessMatch match = {p, name, &found};
        EnumWindows(CollectProcessWindow, (LPARAM)&match);
    }
    return found;
}

#ifdef _WIN64
#define HOST_LIBRARY "vorlinthook64.dll"
#define OTHER_WIDTH "32-bit"
#define OTHER_BRIDGE "vorlintbridge32.exe beside the library\n" \
                     "                      or in the folder above it"
#else
#define HOST_LIBRARY "vorlinthook.dll"
#define OTHER_WIDTH "64-bit"
#define OTHER_BRIDGE "vorlintbridge64.exe beside the library\n" \
                     "                      or in its x64 folder"
#endif

const char kUsage[] =
    "usage: vorlinthost [options] target...\n"
    "Decorates the target windows, 32-bit or 64-bit, with the share button of " HOST_LIBRARY "\n"
    "(" OTHER_WIDTH " ones through the bridge of that width), prints every notification it\n"
    "receives and answers it as a sharing host would.\n"
    "  --window 0xHWND     decorate the window with this handle\n"
    "  --title TEXT        decorate the top-level window with exactly this title\n"
    "  --process NAME|PID  decorate the visible captioned windows of this process\n"
    "  --follow            also decorate windows that the targets create or activate later\n"
    "  --toggle-disabled   gray the menu's per-window entry\n"
    "  --no-pause          remove the menu's pause entry\n"
    "  --seconds N         release the windows and exit after N seconds (default: when all closed)\n"
    "  --wait N            look for the target windows for up to N seconds (default 15)\n"
    "  --dll PATH          the library to load (default: " HOST_LIBRARY " beside this program)\n"
    "  --bridge PATH       the " OTHER_WIDTH " bridge (default: " OTHER_BRIDGE ")\n"
    "  --help              print this help and exit\n"
    "Exit status: 0 done, 1 a target matched no window, 2 bad arguments, 3 library not loaded.\n";

struct Target {
    const char* option;  // --window, --title or --process
    std::wstring text;
};

std::vector<HWND> WindowsOf(const Target& target)
{
    if (strcmp(target.option, "--title") == 0) {
        HWND window = FindWindowW(nullptr, target.text.c_str());
        return window ? std::vector<HWND>{window} : std::vector<HWND>{};
    }
    if (strcmp(target.option, "--process") == 0)
        return WindowsOfProcess(target.text);
    HWND window = (HWND)(UINT_PTR)wcstoul(target.text.c_str(), nullptr, 0);
    return IsWindow(window) ? std::vector<HWND>{window} : std::vector<HWND>{};
}

// Windows appear some time after their program starts: look for a while.
// Every target that still matches no window is reported by name; then the
// list is empty and nothing gets decorated.
std::vector<HWND> FindTargets(const Options& options)
{
    std::vector<Target> wanted;
    for (const std::wstring& text : options.windows) wanted.push_back({"--window", text});
    for (const std::wstring& text : options.titles) wanted.push_back({"--title", text});
    for (const std::wstring& text : options.processes) wanted.push_back({"--process", text});

    const DWORD start = GetTickCount();
    for (;;) {
        std::vector<HWND> found;
        std::vector<const Target*> missing;
        for (const Target& target : wanted) {
            std::vector<HWND> windows = WindowsOf(target);
            if (windows.empty())
                missing.push_back(&target);
            found.insert(found.end(), windows.begin(), windows.end());
        }
        if (missing.empty())
            return found;
        if (GetTickCount() - start >= options.waitSeconds * 1000) {
            for (const Target* target : missing)
                fprintf(stderr, "vorlinthost: %s \"%ls\" matches no window\n", target->option,
                        target->text.c_str());
            return {};
        }
        Sleep(100);
    }
}

bool ParseNumber(const wchar_t* text, DWORD* value)
{
    wchar_t* end = nullptr;
    *value = wcstoul(text, &end, 10);
    return *text && end && *end == 0;
}

bool ParseOptions(int argc, wchar_t** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == L"--help") options->help = true;
        else if (arg == L"--follow") options->follow = true;
        else if (arg == L"--toggle-disabled") options->toggleDisabled = true;
        else if (arg == L"--no-pause") options->pauseEnabled = false;
        else if (arg == L"--seconds" && hasValue) { if (!ParseNumber(argv[++i], &options->seconds)) return false; }
        else if (arg == L"--wait" && hasValue) { if (!ParseNumber(argv[++i], &options->waitSeconds)) return false; }
        else if (arg == L"--dll" && hasValue) options->dll = argv[++i];
        else if (arg == L"--bridge" && hasValue) options->bridge = argv[++i];
        else if (arg == L"--window" && hasValue) options->windows.push_back(argv[++i]);
        else if (arg == L"--title" && hasValue) options->titles.push_back(argv[++i]);
        else if (arg == L"--process" && hasValue) options->processes.push_back(argv[++i]);
        else return false;
    }
    return options->help ||
           !(options->windows.empty() && options->titles.empty() && options->processes.empty());
}

HWND CreateMainWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VorlintHost";
    RegisterClassW(&wc);
    HWND main = CreateWindowExW(0, wc.lpszClassName, L"#vorlinthost", WS_OVERLAPPED, 0, 0, 0, 0,
                                nullptr, nullptr, wc.hInstance, nullptr);
    VorlintSetMainWindow(main);
    Print("host window 0x%lx", (unsigned long)(UINT_PTR)main);
    return main;
}

void Decorate(const std::vector<HWND>& targets, const Options& options)
{
    for (HWND target : targets) {
        decorated.push_back(target);
        LRESULT answer = VorlintSetHookWindow(target, options.follow, options.toggleDisabled,
                                              options.pauseEnabled);
        wchar_t title[128] = {};
        GetWindowTextW(target, title, 128);
        DWORD_PTR query = 0;
        const bool shown = SendMessageTimeoutW(target, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG,
                                               2000, &query) && query == 1;
        Print("decorated 0x%lx \"%ls\" (%d-bit, answer %ld, button %s)",
              (unsigned long)(UINT_PTR)target, title, VorlintWindowWidth(target), (long)answer,
              shown ? "shown" : "not shown");
    }
    if (DWORD bridge = VorlintBridgeProcessId())
        Print("bridge pid %lu", (unsigned long)bridge);
}

// Notifications until the time is up or every decorated window has closed.
void Serve(const Options& options)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (options.seconds && GetTickCount() - start >= options.seconds * 1000)
            return;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        bool anyLeft = false;
        for (HWND w : decorated)
            anyLeft |= IsWindow(w) != FALSE;
        if (!anyLeft)
            return;
    }
}

void ReleaseAll()
{
    for (HWND target : decorated) {
        if (IsWindow(target)) {
            VorlintUnHookWindow(target);
            Print("released 0x%lx", (unsigned long)(UINT_PTR)target);
        }
    }
    VorlintSetMainWindow(nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        fputs(kUsage, stderr);
        return 2;
    }
    if (options.help) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (!VorlintStart(options.dll.empty() ? nullptr : options.dll.c_str(),
                      options.bridge.empty() ? nullptr : options.bridge.c_str())) {
        fprintf(stderr, "vorlinthost: cannot load %ls (%lu)\n",
                options.dll.empty() ? VORLINT_LIBRARY_FILE : options.dll.c_str(), GetLastError());
        return 3;
    }
    HWND main = CreateMainWindow();
    const std::vector<HWND> targets = FindTargets(options);
    if (!targets.empty()) {
        Decorate(targets, options);
        Serve(options);
        ReleaseAll();
    }
    VorlintStop();
    DestroyWindow(main);
    return targets.empty() ? 1 : 0;
}
