// Notification: a click in the label zone, through NotifyHost's WM_COPYDATA
// to a sink window in a second process until it answers, against that send
// made bare.
#include "bench.h"

#include "vorlinthook.h"
#include "button/geometry.h"
#include "core/notify.h"
#include "core/shared_settings.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"

namespace bench {
namespace {

const wchar_t* kSinkClass = L"VorlintBenchSink";
// The same number as PROBE_MESSAGE, without conflict: this one is sent to the sink's class alone.
// Both processes run this program, so they agree on its meaning.
enum { SINK_COUNT = WM_APP + 1 };
// Each process has its own copy. The one that counts is in the sink process, and the bench reads
// it by sending SINK_COUNT.
LONG sinkCopies = 0;

LRESULT CALLBACK SinkProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_COPYDATA) {
        ++sinkCopies;
        return TRUE;
    }
    if (m == SINK_COUNT)
        return sinkCopies;
    return DefWindowProcW(w, m, wp, lp);
}

LRESULT SinkCount(HWND sink)
{
    DWORD_PTR n = 0;
    // Gives up after 5 seconds or when the sink hangs. The -1 cannot pass for a good count: even
    // if the first reading failed too, the caller would then expect -1 + 900.
    if (!SendMessageTimeoutW(sink, SINK_COUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &n))
        return -1;
    return (LRESULT)n;
}

// This program again with --sink; its window, or null.
HWND StartSink(PROCESS_INFORMATION* pi)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The quotes keep a path with spaces in one piece. The line is a string of our own because
    // CreateProcessW may write into the buffer it is given.
    std::wstring line = L"\"" + std::wstring(path) + L"\" --sink";
    STARTUPINFOW si = {sizeof(si)};
    HWND sink = nullptr;
    if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pi)) {
        // The process exists before its window does, so the window is looked for every 10 ms, for
        // about 5 seconds at most.
        for (int i = 0; i < 500 && !sink; ++i) {
            Sleep(10);
            sink = FindWindowW(kSinkClass, nullptr);
        }
    }
    return sink;
}

void StopSink(PROCESS_INFORMATION& pi)
{
    // The caller zeroes the structure, so when no process was started the handle is null and there
    // is nothing to stop.
    if (pi.hProcess) {
        // The sink's loop has no way to be told to quit, so it is ended from here; the wait lets
        // it be gone before the bench goes on.
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
}

// A screen point in the label zone of a decorated window.
LPARAM LabelPoint(HWND window)
{
    CaptionGeometry g;
    ComputeCaptionGeometry(window, &g);
    RECT b = GetButtonRect(g, CurrentButtonLayout());
    // The button's rectangle is relative to the window, while a non-client mouse message carries
    // screen coordinates, so the origin is added. With the origin at (100, 100) and the button at
    // (400, 5), the point is (510, 110).
    return MAKELPARAM(g.WindowOrigin.x + b.left + 10, g.WindowOrigin.y + b.top + 5);
}

// Each trial times three loops: the bare send with a geometry read, the bare send alone, and the
// click. The click is paired with both baselines, which shows how much of its cost is the
// geometry.
void TimeClicks(HWND window, HWND sink, int trials, std::vector<Sample>* vsBarePlusGeometry,
                std::vector<Sample>* vsBare, std::string* fault)
{
    const LPARAM point = LabelPoint(window);
    // Only dwData is set; with a size of 0 no block of data travels with the message.
    COPYDATASTRUCT data = {};
    data.dwData = NOTIFY_STOP_SHARING;
    auto bareCopy = [&] {
        DWORD_PTR ignored;
        SendMessageTimeoutW(sink, WM_COPYDATA, 0, (LPARAM)&data, SMTO_ABORTIFHUNG,
                            NOTIFY_TIMEOUT_MS, &ignored);
    };
    const int count = 300;
    LRESULT expected = SinkCount(sink);
    for (int t = 0; t < trials && fault->empty(); ++t) {
        double plus = TimePer(count, [&] {
            CaptionGeometry read;
            ComputeCaptionGeometry(window, &read);
            bareCopy();
        });
        double bare = TimePer(count, bareCopy);
        double click =
            TimePer(count, [&] { SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, point); });
        // All three loops should send one WM_COPYDATA per round, so a trial adds 3 * 300 = 900.
        // The total runs on across trials, and a click that sent none, or two, would show as a
        // mismatch.
        expected += 3 * count;
        if (SinkCount(sink) != expected)
            *fault = "the sink did not get every WM_COPYDATA";
        vsBarePlusGeometry->push_back(Sample{click, plus});
        vsBare->push_back(Sample{click, bare});
    }
}

void AddNotificationRows(const std::vector<Sample>& vsBarePlusGeometry,
                         const std::vector<Sample>& vsBare, const std::string& fault)
{
    const char* includes =
        "SendMessageW of WM_NCLBUTTONDOWN (HTCAPTION, label zone, record state 1) to a decorated "
        "window, no hook: entry checks, lookup, ComputeCaptionGeometry, ZoneAtPoint and "
        "NotifyHost's WM_COPYDATA to a window of another process until it answers; no drag, no "
        "repaint. Wine's cross-process send (server round trips, a thread switch) dominates; "
        "the geometry's SM_CYCAPTION read is a server round trip too.";
    rows.push_back(MakeRow("click to notification vs bare WM_COPYDATA + geometry reads",
                           "click_notify_vs_bare_copydata_geometry",
                           std::string(includes) +
                               " Baseline: ComputeCaptionGeometry and the same WM_COPYDATA sent "
                               "bare.",
                           vsBarePlusGeometry, 1.10));
    rows.back().fault = fault;
    rows.push_back(MakeRow("click to notification vs bare WM_COPYDATA",
                           "click_notify_vs_bare_copydata",
                           "The same click against the WM_COPYDATA alone; the difference is "
                           "mostly the geometry's reads.",
                           vsBare, 0));
}

}  // namespace

int RunSink()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SinkProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kSinkClass;
    RegisterClassW(&wc);
    // Never shown, but an ordinary top-level window and not a message-only one, since FindWindowW
    // in the other process would not find the latter.
    CreateWindowExW(0, kSinkClass, L"bench sink", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance,
                    nullptr);
    MSG msg;
    // Stops on WM_QUIT, which gives 0, and also on an error, which gives -1 and would otherwise
    // loop forever.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

void Notification(int trials)
{
    PROCESS_INFORMATION pi = {};
    std::string fault;
    HWND sink = StartSink(&pi);
    // With the fault set, TimeClicks runs no trial, and the rows still appear, with zeros and this
    // text.
    if (!sink)
        fault = "no sink process";
    FreeRecordPool();
    HWND window = MakeWindow(L"Bench notification");
    Subclass(nullptr, window);
    if (subclassData* record = FindSubclassData(window))
        record->state = 1;  // a label click sends NOTIFY_STOP_SHARING, nothing else
    // Set once the window is ready and cleared before it is taken apart, so that the sink is the
    // host for the timed clicks alone.
    sharedSettings.mainWindow = sink;
    std::vector<Sample> vsBarePlusGeometry, vsBare;
    TimeClicks(window, sink, trials, &vsBarePlusGeometry, &vsBare, &fault);
    AddNotificationRows(vsBarePlusGeometry, vsBare, fault);
    sharedSettings.mainWindow = nullptr;
    // The subclass comes off while the window still exists, and the record pool is freed last,
    // when no window of this subject can need its record.
    UnSubclass(window, false);
    DestroyWindow(window);
    FreeRecordPool();
    StopSink(pi);
}

}  // namespace bench
