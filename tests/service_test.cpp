// The host program as a service (vorlinthost --serve), driven as a host of
// another language drives it: a child process with pipes for its standard
// streams, one JSON object a line. The service of this tree's width decorates
// targets of both widths (the other through the bridge). Runs in the 64-bit
// prefix. Where a button stands is the suite's own helper's reckoning
// (button_layout.h); the service itself is known only by its lines.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "button_layout.h"
#include "core/shared_settings.h"
#include "target_client.h"
#include "test_support.h"
#include "user_input.h"
#include "vorlinthook.h"

namespace {

enum { OWN_WIDTH = 8 * sizeof(void*), OTHER_WIDTH = 96 - OWN_WIDTH };
#ifdef _WIN64
#define OTHER_BRIDGE_FILE L"vorlintbridge32.exe"
#else
#define OTHER_BRIDGE_FILE L"vorlintbridge64.exe"
#endif

std::string Number(HWND window)
{
    return std::to_string((unsigned long)(UINT_PTR)window);
}

bool Ours(HWND window)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG, 5000,
                               &answer) && answer == 1;
}

// The value of a number field in a line, or -1.
long long Field(const std::string& line, const char* name)
{
    const std::string key = std::string("\"") + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return -1;
    return strtoll(line.c_str() + at + key.size(), nullptr, 10);
}

// vorlinthost --serve with its standard input and output on pipes; a thread
// of its own reads the output into lines, unless told to stop reading.
class Service {
public:
    ~Service()
    {
        CloseInput();
        if (process_.hProcess) {
            if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0)
                TerminateProcess(process_.hProcess, 1);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        if (reader_) {
            WaitForSingleObject(reader_, 5000);
            CloseHandle(reader_);
        }
        if (output_)
            CloseHandle(output_);
        DeleteCriticalSection(&lock_);
    }

    bool Start(const std::wstring& options = L"")
    {
        InitializeCriticalSection(&lock_);
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        if (!CreatePipe(&childIn, &input_, &sa, 0) || !CreatePipe(&output_, &childOut, &sa, 0))
            return false;
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = childIn;
        si.hStdOutput = childOut;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring line = L"\"" + ModuleFolder() + L"..\\vorlinthost.exe\" --serve " + options;
        const BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                       nullptr, &si, &process_);
        CloseHandle(childIn);
        CloseHandle(childOut);
        if (!ok)
            return false;
        reader_ = CreateThread(nullptr, 0, ReadAll, this, 0, nullptr);
        return reader_ != nullptr;
    }

    void Send(const std::string& line) { Write(line + "\n"); }
    void Write(const std::string& bytes)
    {
        DWORD wrote = 0;
        WriteFile(input_, bytes.data(), (DWORD)bytes.size(), &wrote, nullptr);
    }
    void CloseInput()
    {
        if (input_)
            CloseHandle(input_);
        input_ = nullptr;
    }
    void StopReading(bool stop) { paused_ = stop; }

    // The next line not yet taken, waiting up to the bound; "" when none came.
    std::string Next(DWORD milliseconds = 20000)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            EnterCriticalSection(&lock_);
            const bool have = taken_ < lines_.size();
            const std::string line = have ? lines_[taken_++] : std::string();
            LeaveCriticalSection(&lock_);
            if (have)
                return line;
            if (GetTickCount() - start >= milliseconds)
                return "";
            PumpMessages(10);
        }
    }
    // The next line that holds the text, passing over the others.
    std::string NextWith(const std::string& text, DWORD milliseconds = 20000)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            const DWORD spent = GetTickCount() - start;
            if (spent >= milliseconds)
                return "";
            const std::string line = Next(milliseconds - spent);
            if (line.empty() || line.find(text) != std::string::npos)
                return line;
        }
    }
    // Sends a command and takes its answer, the next line that carries its id.
    std::string Ask(const std::string& id, const std::string& command)
    {
        Send("{\"id\":" + id + "," + command + "}");
        return NextWith("{\"id\":" + id + ",");
    }
    // Exit code, or -1 when it did not end in time.
    long Wait(DWORD milliseconds)
    {
        if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return (long)code;
    }
    DWORD Id() const { return process_.dwProcessId; }
    // The service's main window, which the library notifies.
    HWND MainWindow()
    {
        HWND window = nullptr;
        while ((window = FindWindowExW(nullptr, window, L"VorlintService", nullptr))) {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            if (pid == Id())
                return window;
        }
        return nullptr;
    }

private:
    static DWORD WINAPI ReadAll(void* self)
    {
        Service* s = (Service*)self;
        std::string partial;
        char buffer[4096];
        for (;;) {
            while (s->paused_)
                Sleep(10);
            DWORD got = 0;
            if (!ReadFile(s->output_, buffer, sizeof(buffer), &got, nullptr) || got == 0)
                return 0;
            partial.append(buffer, got);
            for (size_t end; (end = partial.find('\n')) != std::string::npos;) {
                EnterCriticalSection(&s->lock_);
                s->lines_.push_back(partial.substr(0, end));
                LeaveCriticalSection(&s->lock_);
                partial.erase(0, end + 1);
            }
        }
    }

    PROCESS_INFORMATION process_ = {};
    HANDLE input_ = nullptr, output_ = nullptr, reader_ = nullptr;
    CRITICAL_SECTION lock_;
    std::vector<std::string> lines_;
    size_t taken_ = 0;
    volatile bool paused_ = false;
};

// The share state in the settings block as a process of the other width sees it.
long OtherShareState()
{
    ChildProcess peer;
    if (!peer.Start(PeerCommand(L"settings", PEER_OTHER), true) || peer.Wait(20000) != 0)
        return -1;
    const std::string settings = peer.Output();
    const size_t at = settings.find(" shareState=");
    return at == std::string::npos ? -1 : strtol(settings.c_str() + at + 12, nullptr, 10);
}

std::string Decorated(HWND window, int width)
{
    return "{\"window\":" + Number(window) + ",\"width\":" + std::to_string(width) +
           ",\"result\":\"decorated\"}";
}
std::string Released(HWND window, int width)
{
    return "{\"window\":" + Number(window) + ",\"width\":" + std::to_string(width) +
           ",\"result\":\"released\"}";
}

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service_.Start(Options()));
        hello_ = service_.Next();
        // A window of our own attaches this process to the desktop's input.
        input_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"input", WS_POPUP, 0, 0, 1, 1,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(input_); }
    virtual std::wstring Options() { return L""; }

    // The other width's target at the top of the desktop, this width's below it.
    void StartBoth(const wchar_t* name)
    {
        ASSERT_TRUE(other_.Start(std::wstring(name) + L" other", L"", PEER_OTHER));
        ASSERT_TRUE(own_.Start(std::wstring(name) + L" own"));
        SetWindowPos(other_.Main(), HWND_TOP, 40, 40, 560, 300, SWP_NOZORDER);
        SetWindowPos(own_.Main(), HWND_TOP, 40, 420, 560, 300, SWP_NOZORDER);
        PumpMessages(200);
    }
    POINT ArrowFacePixel(HWND window)
    {
        CaptionGeometry g = {};
        ComputeCaptionGeometry(window, &g);
        return ArrowFaceOnScreen(g, AnyWidthLayout(DEFAULT_BUTTON_MARGIN), 5);
    }
    POINT LabelPixel(HWND window)
    {
        POINT p = ArrowFacePixel(window);
        p.x -= ARROW_FACE_COLUMN + 6;
        return p;
    }

    Service service_;
    std::string hello_;
    TargetProcess other_, own_;
    HWND input_ = nullptr;
};

TEST_F(ServiceTest, FirstLineNamesTheProtocolAndTheLibrary)
{
    EXPECT_EQ(hello_, "{\"event\":\"hello\",\"protocol\":1,\"library\":\"" VORLINT_PROJECT_VERSION
                      "\",\"width\":" + std::to_string(OWN_WIDTH) +
                      ",\"line_limit\":65536,\"queue_limit\":8192}");
}

TEST_F(ServiceTest, DecoratesBothWidthsHearsRealClicksAndReleases)
{
    StartBoth(L"Service clicked");
    HWND other = other_.Main(), own = own_.Main();
    EXPECT_EQ(service_.Ask("1", "\"command\":\"decorate\",\"window\":" + Number(other)),
              "{\"id\":1,\"windows\":[" + Decorated(other, OTHER_WIDTH) + "]}");
    EXPECT_EQ(service_.Ask("\"by title\"", "\"command\":\"decorate\",\"title\":\"Service clicked own\""),
              "{\"id\":\"by title\",\"windows\":[" + Decorated(own, OWN_WIDTH) + "]}");
    ASSERT_TRUE(Ours(other) && Ours(own));
    for (HWND window : {other, own}) {
        // "Stop Sharing this Window", the third entry below the pause entry,
        // then the label: "Start Sharing" again.
        ChooseFromMenuOpenedAt(ArrowFacePixel(window), 3);
        EXPECT_EQ(service_.NextWith("\"notification\""),
                  "{\"event\":\"notification\",\"seq\":" +
                      std::string(window == other ? "2" : "4") +
                      ",\"name\":\"NOTIFY_STOP_WINDOW\",\"code\":2,\"window\":" + Number(window) +
                      "}");
        ClickAt(LabelPixel(window));
        EXPECT_EQ(service_.NextWith("\"notification\""),
                  "{\"event\":\"notification\",\"seq\":" +
                      std::string(window == other ? "3" : "5") +
                      ",\"name\":\"NOTIFY_START_WINDOW\",\"code\":3,\"window\":" + Number(window) +
                      "}");
    }
    const std::string listed = service_.Ask("2", "\"command\":\"list\"");
    EXPECT_NE(listed.find(Decorated(other, OTHER_WIDTH)), std::string::npos) << listed;
    EXPECT_NE(listed.find(Decorated(own, OWN_WIDTH)), std::string::npos) << listed;
    EXPECT_EQ(service_.Ask("3", "\"command\":\"release\",\"window\":" + Number(other)),
              "{\"id\":3,\"windows\":[" + Released(other, OTHER_WIDTH) + "]}");
    EXPECT_FALSE(Ours(other));
    EXPECT_TRUE(Ours(own));
    EXPECT_EQ(service_.Ask("4", "\"command\":\"release_all\""),
              "{\"id\":4,\"windows\":[" + Released(own, OWN_WIDTH) + "]}");
    EXPECT_FALSE(Ours(own));
    EXPECT_EQ(service_.Ask("5", "\"command\":\"list\""), "{\"id\":5,\"windows\":[]}");
    // Refused and not-a-window answers name the window too.
    HWND gone = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(service_.Ask("6", "\"command\":\"decorate\",\"window\":" + Number(gone)),
              "{\"id\":6,\"windows\":[{\"window\":" + Number(gone) + ",\"result\":\"not_a_window\"}]}");
    HWND plain = (HWND)own_.Ask(TARGET_NEW_KIND, KIND_NO_CAPTION);
    EXPECT_EQ(service_.Ask("7", "\"command\":\"decorate\",\"window\":" + Number(plain)),
              "{\"id\":7,\"windows\":[{\"window\":" + Number(plain) + ",\"width\":" +
                  std::to_string(OWN_WIDTH) + ",\"result\":\"refused\",\"reason\":\"no_caption\"}]}");
    EXPECT_EQ(service_.Ask("8", "\"command\":\"list\""), "{\"id\":8,\"windows\":[]}");
}

// Followed, a process's later windows are decorated by the library itself,
// and a notification that names one of them is taken as an event.
TEST_F(ServiceTest, FollowDecoratesAProcesssNewWindows)
{
    StartBoth(L"Service follow");
    for (TargetProcess* target : {&other_, &own_}) {
        const std::string answer = service_.Ask(
            "1", "\"command\":\"follow\",\"process\":" + std::to_string(target->Id()));
        EXPECT_EQ(answer.find("{\"id\":1,\"windows\":[{\"window\":" + Number(target->Main())),
                  0u) << answer;
        EXPECT_NE(answer.find("\"result\":\"decorated\""), std::string::npos) << answer;
        HWND later = (HWND)target->Ask(TARGET_NEW_WINDOW);
        bool ours = false;
        for (int i = 0; i < 100 && !(ours = Ours(later)); ++i)
            PumpMessages(30);
        EXPECT_TRUE(ours);
        COPYDATASTRUCT copy = {NOTIFY_HELP, 0, nullptr};
        SendMessageW(service_.MainWindow(), WM_COPYDATA, (WPARAM)later, (LPARAM)&copy);
        const std::string heard = service_.NextWith("\"notification\"");
        EXPECT_NE(heard.find("\"name\":\"NOTIFY_HELP\",\"code\":1,\"window\":" + Number(later)),
                  std::string::npos) << heard;
        service_.Ask("2", "\"command\":\"release_all\"");
    }
}

TEST_F(ServiceTest, ADecoratedWindowThatClosesIsHeardOf)
{
    StartBoth(L"Service closed");
    for (TargetProcess* target : {&other_, &own_}) {
        HWND later = (HWND)target->Ask(TARGET_NEW_WINDOW);
        const std::string answer =
            service_.Ask("1", "\"command\":\"decorate\",\"window\":" + Number(later));
        ASSERT_NE(answer.find("\"result\":\"decorated\""), std::string::npos) << answer;
        PostMessageW(later, WM_CLOSE, 0, 0);
        const std::string closed = service_.NextWith("\"closed\"");
        EXPECT_NE(closed.find("{\"event\":\"closed\",\"seq\":"), std::string::npos) << closed;
        EXPECT_NE(closed.find(",\"window\":" + Number(later) + "}"), std::string::npos) << closed;
        EXPECT_EQ(service_.Ask("2", "\"command\":\"list\""), "{\"id\":2,\"windows\":[]}");
    }
}

TEST_F(ServiceTest, TheBridgeLostIsHeardOfAndStartedAgain)
{
    StartBoth(L"Service bridge");
    HWND other = other_.Main();
    service_.Ask("1", "\"command\":\"decorate\",\"window\":" + Number(other));
    const std::string started = service_.NextWith("\"bridge_started\"");
    const DWORD first = ChildOf(service_.Id(), OTHER_BRIDGE_FILE);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(Field(started, "pid"), (long long)first) << started;
    EXPECT_EQ(service_.Ask("2", "\"command\":\"share_state\",\"state\":\"paused\""),
              "{\"id\":2,\"result\":\"done\"}");
    HANDLE bridge = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, first);
    ASSERT_NE(bridge, nullptr);
    TerminateProcess(bridge, 1);
    WaitForSingleObject(bridge, 5000);
    CloseHandle(bridge);
    const std::string lost = service_.NextWith("\"bridge_lost\"");
    EXPECT_EQ(Field(lost, "pid"), (long long)first) << lost;
    const std::string again = service_.NextWith("\"bridge_started\"");
    const DWORD second = ChildOf(service_.Id(), OTHER_BRIDGE_FILE);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(Field(again, "pid"), (long long)second) << again;
    // The new bridge decorated the window again, and the host's state stands.
    EXPECT_EQ(OtherShareState(), SHARE_STATE_PAUSED);
    // The window is still served through the new bridge: released for real.
    EXPECT_TRUE(Ours(other));
    EXPECT_EQ(service_.Ask("3", "\"command\":\"release\",\"window\":" + Number(other)),
              "{\"id\":3,\"windows\":[" + Released(other, OTHER_WIDTH) + "]}");
    EXPECT_FALSE(Ours(other));
}

TEST_F(ServiceTest, TheEndOfInputReleasesEveryWindowAndExitsZero)
{
    StartBoth(L"Service ended");
    HWND other = other_.Main(), own = own_.Main();
    service_.Ask("1", "\"command\":\"decorate\",\"window\":" + Number(other));
    service_.Ask("2", "\"command\":\"decorate\",\"window\":" + Number(own));
    ASSERT_TRUE(Ours(other) && Ours(own));
    service_.CloseInput();
    const std::string end = service_.NextWith("\"end\"");
    EXPECT_NE(end.find(Released(other, OTHER_WIDTH)), std::string::npos) << end;
    EXPECT_NE(end.find(Released(own, OWN_WIDTH)), std::string::npos) << end;
    EXPECT_EQ(service_.Wait(20000), 0);
    EXPECT_FALSE(Ours(other));
    EXPECT_FALSE(Ours(own));
    EXPECT_TRUE(other_.Alive() && own_.Alive());
}

TEST_F(ServiceTest, EachBadLineGetsOneErrorAndAGoodCommandStillWorks)
{
    const std::string overlong = "{\"id\":1,\"command\":\"list\",\"x\":\"" +
                                 std::string(65536, 'x') + "\"}";
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {"hello", "{\"id\":null,\"error\":\"not_json\"}"},
        {"{\"id\":1,\"command\":\"list\",}", "{\"id\":null,\"error\":\"not_json\"}"},
        {"{\"id\":1,\"command\":\"\xFF\"}", "{\"id\":null,\"error\":\"not_json\"}"},
        {"[]", "{\"id\":null,\"error\":\"not_an_object\"}"},
        {"{\"id\":2,\"command\":\"paint\"}",
         "{\"id\":2,\"error\":\"unknown_command\",\"field\":\"command\"}"},
        {"{\"command\":\"list\"}", "{\"id\":null,\"error\":\"missing_field\",\"field\":\"id\"}"},
        {"{\"id\":3,\"command\":\"decorate\"}",
         "{\"id\":3,\"error\":\"missing_field\",\"field\":\"window|title|process\"}"},
        {"{\"id\":4,\"command\":\"decorate\",\"window\":\"12\"}",
         "{\"id\":4,\"error\":\"mistyped_field\",\"field\":\"window\"}"},
        {"{\"id\":\"h\",\"command\":\"release\",\"window\":4294967296}",
         "{\"id\":\"h\",\"error\":\"out_of_range\",\"field\":\"window\"}"},
        {"{\"id\":5,\"command\":\"share_state\",\"state\":\"loud\"}",
         "{\"id\":5,\"error\":\"out_of_range\",\"field\":\"state\"}"},
        {"{\"id\":6,\"command\":\"list\",\"verbose\":true}",
         "{\"id\":6,\"error\":\"unknown_field\",\"field\":\"verbose\"}"},
        {overlong, "{\"id\":null,\"error\":\"line_too_long\",\"limit\":65536}"},
    };
    for (const auto& c : cases) {
        service_.Send(c.line);
        EXPECT_EQ(service_.Next(), c.error) << c.line.substr(0, 80);
        // Exactly one line for it: the next is the good command's answer.
        EXPECT_EQ(service_.Ask("\"ok\"", "\"command\":\"list\""), "{\"id\":\"ok\",\"windows\":[]}")
            << c.line.substr(0, 80);
        EXPECT_EQ(service_.Wait(0), -1) << "the service went on";
    }
    // Lines ended by CR LF, and empty lines, are taken as any other.
    service_.Write("\r\n\n{\"id\":7,\"command\":\"margin\",\"pixels\":4}\r\n");
    EXPECT_EQ(service_.Next(), "{\"id\":7,\"result\":\"refused\",\"reason\":\"not_supported\"}");
    // A line that the end of input cuts off is named, not run.
    service_.Write("{\"id\":8,\"command\":\"end\"}");
    service_.CloseInput();
    EXPECT_EQ(service_.Next(), "{\"id\":8,\"error\":\"cut_off\"}");
    EXPECT_EQ(service_.Next(), "{\"event\":\"end\",\"windows\":[]}");
    EXPECT_EQ(service_.Wait(20000), 0);
}

// Any process can send the service's main window a WM_COPYDATA: only the
// library's codes, with no data, for a window it holds (none for the end of
// sharing) become events.
TEST_F(ServiceTest, OnlyTheLibrarysNotificationsForItsWindowsBecomeEvents)
{
    ASSERT_TRUE(own_.Start(L"Service forged"));
    HWND own = own_.Main();
    service_.Ask("1", "\"command\":\"decorate\",\"window\":" + Number(own));
    ASSERT_TRUE(Ours(own));
    HWND main = service_.MainWindow();
    ASSERT_NE(main, nullptr);
    char data[4] = "abc";
    const struct {
        const char* name;
        ULONG_PTR code;
        HWND window;
        DWORD bytes;
    } forged[] = {
        {"a code of no notification", 99, own, 0},
        {"code 0", 0, own, 0},
        {"with data", NOTIFY_STOP_WINDOW, own, sizeof(data)},
        {"a window not held", NOTIFY_STOP_WINDOW, input_, 0},
        {"no window", NOTIFY_START_WINDOW, nullptr, 0},
        {"the end of sharing with a window", NOTIFY_STOP_SHARING, own, 0},
    };
    for (const auto& f : forged) {
        COPYDATASTRUCT copy = {f.code, f.bytes, f.bytes ? data : nullptr};
        SendMessageW(main, WM_COPYDATA, (WPARAM)f.window, (LPARAM)&copy);
    }
    // The first event after them is the library's own.
    SendMessageW(own, WM_NCLBUTTONDOWN, HTCAPTION,
                 MAKELPARAM(LabelPixel(own).x, LabelPixel(own).y));
    EXPECT_EQ(service_.Next(),
              "{\"event\":\"notification\",\"seq\":1,\"name\":\"NOTIFY_STOP_SHARING\",\"code\":6,"
              "\"window\":null}");
}

// Notifications the library sends for real: a click on the label of a
// shared window's button tells the host to stop sharing, each time.
void Notify(HWND window, POINT label, int times)
{
    for (int i = 0; i < times; ++i)
        SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(label.x, label.y));
}

// The lines of a run in which the reader stopped: events numbered in order,
// and each gap named by the overflow line just before the event after it.
struct EventRun {
    int notifications = 0;
    long long lost = 0;
    int overflows = 0;
    std::string fault;
};

EventRun ReadEvents(Service& service, int expected, long long seq)
{
    EventRun run;
    long long pendingFirst = -1, pendingLast = -1;
    while (run.notifications + run.lost < expected && run.fault.empty()) {
        const std::string line = service.Next();
        if (line.empty()) {
            run.fault = "no line after " + std::to_string(seq);
        } else if (line.find("\"event\":\"overflow\"") != std::string::npos) {
            ++run.overflows;
            run.lost += Field(line, "lost");
            pendingFirst = Field(line, "first_seq");
            pendingLast = Field(line, "last_seq");
            if (pendingFirst != seq + 1 || pendingLast - pendingFirst + 1 != Field(line, "lost"))
                run.fault = "overflow after " + std::to_string(seq) + ": " + line;
            seq = pendingLast;
        } else if (line.find("\"event\":\"notification\"") != std::string::npos) {
            if (Field(line, "seq") != seq + 1 || line.find("NOTIFY_STOP_SHARING") == std::string::npos)
                run.fault = "after " + std::to_string(seq) + ": " + line;
            seq = Field(line, "seq");
            ++run.notifications;
        }
    }
    return run;
}

// A host that stops reading its output for ten seconds while a thousand
// notifications arrive: the service keeps answering the library meanwhile,
// and hands over every event, in order, once it reads again.
TEST_F(ServiceTest, AReaderThatStopsReadingGetsEveryEventInOrder)
{
    StartBoth(L"Service slow reader");
    HWND other = other_.Main(), own = own_.Main();
    service_.Ask("1", "\"command\":\"decorate\",\"window\":" + Number(other));
    const long long before = Field(service_.NextWith("\"bridge_started\""), "seq");
    ASSERT_GT(before, 0);
    service_.Ask("2", "\"command\":\"decorate\",\"window\":" + Number(own));
    ASSERT_TRUE(Ours(other) && Ours(own));
    const POINT labels[2] = {LabelPixel(other), LabelPixel(own)};
    HWND main = service_.MainWindow();
    service_.StopReading(true);
    const DWORD stopped = GetTickCount();
    for (int i = 0; i < 50; ++i) {
        Notify(i % 2 ? own : other, labels[i % 2], 20);
        // Its main window still answers at once, the writer stuck or not.
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer))
            << "after " << (i + 1) * 20 << " notifications";
    }
    while (GetTickCount() - stopped < 10000)
        PumpMessages(50);
    service_.StopReading(false);
    const EventRun run = ReadEvents(service_, 1000, before);
    EXPECT_EQ(run.fault, "");
    EXPECT_EQ(run.notifications, 1000);
    EXPECT_EQ(run.overflows, 0);
    EXPECT_EQ(service_.Ask("3", "\"command\":\"release_all\"").find("{\"id\":3,\"windows\":["), 0u);
}

class SmallQueueServiceTest : public ServiceTest {
protected:
    std::wstring Options() override { return L"--queue 50"; }
};

// Past its bound the service counts what it loses and says so before the next
// event; it never stops answering the library, and serves on afterwards.
TEST_F(SmallQueueServiceTest, PastItsQueueTheReaderIsToldHowManyEventsWereLost)
{
    EXPECT_NE(hello_.find("\"queue_limit\":50}"), std::string::npos) << hello_;
    StartBoth(L"Service small queue");
    HWND own = own_.Main();
    service_.Ask("1", "\"command\":\"decorate\",\"window\":" + Number(own));
    ASSERT_TRUE(Ours(own));
    service_.StopReading(true);
    Notify(own, LabelPixel(own), 1000);
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(service_.MainWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000,
                                    &answer));
    PumpMessages(500);
    service_.StopReading(false);
    const EventRun run = ReadEvents(service_, 1000, 0);
    EXPECT_EQ(run.fault, "");
    EXPECT_EQ(run.notifications + run.lost, 1000);
    EXPECT_GE(run.overflows, 1);
    EXPECT_GT(run.lost, 0);
    EXPECT_GE(run.notifications, 50);
    // Events after the overflow come whole again, and commands are answered.
    Notify(own, LabelPixel(own), 1);
    const std::string after = service_.NextWith("\"notification\"");
    EXPECT_EQ(Field(after, "seq"), 1001) << after;
    EXPECT_EQ(service_.Ask("2", "\"command\":\"list\""),
              "{\"id\":2,\"windows\":[" + Decorated(own, OWN_WIDTH) + "]}");
}

}  // namespace
