// A second process for cross-process tests. It knows the library only as
// the built DLL (loaded from the same path as the test's, so both share one
// settings block).
//   peer settings [library]  print the settings block as this process sees it
//   peer set-share <n> [library]
//                            TalmorSetGlobalScreenShareState(n), then exit
//   peer decorate-own <library>
//                            every writer of the block, on a window of this
//                            process; exits 0 when it stayed decorated
//   peer set-main <hwnd>     TalmorSetMainWindow(hwnd), then exit
//   peer sink <title> [hwnd] a notification sink window (see sink_protocol.h); with a
//                            window, a host: the sink its main window, the window decorated
//   peer sweep <hwnd>        every export and hook with bad input; <hwnd> stays decorated
//   peer send-hook <hwnd>    send the hook message as a process that is not the host
//   peer send-syscommand <hwnd> <command>
//                            send WM_SYSCOMMAND with this command, then exit
//   peer bridge-call <bridge pid> <command> <value> <hwnd>
//                            one request to a bridge this process did not start;
//                            exits with the reply's status, 0 when none came
//   peer bridge-hold <bridge pid> <ms>
//                            connects to a bridge, sends nothing, holds the pipe ms
//   peer target <title> [children]  a decoratable window and its log
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "vorlinthook.h"
#include "bridge_protocol.h"
#include "library_exports.h"
#include "shared_block.h"
#include "sink_protocol.h"
#include "target_protocol.h"

static std::wstring Folder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The built library, or a copy of it at the path given.
static const wchar_t* libraryGiven = nullptr;

static HMODULE LoadVorlint()
{
    HMODULE module = LoadLibraryW(libraryGiven ? libraryGiven
                                               : (Folder() + L"..\\" VORLINT_LIBRARY_FILE).c_str());
    if (!module) {
        fprintf(stderr, "peer: cannot load %ls (%lu)\n", VORLINT_LIBRARY_FILE, GetLastError());
        exit(3);
    }
    return module;
}

static int PrintSettings()
{
    HMODULE module = LoadVorlint();
    volatile SharedBlockView* block = SharedBlockOf(module);
    if (!block)
        return 4;
    printf("hookMessage=%u mainWindow=%lu shareState=%ld pauseItemEnabled=%ld "
           "windowToggleDisabled=%u captionMessage=%u lastHookedWindow=%lu buttonMargin=%ld "
           "registered=%u\n",
           block->hookMessage, (unsigned long)(UINT_PTR)block->mainWindow, block->shareState,
           block->pauseItemEnabled, block->windowToggleDisabled, block->captionMessage,
           (unsigned long)(UINT_PTR)block->lastHookedWindow, block->buttonMargin,
           RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME));
    fflush(stdout);
    return 0;
}

// Every write of the library to its block, from this process: the host's
// exports and the decoration of a window (which records the last one).
// The registered message that reached the window last: the command's number,
// as the library read it from the block.
static UINT lastRegistered = 0;
static LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= 0xC000 && message <= 0xFFFF)
        lastRegistered = message;
    return DefWindowProcW(window, message, wParam, lParam);
}

static int DecorateOwn()
{
    const LibraryExports e = LoadExports(LoadVorlint());
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PeerOwnWindow";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"decorated by its own process",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    e.setMainWindow(window);
    e.setGlobalScreenShareState(0);
    e.setHookWindow(window, 0, 1, 0);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    printf("decorated=%lu command=%u\n", (unsigned long)answer, lastRegistered);
    fflush(stdout);
    e.unHookWindow(window);
    DestroyWindow(window);
    return answer == 1 ? 0 : 5;
}

// --- notification sink ----------------------------------------------------

struct Notification {
    ULONG_PTR code;
    WPARAM window;
    DWORD payload;
};
static std::vector<Notification> received;
static DWORD stallMs = 0;
static UINT onNext = 0;  // SINK_RESTORE_ON_NEXT or SINK_RELEASE_ON_NEXT

// What the sink does inside the next notification, as a host's handler may.
static void ActOnNotifiedWindow(HWND window)
{
    const UINT action = onNext;
    onNext = 0;
    if (action == SINK_RESTORE_ON_NEXT) {
        DWORD_PTR ignored;
        SendMessageTimeoutW(window, WM_NULL, CAPTION_RESTORE, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    } else if (action == SINK_RELEASE_ON_NEXT) {
        auto release = (TalmorUnHookWindowFn)(void*)GetProcAddress(LoadVorlint(),
                                                                   "TalmorUnHookWindow");
        release(window);
    }
}

static LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPYDATA: {
        const COPYDATASTRUCT* data = (const COPYDATASTRUCT*)lParam;
        received.push_back({data->dwData, wParam, data->cbData | (data->lpData ? 0x10000u : 0u)});
        if (onNext)
            ActOnNotifiedWindow((HWND)wParam);
        if (stallMs) {
            DWORD ms = stallMs;
            stallMs = 0;
            Sleep(ms);
        }
        return TRUE;
    }
    case SINK_COUNT: return (LRESULT)received.size();
    case SINK_CODE: return wParam < received.size() ? (LRESULT)received[wParam].code : -1;
    case SINK_WINDOW: return wParam < received.size() ? (LRESULT)received[wParam].window : -1;
    case SINK_PAYLOAD: return wParam < received.size() ? (LRESULT)received[wParam].payload : -1;
    case SINK_CLEAR: received.clear(); return 0;
    case SINK_STALL: stallMs = (DWORD)wParam; return 0;
    case SINK_HANG: Sleep((DWORD)wParam); return 0;
    case SINK_RESTORE_ON_NEXT:
    case SINK_RELEASE_ON_NEXT: onNext = message; return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// As a host: the sink is its main window, and it decorates the window given.
// It never releases it; the test ends it.
static void HostFrom(HWND sink, HWND decorated)
{
    const LibraryExports e = LoadExports(LoadVorlint());
    e.setMainWindow(sink);
    e.setGlobalScreenShareState(1);
    e.setHookWindow(decorated, 0, 0, 1);
}

static int RunSink(const wchar_t* title, HWND decorated)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SinkProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = SINK_CLASS;
    RegisterClassW(&wc);
    HWND sink = CreateWindowExW(0, SINK_CLASS, title, WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                nullptr, wc.hInstance, nullptr);
    if (decorated != nullptr)
        HostFrom(sink, decorated);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

// Every export and both hook procedures with bad input. The window given (of
// another process) is decorated at the end and must still be then.
static int Sweep(HWND decorated)
{
    const LibraryExports e = LoadExports(LoadVorlint());
    if (!e.Complete())
        return 5;

    HWND dead = CreateWindowExW(0, L"STATIC", L"dead", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
    DestroyWindow(dead);
    HWND message = CreateWindowExW(0, L"STATIC", L"m", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   nullptr, nullptr);
    const HWND windows[] = {nullptr, dead, message, (HWND)-1, (HWND)1, (HWND)0x7FFFFFFF,
                            GetDesktopWindow()};
    const LONG extremes[] = {1, 2, 3, -1, 0x7FFFFFFF, (LONG)0x80000000, 0x1116};
    const UINT hookMessage = RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME);
    for (HWND w : windows) {
        for (LONG n : extremes) {
            e.setGlobalScreenShareState(n);  // never 0: that releases every window
            e.setHookHandle((HHOOK)(LONG_PTR)n);
            e.setHookHandleAndThread(w, (HHOOK)(LONG_PTR)n, (DWORD)n);
        }
        e.getButtonStateInfo();
        e.setMainWindow(w);
        e.unHook(w);
        if (w != GetDesktopWindow()) {  // hooking the desktop's thread would decorate its windows
            e.setHookWindow(w, 0xFF, 0xFF, 0xFF);
            e.unHookWindow(w);
        }
        for (WPARAM command = 0x1100; command < 0x1130; ++command) {
            CWPRETSTRUCT call = {0, (LPARAM)w, command, hookMessage, w};
            e.captionHookProc(0, 0, (LPARAM)&call);
            e.captionHookProc(-1, command, (LPARAM)&call);
            e.captionHookProc(7, command, 0);
        }
        e.captionHookProc(0, 0, 0);
    }
    e.unHook(decorated);  // no record in this process: only a repaint
    // Commands around the real ones and random caption control codes, to the decorated window.
    DWORD_PTR ignored;
    for (WPARAM command = 0x1100; command < 0x1130; ++command)
        if (command != CAPTION_OFF)
            SendMessageTimeoutW(decorated, hookMessage, command, (LPARAM)command * 31,
                                SMTO_ABORTIFHUNG, 5000, &ignored);
    srand(7);
    for (int i = 0; i < 2000; ++i) {
        WPARAM code = (WPARAM)rand() * (WPARAM)rand();
        if (code != CAPTION_RESTORE)
            SendMessageTimeoutW(decorated, WM_NULL, code, rand(), SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    // The IME-off hook with null and odd records.
    MSG odd[] = {{nullptr, IME_REQUEST_MESSAGE, IME_OFF, IME_REQUEST_LPARAM},
                 {dead, IME_REQUEST_MESSAGE, IME_OFF, IME_REQUEST_LPARAM},
                 {(HWND)-1, IME_REQUEST_MESSAGE, 0xFFFFFFFF, IME_REQUEST_LPARAM},
                 {message, IME_REQUEST_MESSAGE, IME_OFF, 0}};
    for (MSG& m : odd)
        for (int code : {-2, 0, 3})
            e.imeHookProc(code, PM_REMOVE, (LPARAM)&m);
    e.imeHookProc(0, 0, 0);
    e.imeHookProc(-1, 0, 0);
    e.setGlobalScreenShareState(1);
    e.setHookWindow(decorated, 0, 0, 1);
    DestroyWindow(message);
    return 0;
}

static int CallBridge(DWORD bridgePid, UINT32 command, INT32 value, HWND window)
{
    wchar_t name[64];
    BridgePipeName(bridgePid, name, 64);
    BridgeRequest request = {};
    request.command = command;
    request.value = value;
    request.window = BridgeWindowValue(window);
    request.pauseItemEnabled = 1;
    BridgeReply reply = {};
    DWORD bytes = 0;
    if (!CallNamedPipeW(name, &request, sizeof(request), &reply, sizeof(reply), &bytes, 5000) ||
        bytes != sizeof(reply))
        return 0;
    return (int)reply.status;
}

static int HoldBridge(DWORD bridgePid, DWORD milliseconds)
{
    wchar_t name[64];
    BridgePipeName(bridgePid, name, 64);
    HANDLE pipe = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return 1;
    Sleep(milliseconds);
    CloseHandle(pipe);
    return 0;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    std::wstring mode = argv[1];
    if (mode == L"settings")
        return PrintSettings();
    if ((mode == L"settings" || mode == L"set-share") && argc == 4)
        libraryGiven = argv[3];
    if (mode == L"settings" && argc == 3)
        libraryGiven = argv[2];
    if (mode == L"decorate-own" && argc == 3) {
        libraryGiven = argv[2];
        return DecorateOwn();
    }
    if (mode == L"set-share" && argc >= 3) {
        LoadExports(LoadVorlint()).setGlobalScreenShareState(_wtoi(argv[2]));
        return 0;
    }
    if (mode == L"set-main" && argc == 3) {
        LoadExports(LoadVorlint()).setMainWindow((HWND)(UINT_PTR)wcstoul(argv[2], nullptr, 0));
        return 0;
    }
    if (mode == L"sweep" && argc == 3)
        return Sweep((HWND)(UINT_PTR)wcstoul(argv[2], nullptr, 0));
    if (mode == L"send-hook" && argc == 3) {
        LoadVorlint();
        UINT hookMessage = RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME);
        HWND target = (HWND)(UINT_PTR)wcstoul(argv[2], nullptr, 0);
        DWORD_PTR ignored;
        SendMessageTimeoutW(target, hookMessage, CAPTION_ON, 0xBAD0, SMTO_ABORTIFHUNG, 5000, &ignored);
        SendMessageTimeoutW(target, hookMessage, CAPTION_ON_FOLLOW, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
        return 0;
    }
    if (mode == L"send-syscommand" && argc == 4) {
        DWORD_PTR ignored;
        return SendMessageTimeoutW((HWND)(UINT_PTR)wcstoull(argv[2], nullptr, 0), WM_SYSCOMMAND,
                                   (WPARAM)wcstoull(argv[3], nullptr, 0), 0, SMTO_ABORTIFHUNG,
                                   5000, &ignored)
                   ? 0
                   : 1;
    }
    if (mode == L"bridge-hold" && argc == 4)
        return HoldBridge(wcstoul(argv[2], nullptr, 0), wcstoul(argv[3], nullptr, 0));
    if (mode == L"bridge-call" && argc == 6)
        return CallBridge(wcstoul(argv[2], nullptr, 0), wcstoul(argv[3], nullptr, 0),
                          _wtoi(argv[4]), (HWND)(UINT_PTR)wcstoul(argv[5], nullptr, 0));
    if (mode == L"sink" && (argc == 3 || argc == 4))
        return RunSink(argv[2], argc == 4 ? (HWND)(UINT_PTR)wcstoul(argv[3], nullptr, 0) : nullptr);
    if (mode == L"target" && argc >= 3)
        return RunTarget(argc - 2, argv + 2);
    return 2;
}
