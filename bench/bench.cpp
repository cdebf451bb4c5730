// Costs of the library inside other applications, each as a ratio against a
// baseline measured in the same run and process, over repeated trials:
//   pass-through   SendMessageW through WindowProc vs. the undecorated window
//                  and vs. comctl32's SetWindowSubclass, for registry sizes 1..1000
//   hook           SendMessageW on a thread with the caption hook vs. an empty hook
//   paint          a full WM_NCPAINT of a decorated vs. an undecorated window
//   notification   a click in the button zone to WM_COPYDATA in another process
//   bridge         a host's command to a 64-bit window through the bridge vs. the
//                  same command to a 32-bit window in-process (bench.exe --bridge)
// Run under Wine: bench.exe [trials]. Prints a table, then one line of name=value.
// bench.exe --bridge [trials] needs a 64-bit prefix with Wine's 64-bit and
// 32-bit notepads open.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "button/geometry.h"
#include "button/paint.h"
#include "locale/language_code.h"
#include "core/lifecycle.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"
#include "vorlinthook.h"
#include "vorlinthosting.h"

namespace {

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1e9 / (double)frequency.QuadPart;  // ns
}

struct Stats {
    double median, low, high;  // low and high: the 10th and 90th percentiles
};

Stats Summarise(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[(size_t)(q * (v.size() - 1) + 0.5)]; };
    return Stats{at(0.5), at(0.1), at(0.9)};
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_NCLBUTTONDOWN)
        return 0;  // no move loop
    return DefWindowProcW(w, m, wp, lp);
}

HWND MakeWindow(const wchar_t* title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = L"VorlintBench";
        RegisterClassW(&wc);
        registered = true;
    }
    HWND w = CreateWindowExW(0, L"VorlintBench", title, style, 100, 100, 600, 300, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    return w;
}

// ns per call of body, over count calls.
template <typename F>
double TimePer(int count, F body)
{
    double start = Now();
    for (int i = 0; i < count; ++i)
        body();
    return (Now() - start) / count;
}

struct Row {
    std::string name;
    Stats subject, baseline, ratio;
    double goal;  // 0: none
};

std::vector<Row> rows;

// Trials alternate subject and baseline so that drift hits both alike.
template <typename S, typename B>
void Compare(const std::string& name, int trials, int count, double goal, S subject, B baseline)
{
    std::vector<double> s, b, r;
    for (int t = 0; t < trials; ++t) {
        double bt = TimePer(count, baseline);
        double st = TimePer(count, subject);
        s.push_back(st);
        b.push_back(bt);
        r.push_back(st / bt);
    }
    rows.push_back(Row{name, Summarise(s), Summarise(b), Summarise(r), goal});
}

LRESULT CALLBACK DefSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    return DefSubclassProc(w, m, wp, lp);
}

LRESULT CALLBACK EmptyHook(int code, WPARAM wp, LPARAM lp)
{
    return CallNextHookEx(nullptr, code, wp, lp);
}

// One window, measured in turn undecorated, under the platform's subclass
// helper, and decorated by us.
void PassThrough(int trials)
{
    for (int size : {1, 10, 100, 1000}) {
        FreeRecordPool();
        // Created first, so its handle is the smallest: the lookup walks the whole list.
        HWND window = MakeWindow(L"Bench pass-through");
        std::vector<HWND> others;
        for (int i = 1; i < size; ++i) {
            HWND other = CreateWindowExW(0, L"STATIC", L"x", WS_POPUP, 0, 0, 1, 1, nullptr,
                                         nullptr, nullptr, nullptr);
            FindOrAddSubclassData(other);
            others.push_back(other);
        }
        auto send = [&] { SendMessageW(window, WM_USER + 1, 0, 0); };
        std::vector<double> ours, helper, plain, vsHelper, vsPlain;
        for (int t = 0; t < trials; ++t) {
            double p = TimePer(20000, send);
            SetWindowSubclass(window, DefSubclass, 1, 0);
            double h = TimePer(20000, send);
            RemoveWindowSubclass(window, DefSubclass, 1);
            Subclass(nullptr, window);
            double o = TimePer(20000, send);
            UnSubclass(window, false);
            ours.push_back(o);
            helper.push_back(h);
            plain.push_back(p);
            vsHelper.push_back(o / h);
            vsPlain.push_back(o / p);
        }
        const std::string n = std::to_string(size);
        const double goal = size == 1 ? 1.0 : size == 100 ? 1.2 : 0;
        rows.push_back(Row{"pass-through, " + n + " records, vs SetWindowSubclass", Summarise(ours),
                           Summarise(helper), Summarise(vsHelper), goal});
        rows.push_back(Row{"pass-through, " + n + " records, vs undecorated", Summarise(ours),
                           Summarise(plain), Summarise(vsPlain), 0});
        DestroyWindow(window);
        for (HWND other : others)
            DestroyWindow(other);
    }
    FreeRecordPool();
}

void HookCost(int trials)
{
    HWND window = MakeWindow(L"Bench hook");
    const DWORD thread = GetCurrentThreadId();
    std::vector<double> s, b, r;
    for (int t = 0; t < trials; ++t) {
        HHOOK empty = SetWindowsHookExW(WH_CALLWNDPROCRET, EmptyHook, nullptr, thread);
        double bt = TimePer(20000, [&] { SendMessageW(window, WM_USER + 1, 0, 0); });
        UnhookWindowsHookEx(empty);
        HHOOK ours = SetWindowsHookExW(WH_CALLWNDPROCRET, TalmorWindowCaptionHookProc, nullptr,
                                       thread);
        processState.hook.nextHook = ours;
        double st = TimePer(20000, [&] { SendMessageW(window, WM_USER + 1, 0, 0); });
        UnhookWindowsHookEx(ours);
        processState.hook.nextHook = nullptr;
        s.push_back(st);
        b.push_back(bt);
        r.push_back(st / bt);
    }
    rows.push_back(Row{"hook: caption hook vs empty hook", Summarise(s), Summarise(b), Summarise(r),
                       1.05});
    DestroyWindow(window);
}

void PaintCost(int trials)
{
    HWND plain = MakeWindow(L"Bench paint plain");
    HWND decorated = MakeWindow(L"Bench paint decorated");
    Subclass(nullptr, decorated);
    SendMessageW(decorated, WM_NULL, CAPTION_REDRAW, 0);  // loads the bitmaps once
    Compare("paint: WM_NCPAINT decorated vs undecorated", trials, 300, 2.0,
            [&] { SendMessageW(decorated, WM_NCPAINT, 1, 0); },
            [&] { SendMessageW(plain, WM_NCPAINT, 1, 0); });
    UnSubclass(decorated, false);
    DestroyWindow(plain);
    DestroyWindow(decorated);
}

// Where a decorated paint's time goes, in absolute terms.
std::vector<std::pair<std::string, double>> breakdown;

void PaintBreakdown()
{
    HWND decorated = MakeWindow(L"Bench paint parts");
    Subclass(nullptr, decorated);
    SendMessageW(decorated, WM_NULL, CAPTION_REDRAW, 0);
    CaptionGeometry g;
    ComputeCaptionGeometry(decorated, &g);
    auto median = [](auto body) {
        std::vector<double> v;
        for (int t = 0; t < 9; ++t)
            v.push_back(TimePer(200, body));
        return Summarise(v).median;
    };
    HDC dc = GetWindowDC(decorated);
    breakdown = {
        {"WM_NCPAINT passed to the default procedure",
         median([&] { CallWindowProcW(PlainProc, decorated, WM_NCPAINT, 1, 0); })},
        {"DrawButton", median([&] { DrawButton(decorated, g); })},
        {"  GetUILanguageCode", median([] { GetUILanguageCode(); })},
        {"  label font created, selected, deleted", median([&] {
             HFONT f = CreateLabelFont();
             HGDIOBJ old = SelectObject(dc, f);
             SelectObject(dc, old);
             DeleteObject(f);
         })},
        {"  GetWindowDC and CreateCompatibleDC, released", median([&] {
             HDC w = GetWindowDC(decorated);
             HDC m = CreateCompatibleDC(w);
             DeleteDC(m);
             ReleaseDC(decorated, w);
         })},
        {"ComputeCaptionGeometry", median([&] { ComputeCaptionGeometry(decorated, &g); })},
    };
    ReleaseDC(decorated, dc);
    UnSubclass(decorated, false);
    DestroyWindow(decorated);
}

// --- notification latency: a sink in a second process --------------------------

const wchar_t* kSinkClass = L"VorlintBenchSink";
enum { SINK_LAST_ARRIVAL = WM_APP + 1 };
LONGLONG lastArrival;

LRESULT CALLBACK SinkProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_COPYDATA) {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        lastArrival = t.QuadPart;
        return TRUE;
    }
    if (m == SINK_LAST_ARRIVAL)
        return (LRESULT)(DWORD)lastArrival;  // low 32 bits
    return DefWindowProcW(w, m, wp, lp);
}

int RunSink()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SinkProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kSinkClass;
    RegisterClassW(&wc);
    CreateWindowExW(0, kSinkClass, L"bench sink", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance,
                    nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

double notifyMedianUs = 0, notifyP99Us = 0;

void NotificationLatency(int samples)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(path) + L"\" --sink";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return;
    HWND sink = nullptr;
    for (int i = 0; i < 500 && !sink; ++i) {
        Sleep(10);
        sink = FindWindowW(kSinkClass, nullptr);
    }
    HWND window = MakeWindow(L"Bench notification");
    Subclass(nullptr, window);
    FindSubclassData(window)->state = 1;  // a label click sends NOTIFY_STOP_SHARING
    sharedSettings.mainWindow = sink;
    CaptionGeometry g;
    ComputeCaptionGeometry(window, &g);
    RECT b = GetButtonRect(g, CurrentButtonLayout());
    const LPARAM point = MAKELPARAM(g.WindowOrigin.x + b.left + 10, g.WindowOrigin.y + b.top + 5);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> latency;
    for (int i = 0; i < samples && sink; ++i) {
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, point);
        DWORD_PTR arrival = 0;
        if (!SendMessageTimeoutW(sink, SINK_LAST_ARRIVAL, 0, 0, SMTO_ABORTIFHUNG, 5000, &arrival))
            break;
        DWORD ticks = (DWORD)arrival - (DWORD)start.QuadPart;
        latency.push_back(ticks * 1e6 / (double)frequency.QuadPart);
    }
    sharedSettings.mainWindow = nullptr;
    UnSubclass(window, false);
    DestroyWindow(window);
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    if (latency.empty())
        return;
    std::sort(latency.begin(), latency.end());
    notifyMedianUs = latency[latency.size() / 2];
    notifyP99Us = latency[(size_t)(latency.size() * 0.99)];
}

BOOL CALLBACK CollectNotepads(HWND window, LPARAM lParam)
{
    HWND* byWidth = (HWND*)lParam;  // [0] 32-bit, [1] 64-bit
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    const int width = VorlintWindowWidth(window);
    if (wcscmp(name, L"Notepad") == 0 && IsWindowVisible(window) && width)
        byWidth[width == 64 ? 1 : 0] = window;
    return TRUE;
}

// The same host commands to Wine's notepad of each width: the 64-bit one
// through the bridge, the 32-bit one in this process. Both pay the platform's
// cross-process sends; the difference is the bridge's pipe and process.
bool BridgeCost(int trials)
{
    HWND notepads[2] = {};
    for (int i = 0; i < 100 && !(notepads[0] && notepads[1]); ++i) {
        EnumWindows(CollectNotepads, (LPARAM)notepads);
        Sleep(100);
    }
    // The built library, which the bridge's folder sits beside.
    wchar_t library[MAX_PATH];
    GetModuleFileNameW(nullptr, library, MAX_PATH);
    lstrcpyW(wcsrchr(library, L'\\') + 1, L"..\\" VORLINT_LIBRARY_FILE);
    if (!notepads[0] || !notepads[1] || !VorlintStart(library, nullptr))
        return false;
    HWND narrow = notepads[0], wide = notepads[1];
    VorlintSetHookWindow(wide, 0, 0, 1);  // starts the bridge outside the timing
    VorlintSetHookWindow(narrow, 0, 0, 1);
    if (!VorlintBridgeProcessId())
        return false;
    Compare("bridge: hook command, 64-bit window vs 32-bit in-process", trials, 20, 0,
            [&] { VorlintSetHookWindow(wide, 0, 0, 1); },
            [&] { VorlintSetHookWindow(narrow, 0, 0, 1); });
    // A setting is one store in-process; through the bridge it is a round trip.
    Compare("bridge: share state, both widths vs 32-bit in-process", trials, 50, 0,
            [&] { VorlintSetGlobalScreenShareState(1); },
            [&] { TalmorSetGlobalScreenShareState(1); });
    VorlintUnHookWindow(wide);
    VorlintUnHookWindow(narrow);
    VorlintStop();
    return true;
}

std::string Key(const std::string& name)
{
    std::string key;
    for (char c : name)
        key += (isalnum((unsigned char)c) ? (char)tolower(c) : '_');
    std::string squeezed;
    for (char c : key)
        if (!(c == '_' && !squeezed.empty() && squeezed.back() == '_'))
            squeezed += c;
    while (!squeezed.empty() && squeezed.back() == '_')
        squeezed.pop_back();
    return squeezed;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wstring(argv[1]) == L"--sink")
        return RunSink();
    const bool bridge = argc > 1 && std::wstring(argv[1]) == L"--bridge";
    const int trialArgument = bridge ? 2 : 1;
    const int trials = argc > trialArgument ? _wtoi(argv[trialArgument]) : 15;
    AttachStep(GetModuleHandleW(nullptr), GetProcessHeap);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);

    if (bridge) {
        if (!BridgeCost(trials)) {
            fprintf(stderr, "bench: no bridge, or not both of Wine's notepads\n");
            return 1;
        }
    } else {
        PassThrough(trials);
        HookCost(trials);
        PaintCost(trials);
        PaintBreakdown();
        NotificationLatency(1000);
    }

    printf("%-58s %11s %11s %7s %15s %6s %s\n", "benchmark (median of trials)", "subject ns",
           "baseline ns", "ratio", "ratio p10-p90", "goal", "verdict");
    std::string pairs;
    for (const Row& r : rows) {
        char goal[16] = "-";
        const char* verdict = "";
        if (r.goal > 0) {
            snprintf(goal, sizeof(goal), "%.2f", r.goal);
            verdict = r.ratio.median <= r.goal ? "met" : "MISSED";
        }
        printf("%-58s %11.0f %11.0f %7.3f %7.3f-%-7.3f %6s %s\n", r.name.c_str(), r.subject.median,
               r.baseline.median, r.ratio.median, r.ratio.low, r.ratio.high, goal, verdict);
        char pair[128];
        snprintf(pair, sizeof(pair), "%s=%.3f ", Key(r.name).c_str(), r.ratio.median);
        pairs += pair;
    }
    if (bridge) {
        printf("%s\n", pairs.c_str());
        return 0;
    }
    printf("%-58s %8.1f us median, %.1f us 99th percentile (1000 clicks)\n",
           "notification: click to WM_COPYDATA in another process", notifyMedianUs, notifyP99Us);
    for (const auto& part : breakdown)
        printf("  paint part: %-48s %11.0f ns\n", part.first.c_str(), part.second);
    char last[128];
    snprintf(last, sizeof(last), "notify_median_us=%.1f notify_p99_us=%.1f", notifyMedianUs,
             notifyP99Us);
    printf("%s%s\n", pairs.c_str(), last);
    return 0;
}
