// The service's Win32 side: a reader thread that frames standard input into
// lines, a writer thread that drains a bounded queue to standard output, and
// the main thread, the main window's, which runs the commands through the
// hosting library and turns its notifications into events.
#include "serve.h"

#include <tlhelp32.h>

#include "main_window.h"
#include "serve_protocol.h"
#include "vorlinthook.h"
#include "vorlinthosting.h"

namespace {

// The output: a FIFO of lines on the process heap, written by its own thread
// so that a reader who stops reading never holds the main window's thread.
struct OutLine {
    OutLine* next;
    bool event;
    size_t length;
    char text[1];
};

struct Output {
    CRITICAL_SECTION lock;
    HANDLE ready;  // auto-reset: a line was queued
    HANDLE handle;
    OutLine* head;
    OutLine* tail;
    uint32_t lines;   // queued and being written
    uint32_t events;  // of them, events
    uint32_t limit;
    uint64_t lost, firstLost, lastLost;  // events past the limit, not yet said
};
Output output;

// False when there was no memory for the line.
bool Queue(const char* text, size_t length, bool event)
{
    OutLine* line = (OutLine*)HeapAlloc(GetProcessHeap(), 0, sizeof(OutLine) + length);
    if (!line)
        return false;
    line->next = nullptr;
    line->event = event;
    line->length = length + 1;
    CopyMemory(line->text, text, length);
    line->text[length] = '\n';
    EnterCriticalSection(&output.lock);
    if (output.tail)
        output.tail->next = line;
    else
        output.head = line;
    output.tail = line;
    ++output.lines;
    output.events += event ? 1 : 0;
    LeaveCriticalSection(&output.lock);
    SetEvent(output.ready);
    return true;
}

uint32_t QueuedLines()
{
    EnterCriticalSection(&output.lock);
    const uint32_t lines = output.lines;
    LeaveCriticalSection(&output.lock);
    return lines;
}

DWORD WINAPI Writer(void*)
{
    bool broken = false;  // the reader closed its end: lines are dropped from then on
    for (;;) {
        WaitForSingleObject(output.ready, INFINITE);
        for (;;) {
            EnterCriticalSection(&output.lock);
            OutLine* line = output.head;
            LeaveCriticalSection(&output.lock);
            if (!line)
                break;
            for (size_t done = 0; !broken && done < line->length;) {
                DWORD wrote = 0;
                if (!WriteFile(output.handle, line->text + done, (DWORD)(line->length - done),
                               &wrote, nullptr) || wrote == 0)
                    broken = true;
                done += wrote;
            }
            EnterCriticalSection(&output.lock);
            output.head = line->next;
            if (!output.head)
                output.tail = nullptr;
            --output.lines;
            output.events -= line->event ? 1 : 0;
            LeaveCriticalSection(&output.lock);
            HeapFree(GetProcessHeap(), 0, line);
        }
    }
}

// The overflow line, once there is room, before any later event.
void SayOverflow()
{
    EnterCriticalSection(&output.lock);
    const ServeQueueChoice choice = ServeQueueChoiceFor(output.events, output.limit, output.lost);
    const uint64_t lost = output.lost, first = output.firstLost, last = output.lastLost;
    if (choice == SERVE_QUEUE_OVERFLOW_FIRST)
        output.lost = 0;
    LeaveCriticalSection(&output.lock);
    if (choice != SERVE_QUEUE_OVERFLOW_FIRST)
        return;
    char text[SERVE_EVENT_BYTES];
    JsonWriter w;
    JsonWriterInit(&w, text, sizeof(text));
    ServeWriteOverflow(&w, lost, first, last);
    Queue(text, w.length, false);
}

uint64_t nextSeq = 1;

// An event, numbered whether it fits or not: a reader sees a gap only with
// the overflow line that names it.
void Event(const JsonWriter& w)
{
    SayOverflow();
    EnterCriticalSection(&output.lock);
    const uint64_t seq = nextSeq - 1;
    const bool fits = ServeQueueChoiceFor(output.events, output.limit, output.lost) !=
                      SERVE_QUEUE_LOSE;
    LeaveCriticalSection(&output.lock);
    if (fits && Queue(w.buf, w.length, true))
        return;
    // Past the bound, or no memory for it: counted, and said later.
    EnterCriticalSection(&output.lock);
    if (output.lost++ == 0)
        output.firstLost = seq;
    output.lastLost = seq;
    LeaveCriticalSection(&output.lock);
}

uint64_t TakeSeq()
{
    return nextSeq++;
}

void Answer(const JsonWriter& w)
{
    Queue(w.buf, w.length, false);
}

// The input: lines framed by the reader thread, handed over one at a time.
enum InputItem { INPUT_LINE, INPUT_OVERLONG, INPUT_CUT_OFF, INPUT_END };

struct Input {
    HANDLE handle;
    HANDLE ready;  // auto-reset: an item waits in kind (and the framer's line)
    HANDLE taken;  // auto-reset: the main thread is done with it
    InputItem kind;
    ServeLineFramer framer;
};
Input input;

void HandOver(InputItem kind)
{
    input.kind = kind;
    SetEvent(input.ready);
    WaitForSingleObject(input.taken, INFINITE);
}

DWORD WINAPI Reader(void*)
{
    static char chunk[4096];
    ServeFramerInit(&input.framer);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(input.handle, chunk, sizeof(chunk), &got, nullptr) || got == 0)
            break;
        const char* data = chunk;
        size_t size = got;
        for (;;) {
            const ServeLineKind kind = ServeFramerTake(&input.framer, &data, &size);
            if (kind == SERVE_LINE_NONE)
                break;
            HandOver(kind == SERVE_LINE_TEXT ? INPUT_LINE : INPUT_OVERLONG);
            ServeFramerNext(&input.framer);
        }
    }
    if (ServeFramerCutOff(&input.framer))
        HandOver(INPUT_CUT_OFF);
    HandOver(INPUT_END);
    return 0;
}

// The decorated windows, as the service holds them.
struct Decorated {
    HWND window;
    DWORD pid;
    int width;
    bool follow;
};
Decorated decorated[SERVE_MAX_WINDOWS];
size_t decoratedCount;
bool toggleDisabled = false, pauseEnabled = true;  // the menu switches
int shareState = SHARE_STATE_SHARING;              // as the host last set it
DWORD bridgePid;

int Find(HWND window)
{
    for (size_t i = 0; i < decoratedCount; ++i)
        if (decorated[i].window == window)
            return (int)i;
    return -1;
}

void Forget(size_t index)
{
    decorated[index] = decorated[--decoratedCount];
}

uint32_t Number(HWND window)
{
    return ServeHandleNumber((uintptr_t)window);
}

bool ShowsButton(HWND window)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG,
                               SERVE_QUERY_MS, &answer) && answer == 1;
}

ServeWindowOutcome DecorateOne(HWND window, bool follow)
{
    const int existing = Find(window);
    if (existing < 0 && decoratedCount == SERVE_MAX_WINDOWS)
        return ServeWindowOutcome{Number(window), 0, {SERVE_REFUSED, SERVE_TOO_MANY_WINDOWS}};
    const int width = VorlintWindowWidth(window);
    SetLastError(ERROR_SUCCESS);
    VorlintSetHookWindow(window, follow, toggleDisabled, pauseEnabled);
    const DWORD error = GetLastError();
    shareState = SHARE_STATE_SHARING;  // every decoration writes it
    const ServeOutcome outcome =
        ServeOutcomeOf(true, error, error == ERROR_SUCCESS && ShowsButton(window));
    if (outcome.reason == SERVE_NO_CAPTION)
        VorlintUnHookWindow(window);  // the hook it left on the thread goes too
    if (outcome.result == SERVE_DECORATED || outcome.result == SERVE_LATER) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        const size_t at = existing >= 0 ? (size_t)existing : decoratedCount++;
        decorated[at] = Decorated{window, pid, width, follow};
    } else if (existing >= 0) {
        Forget((size_t)existing);
    }
    return ServeWindowOutcome{Number(window), width > 0 ? width : 0, outcome};
}

ServeWindowOutcome ReleaseOne(HWND window)
{
    const int width = VorlintWindowWidth(window);
    SetLastError(ERROR_SUCCESS);
    VorlintUnHookWindow(window);
    const DWORD error = GetLastError();
    const int at = Find(window);
    if (at >= 0)
        Forget((size_t)at);
    return ServeWindowOutcome{Number(window), width > 0 ? width : 0,
                              ServeOutcomeOf(false, error, false)};
}

// What one command names: its windows, found now.
struct Found {
    HWND windows[SERVE_MAX_WINDOWS];
    size_t count;
    DWORD pid;
};
Found found;

BOOL CALLBACK CollectWindow(HWND window, LPARAM)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (pid == found.pid && IsWindowVisible(window) && (style & WS_CAPTION) == WS_CAPTION &&
        found.count < SERVE_MAX_WINDOWS)
        found.windows[found.count++] = window;
    return TRUE;
}

void WindowsOfProcess(DWORD pid)
{
    found.pid = pid;
    EnumWindows(CollectWindow, 0);
}

// text: UTF-8 from the command, as UTF-16; false when it does not fit.
bool Wide(const ServeCommand& c, wchar_t* out, int capacity)
{
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.text, (int)c.textLength,
                                      out, capacity - 1);
    if (n <= 0)
        return false;
    out[n] = 0;
    return true;
}

wchar_t wideText[SERVE_LINE_LIMIT + 1];

void FindTargets(const ServeCommand& c)
{
    found.count = 0;
    switch (c.target) {
    case SERVE_BY_WINDOW: found.windows[found.count++] = (HWND)ServeHandleValue(c.value); break;
    case SERVE_BY_TITLE:
        if (Wide(c, wideText, SERVE_LINE_LIMIT + 1))
            if (HWND window = FindWindowW(nullptr, wideText))
                found.windows[found.count++] = window;
        break;
    case SERVE_BY_PROCESS_ID: WindowsOfProcess(c.value); break;
    case SERVE_BY_PROCESS_NAME: {
        if (!Wide(c, wideText, SERVE_LINE_LIMIT + 1))
            break;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            break;
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry))
            if (lstrcmpiW(entry.szExeFile, wideText) == 0)
                WindowsOfProcess(entry.th32ProcessID);
        CloseHandle(snapshot);
        break;
    }
    }
}

// One answer line: the longest is a list of every window.
char answerText[SERVE_MAX_WINDOWS * 96 + 1024];
ServeWindowOutcome outcomes[SERVE_MAX_WINDOWS];
ServeCommand command;

void AnswerWindows(const ServeCommand& c, size_t count)
{
    JsonWriter w;
    JsonWriterInit(&w, answerText, sizeof(answerText));
    ServeWriteWindows(&w, c.id, c.idLength, outcomes, count);
    Answer(w);
}

size_t ReleaseAll()
{
    size_t count = 0;
    while (decoratedCount)
        outcomes[count++] = ReleaseOne(decorated[decoratedCount - 1].window);
    return count;
}

void NoteBridge();

// Runs one command and answers it; false when it ends the service.
bool Run(const ServeCommand& c)
{
    JsonWriter w;
    JsonWriterInit(&w, answerText, sizeof(answerText));
    switch (c.kind) {
    case SERVE_DECORATE:
    case SERVE_FOLLOW: {
        FindTargets(c);
        for (size_t i = 0; i < found.count; ++i)
            outcomes[i] = DecorateOne(found.windows[i], c.kind == SERVE_FOLLOW);
        AnswerWindows(c, found.count);
        break;
    }
    case SERVE_RELEASE:
        outcomes[0] = ReleaseOne((HWND)ServeHandleValue(c.value));
        AnswerWindows(c, 1);
        break;
    case SERVE_RELEASE_ALL: AnswerWindows(c, ReleaseAll()); break;
    case SERVE_SHARE_STATE: {
        const int states[] = {SHARE_STATE_OFF, SHARE_STATE_SHARING, SHARE_STATE_PAUSED};
        shareState = states[c.shareState];
        VorlintSetGlobalScreenShareState(shareState);
        if (c.shareState == SERVE_SHARE_OFF)
            decoratedCount = 0;  // off releases every window, by the library's own rule
        ServeWriteDone(&w, c.id, c.idLength);
        Answer(w);
        break;
    }
    case SERVE_MENU:
        // One set for every window: written with the next decoration.
        toggleDisabled = c.toggleDisabled;
        pauseEnabled = c.pauseEnabled;
        ServeWriteDone(&w, c.id, c.idLength);
        Answer(w);
        break;
    case SERVE_MARGIN:
        // The public interface writes no margin: the library keeps its own.
        ServeWriteRefused(&w, c.id, c.idLength, SERVE_NOT_SUPPORTED);
        Answer(w);
        break;
    case SERVE_LIST:
        for (size_t i = 0; i < decoratedCount; ++i)
            outcomes[i] = ServeWindowOutcome{Number(decorated[i].window), decorated[i].width,
                                             {SERVE_DECORATED, SERVE_NO_REASON}};
        AnswerWindows(c, decoratedCount);
        break;
    case SERVE_END: AnswerWindows(c, ReleaseAll()); return false;
    }
    NoteBridge();
    return true;
}

void Problem(const char* id, size_t idLength, ServeProblem problem)
{
    char text[SERVE_EVENT_BYTES + 256];
    JsonWriter w;
    JsonWriterInit(&w, text, sizeof(text));
    ServeWriteError(&w, id, idLength, problem);
    if (w.overflowed) {  // a field name past our room: said without it
        problem.field = nullptr;
        JsonWriterInit(&w, text, sizeof(text));
        ServeWriteError(&w, id, idLength, problem);
    }
    Answer(w);
}

// Acts on one item of input; false when the service ends.
bool Take(InputItem kind)
{
    switch (kind) {
    case INPUT_LINE: {
        if (input.framer.length == 0)
            return true;  // an empty line says nothing
        const ServeProblem problem =
            ServeReadCommand(input.framer.line, input.framer.length, &command);
        if (problem.error != SERVE_OK) {
            Problem(command.id, command.idLength, problem);
            return true;
        }
        return Run(command);
    }
    case INPUT_OVERLONG:
        Problem(nullptr, 0, ServeProblem{SERVE_LINE_TOO_LONG, nullptr, 0, false});
        return true;
    case INPUT_CUT_OFF: {
        // Named by its id where it has one, and not run: the caller may not
        // have meant it whole.
        ServeReadCommand(input.framer.line, input.framer.length, &command);
        Problem(input.framer.overlong ? nullptr : command.id,
                input.framer.overlong ? 0 : command.idLength,
                ServeProblem{SERVE_CUT_OFF, nullptr, 0, false});
        return true;
    }
    case INPUT_END: return false;
    }
    return false;
}

// Notifications: WM_COPYDATA may come from any process, so only the
// library's codes, with no data, for a window of ours (none for the end of
// sharing), become events.
bool FromFollowedProcess(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    for (size_t i = 0; i < decoratedCount; ++i)
        if (decorated[i].follow && decorated[i].pid == pid)
            return true;
    return false;
}

void OnNotification(HWND window, const COPYDATASTRUCT* data)
{
    if (!data || data->cbData != 0 || !ServeNotificationName(data->dwData))
        return;
    const bool valid = data->dwData == NOTIFY_STOP_SHARING
                           ? window == nullptr
                           : window && (Find(window) >= 0 || FromFollowedProcess(window));
    if (!valid)
        return;
    char text[SERVE_EVENT_BYTES];
    JsonWriter w;
    JsonWriterInit(&w, text, sizeof(text));
    ServeWriteNotification(&w, TakeSeq(), data->dwData, Number(window));
    Event(w);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        OnNotification((HWND)wParam, (const COPYDATASTRUCT*)lParam);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void BridgeEvent(const char* name, DWORD pid)
{
    char text[SERVE_EVENT_BYTES];
    JsonWriter w;
    JsonWriterInit(&w, text, sizeof(text));
    ServeWriteBridgeEvent(&w, name, TakeSeq(), pid);
    Event(w);
}

// A bridge that ran and is gone is said, and a new one started at once when
// windows of the other width are decorated: their commands go through it.
void NoteBridge()
{
    DWORD now = VorlintBridgeProcessId();
    if (bridgePid && !now) {
        BridgeEvent("bridge_lost", bridgePid);
        bridgePid = 0;
        const int own = (int)(8 * sizeof(void*));
        for (size_t i = 0; i < decoratedCount; ++i)
            if (decorated[i].width && decorated[i].width != own && IsWindow(decorated[i].window))
                VorlintSetHookWindow(decorated[i].window, decorated[i].follow, toggleDisabled,
                                     pauseEnabled);
        // A decoration writes sharing: the host's state is put back.
        if (shareState != SHARE_STATE_SHARING)
            VorlintSetGlobalScreenShareState(shareState);
        now = VorlintBridgeProcessId();
    }
    if (now && now != bridgePid)
        BridgeEvent("bridge_started", now);
    bridgePid = now;
}

void NoteClosedWindows()
{
    for (size_t i = decoratedCount; i-- > 0;) {
        if (IsWindow(decorated[i].window))
            continue;
        char text[SERVE_EVENT_BYTES];
        JsonWriter w;
        JsonWriterInit(&w, text, sizeof(text));
        ServeWriteWindowEvent(&w, "closed", TakeSeq(), Number(decorated[i].window));
        Forget(i);
        Event(w);
    }
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// The library's version, from the file the hosting library loaded.
void LibraryVersion(const wchar_t* dll, char* out, size_t capacity)
{
    lstrcpynA(out, "unknown", (int)capacity);
    HMODULE module = GetModuleHandleW(dll ? dll : VORLINT_LIBRARY_FILE);
    wchar_t path[MAX_PATH];
    if (!module || !GetModuleFileNameW(module, path, MAX_PATH))
        return;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    void* info = size ? HeapAlloc(GetProcessHeap(), 0, size) : nullptr;
    if (!info)
        return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoW(path, 0, size, info) &&
        VerQueryValueW(info, L"\\", (void**)&fixed, &length) && fixed && length >= sizeof(*fixed))
        wsprintfA(out, "%u.%u.%u", (unsigned)HIWORD(fixed->dwFileVersionMS),
                  (unsigned)LOWORD(fixed->dwFileVersionMS),
                  (unsigned)HIWORD(fixed->dwFileVersionLS));
    HeapFree(GetProcessHeap(), 0, info);
}

HWND CreateMainWindow()
{
    return CreateHostWindow(L"VorlintService", L"#vorlinthost service", MainProc);
}

// Waits, bounded, for the reader to take what is queued.
void Drain()
{
    const DWORD start = GetTickCount();
    while (QueuedLines() && GetTickCount() - start < SERVE_DRAIN_MS)
        Sleep(20);
}

}  // namespace

int RunService(const ServeOptions& options)
{
    if (!VorlintStart(options.dll, options.bridge))
        return 3;
    InitializeCriticalSection(&output.lock);
    output.ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    output.handle = GetStdHandle(STD_OUTPUT_HANDLE);
    output.limit = options.queueLimit;
    input.ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    input.taken = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    input.handle = GetStdHandle(STD_INPUT_HANDLE);
    HWND main = CreateMainWindow();
    HANDLE writer = output.ready ? CreateThread(nullptr, 0, Writer, nullptr, 0, nullptr) : nullptr;
    HANDLE reader = input.ready && input.taken && main && writer
                        ? CreateThread(nullptr, 0, Reader, nullptr, 0, nullptr)
                        : nullptr;
    if (!reader) {
        // Nothing was written yet; the writer waits on its event for ever.
        if (writer)
            CloseHandle(writer);
        const HANDLE events[] = {input.taken, input.ready};
        for (HANDLE event : events)
            if (event)
                CloseHandle(event);
        if (main)
            DestroyWindow(main);
        VorlintStop();
        return 3;
    }
    VorlintSetMainWindow(main);

    char version[32];
    LibraryVersion(options.dll, version, sizeof(version));
    char hello[SERVE_EVENT_BYTES];
    JsonWriter w;
    JsonWriterInit(&w, hello, sizeof(hello));
    ServeWriteHello(&w, version, (int)(8 * sizeof(void*)), output.limit);
    Answer(w);

    bool running = true;
    while (running) {
        // No command is taken while the queue is full: its answer waits for
        // room, and standard input waits meanwhile.
        const bool room = QueuedLines() < output.limit;
        const DWORD woke = MsgWaitForMultipleObjects(room ? 1 : 0, &input.ready, FALSE,
                                                     SERVE_LOOK_MS, QS_ALLINPUT);
        if (room && woke == WAIT_OBJECT_0) {
            running = Take(input.kind);
            if (running)
                SetEvent(input.taken);
        }
        PumpMessages();
        NoteClosedWindows();
        NoteBridge();
        SayOverflow();
    }
    if (input.kind == INPUT_END) {
        // The end of input releases every window.
        const size_t count = ReleaseAll();
        JsonWriterInit(&w, answerText, sizeof(answerText));
        JsonBeginObject(&w);
        JsonKey(&w, "event");
        JsonCString(&w, "end");
        JsonKey(&w, "windows");
        JsonBeginArray(&w);
        for (size_t i = 0; i < count; ++i)
            ServeWriteWindow(&w, outcomes[i]);
        JsonEndArray(&w);
        JsonEndObject(&w);
        Answer(w);
    }
    VorlintSetMainWindow(nullptr);
    VorlintStop();
    DestroyWindow(main);
    Drain();
    // The reader may be in a read that never returns, the writer in a write
    // to a reader that never reads: the process ends them both.
    CloseHandle(reader);
    CloseHandle(writer);
    return 0;
}
