// The bench's own window class and probe, and the floor of subclassing that
// every subject's baseline stands on.
#include "bench.h"

#include "vorlinthook.h"

namespace bench {

std::vector<Row> rows;
std::vector<std::pair<std::string, double>> parts;
LONG probeArrivals = 0;
LONG ncMouseMoves = 0;

namespace {

const wchar_t* kWindowClass = L"VorlintBench";
// BareSubclassProc has no per-window data and reads this one global, so a second window subclassed
// at the same time would get the first one's old procedure.
WNDPROC bareOriginal = nullptr;  // one bare subclass at a time

LRESULT CALLBACK BareSubclassProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return CallWindowProcW(bareOriginal, w, m, wp, lp);
}

}  // namespace

void AddMissingRow(const std::string& name, const std::string& key, const std::string& fault)
{
    // No samples go in, so Summarise gives zeros for every figure; the fault text is what tells
    // this row from a measured one.
    Row missing = MakeRow(name, key, "", {}, 0);
    missing.fault = fault;
    rows.push_back(missing);
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case PROBE_MESSAGE: ++probeArrivals; return 0;
    case WM_NCLBUTTONDOWN: return 0;  // no move loop
    // Counted, then passed to the default procedure, so the timed move still pays for the system's
    // own handling.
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

HWND MakeWindow(const wchar_t* title, DWORD style, int x, int y)
{
    HWND w = CreateWindowExW(0, kWindowClass, title, style, x, y, 600, 300, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    // Drains what creation and showing queued, so that it does not fall into a subject's first
    // timing.
    Pump();
    return w;
}

void InstallBare(HWND w)
{
    // A second install on the same window before RemoveBare would store BareSubclassProc as its
    // own old procedure, and the next message would recurse without end.
    bareOriginal = (WNDPROC)SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)BareSubclassProc);
}

void RemoveBare(HWND w)
{
    SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)bareOriginal);
}

double TimeProbes(HWND w, int count, std::string* fault)
{
    // The counter is never reset, so the check is on the difference.
    const LONG before = probeArrivals;
    double t = TimePer(count, [&] { SendMessageW(w, PROBE_MESSAGE, 0, 0); });
    if (probeArrivals - before != count)
        *fault = "the probe did not reach the window's own procedure every time";
    return t;
}

bool Decorated(HWND window)
{
    // A plain window hands WM_NULL to DefWindowProcW, which returns 0, so an answer of 1 must come
    // from a decorating procedure.
    return SendMessageW(window, WM_NULL, CAPTION_QUERY, 0) == 1;
}

}  // namespace bench
