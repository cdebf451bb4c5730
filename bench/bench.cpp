// Costs of the library inside other applications, each as a ratio against a
// baseline that pays the same platform costs, timed in the same process and
// trial (measure.h). The floor of subclassing is a SetWindowLongW subclass
// whose procedure only calls CallWindowProcW on the old one.
//   registry       pass-through of a probe vs that floor, 1..10,000 records,
//                  the window at the far end of the lookup's walk
//   floor          the floor vs no subclass; comctl32's helper vs the floor
//   thread         a decorated thread (our procedure and caption hook, from the
//                  built DLL) vs the floor with an empty hook from a DLL of ours
//   user           messages a user generates over the caption, on such threads
//   paint          WM_NCPAINT decorated vs undecorated, and where it goes
//   notification   a click to the host's WM_COPYDATA vs that send made bare
//   bridge         a host's command to a 64-bit window through the bridge vs the
//                  same command to a 32-bit window in-process (bench.exe --bridge,
//                  in a 64-bit prefix with Wine's 64-bit and 32-bit notepads open)
// Run under Wine: bench.exe [trials]. Prints the table, then one line of
// name=value pairs. Exits 1 when a measurement did not do what it claims.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "button/geometry.h"
#include "button/paint.h"
#include "core/lifecycle.h"
#include "core/notify.h"
#include "core/shared_settings.h"
#include "locale/language_code.h"
#include "measure.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"
#include "vorlinthook.h"
#include "vorlinthosting.h"

namespace {

std::vector<Row> rows;

const wchar_t* kWindowClass = L"VorlintBench";
// Outside every routing table: the library passes it on unchanged. (WM_NULL
// would not do: it is the caption control message, answered by our procedure.)
const UINT PROBE_MESSAGE = WM_APP + 1;

// What reached the windows' own procedure.
LONG probeArrivals = 0;
LONG ncMouseMoves = 0;

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case PROBE_MESSAGE: ++probeArrivals; return 0;
    case WM_NCLBUTTONDOWN: return 0;  // no move loop
    case WM_NCMOUSEMOVE: ++ncMouseMoves; break;
    }
    return DefWindowProcW(w, m, wp, lp);
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

void RegisterWindowClass()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
}

HWND MakeWindow(const wchar_t* title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                int x = 100, int y = 100)
{
    HWND w = CreateWindowExW(0, kWindowClass, title, style, x, y, 600, 300, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    Pump();
    return w;
}

// --- the floor: a bare subclass ------------------------------------------------

WNDPROC bareOriginal = nullptr;  // one bare subclass at a time

LRESULT CALLBACK BareSubclassProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return CallWindowProcW(bareOriginal, w, m, wp, lp);
}

void InstallBare(HWND w)
{
    bareOriginal = (WNDPROC)SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)BareSubclassProc);
}

void RemoveBare(HWND w)
{
    SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)bareOriginal);
}

LRESULT CALLBACK HelperSubclassProc(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    return DefSubclassProc(w, m, wp, lp);
}

// ns per probe; notes a fault unless every probe reached the window's own procedure.
double TimeProbes(HWND w, int count, std::string* fault)
{
    const LONG before = probeArrivals;
    double t = TimePer(count, [&] { SendMessageW(w, PROBE_MESSAGE, 0, 0); });
    if (probeArrivals - before != count)
        *fault = "the probe did not reach the window's own procedure every time";
    return t;
}

const char* kPassThroughIncludes =
    "SendMessageW of a probe on the window's own thread, no hook: WindowProc's entry checks, "
    "the registry lookup and CallWindowProcW to the window's own procedure; baseline the same "
    "send through a SetWindowLongW subclass that only calls CallWindowProcW. Wine's "
    "SendMessageW and CallWindowProcW, about 0.5 us, are in both.";

// Registry position: the lookup walks the list from its largest handle down,
// so the window with the smallest handle stands at the far end. Handles are
// sorted, never assumed from the creation order: Wine hands recycled slots out
// with a higher generation in the high word.
void RegistryPosition(int trials)
{
    const int sizes[] = {1, 10, 100, 1000, 10000};
    const int most = 10000;
    HWND window = MakeWindow(L"Bench registry");
    // Records for windows with larger handles only. Small popups: a captioned
    // window takes four of Wine's 32,000 user handles.
    std::vector<HWND> made, smaller;
    for (int i = 0; i < 2 * most && (int)made.size() < most - 1; ++i) {
        HWND w = CreateWindowExW(0, L"STATIC", L"r", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 nullptr, nullptr);
        if (w == nullptr)
            break;
        ((UINT_PTR)w > (UINT_PTR)window ? made : smaller).push_back(w);
    }
    std::sort(made.begin(), made.end(),
              [](HWND a, HWND b) { return (UINT_PTR)a < (UINT_PTR)b; });
    made.insert(made.begin(), window);
    for (int size : sizes) {
        const std::string n = std::to_string(size);
        std::string fault;
        std::vector<Sample> samples;
        int position = 0;
        if ((int)made.size() < size) {
            fault = "only " + std::to_string(made.size()) + " windows could be made";
        } else {
            FreeRecordPool();
            for (int i = 1; i < size; ++i)
                FindOrAddSubclassData(made[i]);

            Subclass(nullptr, window);
            UnSubclass(window, false);  // the record stays
            // Every other record has a larger handle: they all stand ahead of it.
            position = 1;
            for (int i = 1; i < size; ++i)
                position += (UINT_PTR)made[i] > (UINT_PTR)window;
            const int count = size <= 100 ? 20000 : size == 1000 ? 10000 : 2000;
            for (int t = 0; t < trials && fault.empty(); ++t) {
                Sample s;
                InstallBare(window);
                s.baseline = TimeProbes(window, count, &fault);
                RemoveBare(window);
                Subclass(nullptr, window);
                if (FindSubclassData(window) == nullptr)
                    fault = "the window has no record";
                s.subject = TimeProbes(window, count, &fault);
                UnSubclass(window, false);
                samples.push_back(s);
            }
        }
        const double goal = size == 1 || size == 100 ? 1.10 : size == 10000 ? 1.20 : 0;
        // position/n: how far along the walk the window's record stood.
        Row row = MakeRow("pass-through, " + n + (size == 1 ? " record" : " records") + ", at " +
                              std::to_string(position) + "/" + n + " of the walk, vs bare",
                          "passthrough_" + n + "_vs_bare", kPassThroughIncludes, samples, goal);
        row.fault = fault;
        rows.push_back(row);
    }
    for (HWND w : made)
        DestroyWindow(w);
    for (HWND w : smaller)
        DestroyWindow(w);
    FreeRecordPool();
    Pump();
}

// One window with one record, in turn undecorated, under the floor, under
// comctl32's helper and decorated by us.
void SubclassFloor(int trials)
{
    FreeRecordPool();
    HWND window = MakeWindow(L"Bench floor");
    std::vector<Sample> bareVsPlain, helperVsBare, oursVsPlain;
    std::string fault;
    for (int t = 0; t < trials && fault.empty(); ++t) {
        const int count = 20000;
        double plain = TimeProbes(window, count, &fault);
        InstallBare(window);
        double bare = TimeProbes(window, count, &fault);
        RemoveBare(window);
        SetWindowSubclass(window, HelperSubclassProc, 1, 0);
        double helper = TimeProbes(window, count, &fault);
        RemoveWindowSubclass(window, HelperSubclassProc, 1);
        Subclass(nullptr, window);
        double ours = TimeProbes(window, count, &fault);
        UnSubclass(window, false);
        bareVsPlain.push_back(Sample{bare, plain});
        helperVsBare.push_back(Sample{helper, bare});
        oursVsPlain.push_back(Sample{ours, plain});
    }
    rows.push_back(MakeRow("floor: bare subclass vs no subclass", "bare_vs_undecorated",
                           "SendMessageW of a probe through a SetWindowLongW subclass that only "
                           "calls CallWindowProcW, against the same send to the window's own "
                           "procedure: what any subclass costs under Wine.",
                           bareVsPlain, 0));
    rows.back().fault = fault;
    rows.push_back(MakeRow("comctl32 SetWindowSubclass vs bare (not a floor)",
                           "setwindowsubclass_vs_bare",
                           "comctl32's subclass helper as Wine builds it: three window-property "
                           "reads per message, each a round trip to the Wine server. A figure "
                           "of Wine's comctl32, not of subclassing; the old table's baseline.",
                           helperVsBare, 0));
    rows.push_back(MakeRow("pass-through, 1 record, vs no subclass", "passthrough_1_vs_undecorated",
                           kPassThroughIncludes, oursVsPlain, 0));
    DestroyWindow(window);
    FreeRecordPool();
}

// --- the decorated thread, with the built library ---------------------------------

struct Libraries {
    HMODULE library = nullptr;
    HMODULE emptyHookLibrary = nullptr;
    HOOKPROC captionHook = nullptr;
    HOOKPROC emptyHook = nullptr;
    TalmorSetHookWindowFn setHookWindow = nullptr;
    TalmorUnHookWindowFn unHookWindow = nullptr;
    TalmorSetHookHandleFn setHookHandle = nullptr;
};

std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

bool LoadLibraries(Libraries* l)
{
    // The bench lives in <build>/bench, the library in <build>.
    l->library = LoadLibraryW((ModuleFolder() + L"..\\vorlinthook.dll").c_str());
    l->emptyHookLibrary = LoadLibraryW((ModuleFolder() + L"bench_empty_hook.dll").c_str());
    if (!l->library || !l->emptyHookLibrary)
        return false;
    l->captionHook = (HOOKPROC)GetProcAddress(l->library, VORLINT_CAPTION_HOOK_PROC_NAME);
    l->setHookWindow = (TalmorSetHookWindowFn)GetProcAddress(l->library, "TalmorSetHookWindow");
    l->unHookWindow = (TalmorUnHookWindowFn)GetProcAddress(l->library, "TalmorUnHookWindow");
    l->setHookHandle = (TalmorSetHookHandleFn)GetProcAddress(l->library, "TalmorSetHookHandle");
    l->emptyHook = (HOOKPROC)GetProcAddress(l->emptyHookLibrary, "BenchEmptyHook");
    return l->captionHook && l->setHookWindow && l->unHookWindow && l->setHookHandle &&
           l->emptyHook;
}

bool Decorated(HWND window)
{
    return SendMessageW(window, WM_NULL, CAPTION_QUERY, 0) == 1;
}

// The host's command, as a host gives it: the caption hook on this thread and
// the window subclassed by the built library.
bool Decorate(const Libraries& l, HWND window)
{
    l.setHookWindow(window, 0, 0, 0);
    return Decorated(window);
}

bool Release(const Libraries& l, HWND window)
{
    l.unHookWindow(window);
    return !Decorated(window);
}

HHOOK HookThread(HOOKPROC proc, HMODULE module)
{
    return SetWindowsHookExW(WH_CALLWNDPROCRET, proc, module, GetCurrentThreadId());
}

void DecoratedThread(const Libraries& l, int trials)
{
    HWND window = MakeWindow(L"Bench thread");
    std::vector<Sample> vsEmpty, vsBare, emptyVsNone, captionVsEmpty;
    std::string fault;
    const int count = 2000;
    for (int t = 0; t < trials && fault.empty(); ++t) {
        InstallBare(window);
        double bare = TimeProbes(window, count, &fault);
        HHOOK empty = HookThread(l.emptyHook, l.emptyHookLibrary);
        double bareEmpty = TimeProbes(window, count, &fault);
        UnhookWindowsHookEx(empty);
        HHOOK caption = HookThread(l.captionHook, l.library);
        l.setHookHandle(caption);
        double bareCaption = TimeProbes(window, count, &fault);
        UnhookWindowsHookEx(caption);
        l.setHookHandle(nullptr);
        RemoveBare(window);
        if (!empty || !caption || !Decorate(l, window))
            fault = "the window could not be decorated";
        double decorated = TimeProbes(window, count, &fault);
        if (!Release(l, window))
            fault = "the window could not be released";
        vsEmpty.push_back(Sample{decorated, bareEmpty});
        vsBare.push_back(Sample{decorated, bare});
        emptyVsNone.push_back(Sample{bareEmpty, bare});
        captionVsEmpty.push_back(Sample{bareCaption, bareEmpty});
    }
    rows.push_back(MakeRow(
        "decorated thread vs bare + empty hook", "decorated_thread_vs_bare_empty_hook",
        "A probe sent to a window that the built DLL decorated as a host does (WindowProc and "
        "the caption hook on the thread), against the bare subclass with an empty "
        "WH_CALLWNDPROCRET hook from a DLL of the bench's. The hooked send under Wine (server "
        "requests per send, tens of us) dominates both.",
        vsEmpty, 0));
    rows.back().fault = fault;
    rows.push_back(MakeRow("decorated thread vs bare, no hook", "decorated_thread_vs_bare",
                           "The same decorated thread against the bare subclass with no hook: "
                           "what a decorated window's thread pays per sent message, nearly all "
                           "of it Wine's cost of a hooked send.",
                           vsBare, 0));
    rows.push_back(MakeRow("empty hook vs no hook (any hook, platform cost)",
                           "empty_hook_vs_no_hook",
                           "The bare subclass with the empty DLL hook against it with none: "
                           "what any WH_CALLWNDPROCRET hook costs a sent message under Wine. A "
                           "figure of this platform, not of Windows and not of ours.",
                           emptyVsNone, 0));
    rows.push_back(MakeRow("caption hook vs empty hook, both from a DLL",
                           "caption_hook_vs_empty_hook",
                           "The library's caption hook (a probe is no command, so it only hands "
                           "on) against the empty hook, both on the bare subclass.",
                           captionVsEmpty, 1.05));
    DestroyWindow(window);
}

// --- messages a user generates over the caption -------------------------------------

void SendPointerMove(POINT p)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (p.x * 65535 + cx / 2) / (cx - 1);
    in.mi.dy = (p.y * 65535 + cy / 2) / (cy - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

// ns from SendInput to the window's own procedure having handled the
// WM_NCMOUSEMOVE it causes. Each move waits at most a second; the desktop
// now and then drops one, which is left out of the time and counted, and more
// than a tenth dropped is a fault.
double PointerMoves(POINT at, int count, std::string* fault)
{
    double total = 0;
    int arrived = 0;
    for (int i = 0; i < count; ++i) {
        POINT p = {at.x + (i & 1) * 3, at.y};
        const LONG before = ncMouseMoves;
        const double start = Now();
        SendPointerMove(p);
        while (ncMouseMoves == before && Now() - start < 1e9) {
            Pump();
            if (ncMouseMoves == before)
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
        if (ncMouseMoves != before) {
            total += Now() - start;
            ++arrived;
        }
    }
    if (arrived < count - count / 10)
        *fault = "pointer moves over the caption did not reach the window";
    return arrived ? total / arrived : 0;
}

// ns per one-pixel move and the repaints it causes, the queue drained.
double WindowMoves(HWND window, int count)
{
    RECT r;
    GetWindowRect(window, &r);
    const double start = Now();
    for (int i = 0; i < count; ++i) {
        SetWindowPos(window, nullptr, r.left + ((i + 1) & 1), r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateWindow(window);
        Pump();
    }
    const double t = (Now() - start) / count;
    SetWindowPos(window, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return t;
}

void UserMessages(const Libraries& l, int trials)
{
    HWND window = MakeWindow(L"Bench user", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200);
    SetForegroundWindow(window);
    Pump();
    RECT r;
    GetWindowRect(window, &r);
    // Over the caption, left of where the button sits.
    const POINT at = {r.left + 120,
                      r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    const LPARAM point = MAKELPARAM(at.x, at.y);
    std::string fault;
    if (SendMessageW(window, WM_NCHITTEST, 0, point) != HTCAPTION)
        fault = "the point is not over the caption";
    // The pointer onto the caption once, until the window sees it there.
    SetCursorPos(at.x, at.y + 40);
    std::string warmUp;
    PointerMoves(at, 4, &warmUp);
    enum { HITTEST, SETCURSOR, NCMOUSEMOVE, POINTER, MOVE, KINDS };
    std::vector<Sample> samples[KINDS];
    auto measure = [&](double* out) {
        out[HITTEST] = TimePer(1000, [&] { SendMessageW(window, WM_NCHITTEST, 0, point); });
        out[SETCURSOR] = TimePer(1000, [&] {
            SendMessageW(window, WM_SETCURSOR, (WPARAM)window, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
        });
        out[NCMOUSEMOVE] =
            TimePer(1000, [&] { SendMessageW(window, WM_NCMOUSEMOVE, HTCAPTION, point); });
        out[POINTER] = PointerMoves(at, 50, &fault);
        out[MOVE] = WindowMoves(window, 50);
    };
    for (int t = 0; t < trials && fault.empty(); ++t) {
        double bare[KINDS], ours[KINDS];
        InstallBare(window);
        HHOOK empty = HookThread(l.emptyHook, l.emptyHookLibrary);
        measure(bare);
        UnhookWindowsHookEx(empty);
        RemoveBare(window);
        if (!Decorate(l, window))
            fault = "the window could not be decorated";
        measure(ours);
        if (!Release(l, window))
            fault = "the window could not be released";
        for (int k = 0; k < KINDS; ++k)
            samples[k].push_back(Sample{ours[k], bare[k]});
    }
    const char* state =
        " Decorated thread (the built DLL's WindowProc and caption hook) against the bare "
        "subclass with the empty DLL hook.";
    rows.push_back(MakeRow("WM_NCHITTEST over the caption, sent", "nchittest_vs_bare_empty_hook",
                           std::string("Passed on by us; the default procedure's hit test "
                                       "and Wine's hooked send dominate.") + state,
                           samples[HITTEST], 0));
    rows.back().fault = fault;
    rows.push_back(MakeRow("WM_SETCURSOR over the caption, sent", "setcursor_vs_bare_empty_hook",
                           std::string("Passed on by us; the default procedure sets the arrow "
                                       "cursor, and Wine's hooked send dominates.") + state,
                           samples[SETCURSOR], 0));
    rows.push_back(MakeRow("WM_NCMOUSEMOVE over the caption, sent",
                           "ncmousemove_vs_bare_empty_hook",
                           std::string("Passed on by us; Wine's hooked send dominates.") + state,
                           samples[NCMOUSEMOVE], 0));
    rows.push_back(MakeRow("pointer move over the caption (SendInput)", "pointer_move_vs_bare_empty_hook",
                           std::string("From SendInput until the window's own procedure has "
                                       "handled the WM_NCMOUSEMOVE: the Wine server's input "
                                       "queue, the hit test and WM_SETCURSOR sends, the "
                                       "message retrieval; Wine's input path dominates.") +
                               state,
                           samples[POINTER], 0));
    rows.push_back(MakeRow("one-pixel window move (SetWindowPos, repaints)",
                           "window_move_vs_bare_empty_hook",
                           std::string("SetWindowPos by one pixel, UpdateWindow and the queue "
                                       "drained: our button is painted again after "
                                       "WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED and any "
                                       "frame paint; Wine's window move, hooked sends and "
                                       "blits from device-dependent bitmaps dominate.") +
                               state,
                           samples[MOVE], 0));
    DestroyWindow(window);
}

// --- painting -------------------------------------------------------------------------

// The same window in turn undecorated and decorated, so both paint the same
// visible frame.
void PaintCost(int trials)
{
    HWND window = MakeWindow(L"Bench paint");
    Subclass(nullptr, window);
    SendMessageW(window, WM_NULL, CAPTION_REDRAW, 0);  // loads the bitmaps once
    UnSubclass(window, false);
    std::vector<Sample> samples;
    std::string fault;
    for (int t = 0; t < trials; ++t) {
        Sample s;
        s.baseline = TimePer(100, [&] { SendMessageW(window, WM_NCPAINT, 1, 0); });
        Subclass(nullptr, window);
        if (!Decorated(window))
            fault = "the window was not decorated";
        s.subject = TimePer(100, [&] { SendMessageW(window, WM_NCPAINT, 1, 0); });
        UnSubclass(window, false);
        samples.push_back(s);
    }
    rows.push_back(MakeRow("paint: WM_NCPAINT decorated vs undecorated", "paint_vs_undecorated",
                           "A whole-frame WM_NCPAINT: our regions, the default frame paint of "
                           "the rest, DrawButton (three blits and the label); baseline the "
                           "default frame paint of the whole frame. Wine's frame paint and its "
                           "blits from device-dependent bitmaps dominate (parts below).",
                           samples, 1.70));
    rows.back().fault = fault;
    DestroyWindow(window);
}

// Where a decorated paint's time goes, and what a pass-through's parts cost,
// in absolute terms.
std::vector<std::pair<std::string, double>> parts;

void Parts()
{
    HWND window = MakeWindow(L"Bench parts");
    Subclass(nullptr, window);
    SendMessageW(window, WM_NULL, CAPTION_REDRAW, 0);
    CaptionGeometry g;
    ComputeCaptionGeometry(window, &g);
    auto median = [](int count, auto body) {
        std::vector<double> v;
        for (int t = 0; t < 9; ++t)
            v.push_back(TimePer(count, body));
        return Summarise(v).median;
    };
    CRITICAL_SECTION lock;
    InitializeCriticalSection(&lock);
    HDC dc = GetWindowDC(window);
    parts = {
        {"pass-through: IsWindow", median(20000, [&] { IsWindow(window); })},
        {"pass-through: IsIconic", median(20000, [&] { IsIconic(window); })},
        {"pass-through: GetWindowLongW(GWL_STYLE)",
         median(20000, [&] { GetWindowLongW(window, GWL_STYLE); })},
        {"pass-through: critical section entered and left", median(20000, [&] {
             EnterCriticalSection(&lock);
             LeaveCriticalSection(&lock);
         })},
        {"pass-through: FindSubclassData, 1 record",
         median(20000, [&] { FindSubclassData(window); })},
        {"pass-through: CallWindowProcW to the own procedure",
         median(20000, [&] { CallWindowProcW(PlainProc, window, PROBE_MESSAGE, 0, 0); })},
        {"paint: WM_NCPAINT passed to the default procedure",
         median(200, [&] { CallWindowProcW(PlainProc, window, WM_NCPAINT, 1, 0); })},
        {"paint: DrawButton", median(200, [&] { DrawButton(window, g); })},
        {"paint:   GetUILanguageCode", median(200, [] { GetUILanguageCode(); })},
        {"paint:   label font created, selected, deleted", median(200, [&] {
             HFONT f = CreateLabelFont();
             HGDIOBJ old = SelectObject(dc, f);
             SelectObject(dc, old);
             DeleteObject(f);
         })},
        {"paint:   GetWindowDC and CreateCompatibleDC, released", median(200, [&] {
             HDC w = GetWindowDC(window);
             HDC m = CreateCompatibleDC(w);
             DeleteDC(m);
             ReleaseDC(window, w);
         })},
        {"paint: ComputeCaptionGeometry", median(200, [&] { ComputeCaptionGeometry(window, &g); })},
        {"paint:   GetSystemMetrics(SM_CYCAPTION), a server round trip",
         median(200, [] { GetSystemMetrics(SM_CYCAPTION); })},
    };
    ReleaseDC(window, dc);
    DeleteCriticalSection(&lock);
    UnSubclass(window, false);
    DestroyWindow(window);
}

// --- notification: a sink in a second process ---------------------------------------------

const wchar_t* kSinkClass = L"VorlintBenchSink";
enum { SINK_COUNT = WM_APP + 1 };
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

LRESULT SinkCount(HWND sink)
{
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutW(sink, SINK_COUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &n))
        return -1;
    return (LRESULT)n;
}

void Notification(int trials)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(path) + L"\" --sink";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    std::string fault;
    HWND sink = nullptr;
    if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        for (int i = 0; i < 500 && !sink; ++i) {
            Sleep(10);
            sink = FindWindowW(kSinkClass, nullptr);
        }
    }
    if (!sink)
        fault = "no sink process";
    FreeRecordPool();
    HWND window = MakeWindow(L"Bench notification");
    Subclass(nullptr, window);
    if (subclassData* record = FindSubclassData(window))
        record->state = 1;  // a label click sends NOTIFY_STOP_SHARING, nothing else
    sharedSettings.mainWindow = sink;
    CaptionGeometry g;
    ComputeCaptionGeometry(window, &g);
    RECT b = GetButtonRect(g, CurrentButtonLayout());
    const LPARAM point = MAKELPARAM(g.WindowOrigin.x + b.left + 10, g.WindowOrigin.y + b.top + 5);
    COPYDATASTRUCT data = {};
    data.dwData = NOTIFY_STOP_SHARING;
    auto bareCopy = [&] {
        DWORD_PTR ignored;
        SendMessageTimeoutW(sink, WM_COPYDATA, 0, (LPARAM)&data, SMTO_ABORTIFHUNG,
                            NOTIFY_TIMEOUT_MS, &ignored);
    };
    std::vector<Sample> vsBarePlusGeometry, vsBare;
    const int count = 300;
    LRESULT expected = SinkCount(sink);
    for (int t = 0; t < trials && fault.empty(); ++t) {
        double plus = TimePer(count, [&] {
            CaptionGeometry read;
            ComputeCaptionGeometry(window, &read);
            bareCopy();
        });
        double bare = TimePer(count, bareCopy);
        double click =
            TimePer(count, [&] { SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, point); });
        expected += 3 * count;
        if (SinkCount(sink) != expected)
            fault = "the sink did not get every WM_COPYDATA";
        vsBarePlusGeometry.push_back(Sample{click, plus});
        vsBare.push_back(Sample{click, bare});
    }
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
    sharedSettings.mainWindow = nullptr;
    UnSubclass(window, false);
    DestroyWindow(window);
    FreeRecordPool();
    if (pi.hProcess) {
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
}

// --- the table ----------------------------------------------------------------------

void PrintWrapped(const std::string& text, const char* indent, size_t width)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.size(), at + width);
        if (end < text.size()) {
            size_t space = text.rfind(' ', end);
            if (space != std::string::npos && space > at)
                end = space;
        }
        printf("%s%s\n", indent, text.substr(at, end - at).c_str());
        at = end;
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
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
// through the bridge, the 32-bit one in this process.
void BridgeCost(int trials)
{
    HWND notepads[2] = {};
    for (int i = 0; i < 100 && !(notepads[0] && notepads[1]); ++i) {
        EnumWindows(CollectNotepads, (LPARAM)notepads);
        Sleep(100);
    }
    // The built library, with the bridge's folder beside it.
    wchar_t library[MAX_PATH];
    GetModuleFileNameW(nullptr, library, MAX_PATH);
    lstrcpyW(wcsrchr(library, L'\\') + 1, L"..\\" VORLINT_LIBRARY_FILE);
    const char* hookName = "bridge: hook command, 64-bit window vs 32-bit in-process";
    const char* stateName = "bridge: share state, both widths vs 32-bit in-process";
    HWND narrow = notepads[0], wide = notepads[1];
    if (!narrow || !wide || !VorlintStart(library, nullptr)) {
        Row missing = MakeRow(hookName, "bridge_hook_command_vs_in_process", "", {}, 0);
        missing.fault = "not both of Wine's notepads, or no library";
        rows.push_back(missing);
        return;
    }
    VorlintSetHookWindow(wide, 0, 0, 1);  // starts the bridge outside the timing
    VorlintSetHookWindow(narrow, 0, 0, 1);
    std::vector<Sample> hook, state;
    for (int t = 0; t < trials; ++t) {
        const double b = TimePer(20, [&] { VorlintSetHookWindow(narrow, 0, 0, 1); });
        const double s = TimePer(20, [&] { VorlintSetHookWindow(wide, 0, 0, 1); });
        hook.push_back(Sample{s, b});
        const double sb = TimePer(50, [&] { TalmorSetGlobalScreenShareState(1); });
        const double ss = TimePer(50, [&] { VorlintSetGlobalScreenShareState(1); });
        state.push_back(Sample{ss, sb});
    }
    Row row = MakeRow(hookName, "bridge_hook_command_vs_in_process",
                      "both pay the sends to another process and the target's repaints; the "
                      "subject adds the bridge's pipe round trip and its process",
                      hook, 0);
    if (!VorlintBridgeProcessId())
        row.fault = "no bridge ran";
    rows.push_back(row);
    rows.push_back(MakeRow(stateName, "bridge_share_state_vs_in_process",
                           "a setting is one store in-process; through the bridge it is a "
                           "pipe round trip (connect, request, reply, close) as well",
                           state, 0));
    VorlintUnHookWindow(wide);
    VorlintUnHookWindow(narrow);
    VorlintStop();
}

int PrintTable()
{
    printf("Figures of this platform (Wine in a headless X server), not of Windows. Ratios are "
           "medians of per-trial ratios, p10-p90 their spread.\n\n");
    printf("%-64s %11s %11s %7s %15s %5s %s\n", "benchmark", "subject ns", "baseline ns",
           "ratio", "ratio p10-p90", "goal", "verdict");
    std::string pairs;
    int faults = 0;
    for (const Row& r : rows) {
        char goal[16] = "-";
        std::string verdict;
        if (r.goal > 0) {
            snprintf(goal, sizeof(goal), "%.2f", r.goal);
            verdict = r.ratio.median <= r.goal ? "met" : "MISSED";
        }
        if (!r.fault.empty()) {
            verdict = "FAULT: " + r.fault;
            ++faults;
        }
        printf("%-64s %11.0f %11.0f %7.3f %7.3f-%-7.3f %5s %s\n", r.name.c_str(),
               r.subject.median, r.baseline.median, r.ratio.median, r.ratio.low, r.ratio.high,
               goal, verdict.c_str());
        PrintWrapped(r.includes, "      ", 96);
        char pair[128];
        snprintf(pair, sizeof(pair), "%s%s=%.3f", pairs.empty() ? "" : " ", r.key.c_str(),
                 r.ratio.median);
        pairs += pair;
    }
    printf("\nparts, absolute (median of 9 runs)\n");
    for (const auto& part : parts)
        printf("  %-60s %11.0f ns\n", part.first.c_str(), part.second);
    printf("%s\n", pairs.c_str());
    return faults ? 1 : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wstring(argv[1]) == L"--sink")
        return RunSink();
    const bool bridge = argc > 1 && std::wstring(argv[1]) == L"--bridge";
    const int trialArgument = bridge ? 2 : 1;
    const int trials = argc > trialArgument ? std::max(1, _wtoi(argv[trialArgument])) : 15;
    AttachStep(GetModuleHandleW(nullptr), GetProcessHeap);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    RegisterWindowClass();
    if (bridge) {
        BridgeCost(trials);
        return PrintTable();
    }

    Libraries libraries;
    const bool loaded = LoadLibraries(&libraries);
    RegistryPosition(trials);
    SubclassFloor(trials);
    if (loaded) {
        DecoratedThread(libraries, trials);
        UserMessages(libraries, trials);
    } else {
        Row missing = MakeRow("decorated thread", "decorated_thread_vs_bare_empty_hook", "", {}, 0);
        missing.fault = "vorlinthook.dll or bench_empty_hook.dll did not load";
        rows.push_back(missing);
    }
    PaintCost(trials);
    Parts();
    Notification(trials);
    return PrintTable();
}
