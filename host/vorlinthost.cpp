// vorlinthost: a small host for the library, for trying it by hand on
// Windows or under Wine. Built in both widths; each decorates windows of
// either width (those of the other width through the bridge), prints every
// notification it receives, and answers them as a sharing host would.
//
//   vorlinthost [options] target...   (vorlinthost --help lists the options)
//   vorlinthost --serve [options]      a service on the standard streams (serve.h)
#include <windows.h>
#include <tlhelp32.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <type_traits>

#include "main_window.h"
#include "serve.h"
#include "serve_protocol.h"
#include "vorlinthook.h"
#include "vorlinthosting.h"

namespace {

// A growable array on the process heap. The host needs no C++ runtime (its
// 32-bit build links none); a failed allocation ends it, as the standard
// containers' would have.
template <typename T>
class List {
    static_assert(std::is_trivially_copyable<T>::value, "items are copied as bytes");

public:
    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List()
    {
        if (items_)
            HeapFree(GetProcessHeap(), 0, items_);
    }

    void Push(const T& item)
    {
        if (size_ == capacity_)
            Grow();
        items_[size_++] = item;
    }
    void Clear() { size_ = 0; }
    void Pop() { --size_; }
    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + size_; }

private:
    void Grow()
    {
        const size_t capacity = capacity_ ? capacity_ * 2 : 8;
        const HANDLE heap = GetProcessHeap();
        void* grown = items_ ? HeapReAlloc(heap, 0, items_, capacity * sizeof(T))
                             : HeapAlloc(heap, 0, capacity * sizeof(T));
        if (!grown) {
            fputs("vorlinthost: out of memory\n", stderr);
            abort();
        }
        items_ = (T*)grown;
        capacity_ = capacity;
    }

    T* items_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Strings are the command line's own, which lives as long as the program.
struct Options {
    bool follow = false;
    bool toggleDisabled = false;
    bool pauseEnabled = true;
    DWORD seconds = 0;
    DWORD waitSeconds = 15;
    bool help = false;
    bool serve = false;
    DWORD queue = SERVE_QUEUE_DEFAULT;
    const wchar_t* dll = nullptr;
    const wchar_t* bridge = nullptr;
    List<const wchar_t*> windows, titles, processes;
};

List<HWND> decorated;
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
    List<HWND>* found;
};

BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM lParam)
{
    ProcessMatch* match = (ProcessMatch*)lParam;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (pid == match->pid && IsWindowVisible(window) && (style & WS_CAPTION) == WS_CAPTION)
        match->found->Push(window);
    return TRUE;
}

// Adds the visible captioned top-level windows of the processes named by id
// or file name.
void WindowsOfProcess(const wchar_t* name, List<HWND>* found)
{
    List<DWORD> pids;
    wchar_t* end = nullptr;
    DWORD pid = wcstoul(name, &end, 0);
    if (end && *end == 0) {
        pids.Push(pid);
    } else {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot != INVALID_HANDLE_VALUE) {
            PROCESSENTRY32W entry = {};
            entry.dwSize = sizeof(entry);
            for (BOOL ok = Process32FirstW(snapshot, &entry); ok;
                 ok = Process32NextW(snapshot, &entry))
                if (_wcsicmp(entry.szExeFile, name) == 0)
                    pids.Push(entry.th32ProcessID);
            CloseHandle(snapshot);
        }
    }
    for (DWORD p : pids) {
        ProcessMatch match = {p, found};
        EnumWindows(CollectProcessWindow, (LPARAM)&match);
    }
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
    "       vorlinthost --serve [--queue N] [--dll PATH] [--bridge PATH]\n"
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
    "  --serve             take commands on standard input and write answers and events to\n"
    "                      standard output, one JSON object a line (docs/service.md)\n"
    "  --queue N           with --serve: events held for a reader that does not read\n"
    "                      (default 8192); past them they are counted and said\n"
    "  --help              print this help and exit\n"
    "Exit status: 0 done, 1 a target matched no window, 2 bad arguments, 3 library not loaded.\n"
    "Each window's line ends in what came of decorating or releasing it, one of:\n";

// The outcomes the help lists, by the last error that says each.
const DWORD kOutcomes[] = {ERROR_SUCCESS, ERROR_TIMEOUT, ERROR_INVALID_WINDOW_HANDLE,
                           ERROR_ACCESS_DENIED, ERROR_EXE_MACHINE_TYPE_MISMATCH,
                           ERROR_PIPE_NOT_CONNECTED};

void PrintUsage(FILE* to)
{
    fputs(kUsage, to);
    for (DWORD error : kOutcomes)
        fprintf(to, "  %ls\n", VorlintOutcomeText(error));
}

struct Target {
    const char* option;  // --window, --title or --process
    const wchar_t* text;
};

// Adds the target's windows; false when it matches none.
bool WindowsOf(const Target& target, List<HWND>* found)
{
    if (strcmp(target.option, "--process") == 0) {
        const size_t before = found->Size();
        WindowsOfProcess(target.text, found);
        return found->Size() > before;
    }
    HWND window = nullptr;
    if (strcmp(target.option, "--title") == 0)
        window = FindWindowW(nullptr, target.text);
    else if (HWND given = (HWND)(UINT_PTR)wcstoul(target.text, nullptr, 0); IsWindow(given))
        window = given;
    if (!window)
        return false;
    found->Push(window);
    return true;
}

// Windows appear some time after their program starts: look for a while.
// Every target that still matches no window is reported by name; then the
// list is empty and nothing gets decorated.
void FindTargets(const Options& options, List<HWND>* found)
{
    List<Target> wanted;
    for (const wchar_t* text : options.windows) wanted.Push({"--window", text});
    for (const wchar_t* text : options.titles) wanted.Push({"--title", text});
    for (const wchar_t* text : options.processes) wanted.Push({"--process", text});

    const DWORD start = GetTickCount();
    for (;;) {
        found->Clear();
        List<const Target*> missing;
        for (const Target& target : wanted)
            if (!WindowsOf(target, found))
                missing.Push(&target);
        if (missing.Empty())
            return;
        if (GetTickCount() - start >= options.waitSeconds * 1000) {
            for (const Target* target : missing)
                fprintf(stderr, "vorlinthost: %s \"%ls\" matches no window\n", target->option,
                        target->text);
            found->Clear();
            return;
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
        const wchar_t* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (wcscmp(arg, L"--help") == 0) options->help = true;
        else if (wcscmp(arg, L"--follow") == 0) options->follow = true;
        else if (wcscmp(arg, L"--toggle-disabled") == 0) options->toggleDisabled = true;
        else if (wcscmp(arg, L"--no-pause") == 0) options->pauseEnabled = false;
        else if (wcscmp(arg, L"--seconds") == 0 && hasValue) { if (!ParseNumber(argv[++i], &options->seconds)) return false; }
        else if (wcscmp(arg, L"--wait") == 0 && hasValue) { if (!ParseNumber(argv[++i], &options->waitSeconds)) return false; }
        else if (wcscmp(arg, L"--serve") == 0) options->serve = true;
        else if (wcscmp(arg, L"--queue") == 0 && hasValue) {
            if (!ParseNumber(argv[++i], &options->queue) || options->queue == 0 ||
                options->queue > SERVE_QUEUE_MAX)
                return false;
        }
        else if (wcscmp(arg, L"--dll") == 0 && hasValue) options->dll = argv[++i];
        else if (wcscmp(arg, L"--bridge") == 0 && hasValue) options->bridge = argv[++i];
        else if (wcscmp(arg, L"--window") == 0 && hasValue) options->windows.Push(argv[++i]);
        else if (wcscmp(arg, L"--title") == 0 && hasValue) options->titles.Push(argv[++i]);
        else if (wcscmp(arg, L"--process") == 0 && hasValue) options->processes.Push(argv[++i]);
        else return false;
    }
    const bool targets =
        !(options->windows.Empty() && options->titles.Empty() && options->processes.Empty());
    // The service is told its windows on its input, never on the command line.
    return options->help || (options->serve ? !targets : targets);
}

HWND CreateMainWindow()
{
    HWND main = CreateHostWindow(L"VorlintHost", L"#vorlinthost", MainProc);
    VorlintSetMainWindow(main);
    Print("host window 0x%lx", (unsigned long)(UINT_PTR)main);
    return main;
}

// Decorated now or later; anything else refused it and holds nothing of ours.
bool Taken(DWORD error)
{
    return error == ERROR_SUCCESS || error == ERROR_TIMEOUT;
}

void Decorate(const List<HWND>& targets, const Options& options)
{
    for (HWND target : targets) {
        decorated.Push(target);
        LRESULT answer = VorlintSetHookWindow(target, options.follow, options.toggleDisabled,
                                              options.pauseEnabled);
        const DWORD error = GetLastError();
        wchar_t title[128] = {};
        GetWindowTextW(target, title, 128);
        if (!Taken(error)) {
            decorated.Pop();
            Print("not decorated 0x%lx \"%ls\": %ls", (unsigned long)(UINT_PTR)target, title,
                  VorlintOutcomeText(error));
            continue;
        }
        DWORD_PTR query = 0;
        const bool shown = SendMessageTimeoutW(target, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG,
                                               2000, &query) && query == 1;
        Print("decorated 0x%lx \"%ls\" (%d-bit, answer %ld, button %s): %ls",
              (unsigned long)(UINT_PTR)target, title, VorlintWindowWidth(target), (long)answer,
              shown ? "shown" : "not shown", VorlintOutcomeText(error));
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
            const DWORD error = GetLastError();
            Print("released 0x%lx: %ls", (unsigned long)(UINT_PTR)target,
                  VorlintOutcomeText(error));
        }
    }
    VorlintSetMainWindow(nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        PrintUsage(stderr);
        return 2;
    }
    if (options.help) {
        PrintUsage(stdout);
        return 0;
    }
    // An empty --dll or --bridge means the default, as no option does.
    const wchar_t* dll = options.dll && *options.dll ? options.dll : nullptr;
    const wchar_t* bridge = options.bridge && *options.bridge ? options.bridge : nullptr;
    if (options.serve) {
        const int status = RunService(ServeOptions{dll, bridge, options.queue});
        if (status == 3)
            fprintf(stderr, "vorlinthost: cannot load %ls (%lu)\n",
                    dll ? dll : VORLINT_LIBRARY_FILE, GetLastError());
        return status;
    }
    if (!VorlintStart(dll, bridge)) {
        fprintf(stderr, "vorlinthost: cannot load %ls (%lu)\n", dll ? dll : VORLINT_LIBRARY_FILE,
                GetLastError());
        return 3;
    }
    HWND main = CreateMainWindow();
    List<HWND> targets;
    FindTargets(options, &targets);
    if (!targets.Empty()) {
        Decorate(targets, options);
        Serve(options);
        ReleaseAll();
    }
    VorlintStop();
    DestroyWindow(main);
    return targets.Empty() ? 1 : 0;
}
