// A thread decorated by the built library, as a host decorates it (our
// procedure and the caption hook), against the floor with an empty hook from a
// DLL of the bench's own; and the messages a user generates over the caption
// on such threads.
#include "bench.h"

#include "vorlinthook.h"

namespace bench {
namespace {

std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    // Keeps the trailing backslash, so callers append a relative name directly:
    // C:\t\bench\bench.exe gives C:\t\bench\.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// One trial's four figures, ns per probe.
struct ThreadTrial {
    // In order: the bare subclass with no hook, with the empty hook, with the library's caption
    // hook, and last the window decorated by the library with the bare subclass gone.
    double bare, bareEmpty, bareCaption, decorated;
};

// Takes the four figures one after another on the same window, so that they share the machine's
// load of the moment. Each state is undone before the next is set up: two hooks at once, or the
// bare subclass left under the decoration, would add their costs to a figure that is meant to show
// one of them.
ThreadTrial TimeThreadTrial(const Libraries& l, HWND window, int count, std::string* fault)
{
    ThreadTrial trial;
    InstallBare(window);
    trial.bare = TimeProbes(window, count, fault);
    HHOOK empty = HookThread(l.emptyHook, l.emptyHookLibrary);
    trial.bareEmpty = TimeProbes(window, count, fault);
    UnhookWindowsHookEx(empty);
    HHOOK caption = HookThread((HOOKPROC)l.exports.captionHookProc, l.library);
    // The library gets the handle before the probes are timed, and null after the unhook, so that
    // it does not keep a handle that is no longer valid.
    l.exports.setHookHandle(caption);
    trial.bareCaption = TimeProbes(window, count, fault);
    UnhookWindowsHookEx(caption);
    l.exports.setHookHandle(nullptr);
    // Must come before Decorate: RemoveBare writes the old procedure back without looking at what
    // is installed, so run later it would cut off the library's procedure.
    RemoveBare(window);
    // The hook handles are tested here, after their timings. If either is null, Decorate is not
    // called, and the fault marks the whole trial.
    if (!empty || !caption || !Decorate(l, window))
        *fault = "the window could not be decorated";
    trial.decorated = TimeProbes(window, count, fault);
    if (!Release(l, window))
        *fault = "the window could not be released";
    return trial;
}

void AddThreadRows(const std::vector<Sample>& vsEmpty, const std::vector<Sample>& vsBare,
                   const std::vector<Sample>& emptyVsNone,
                   const std::vector<Sample>& captionVsEmpty, const std::string& fault)
{
    rows.push_back(MakeRow(
        "decorated thread vs bare + empty hook", "decorated_thread_vs_bare_empty_hook",
        "A probe sent to a window that the built DLL decorated as a host does (WindowProc and "
        "the caption hook on the thread), against the bare subclass with an empty "
        "WH_CALLWNDPROCRET hook from a DLL of the bench's. The hooked send under Wine (server "
        "requests per send, tens of us) dominates both.",
        vsEmpty, 0));
    // Noted on the first row alone; one row with a fault is enough for PrintTable to return 1.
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
    // The one row here with a goal, 1.05; the others pass 0, which means none. Both sides stand on
    // the same bare subclass and differ in the hook procedure alone.
    rows.push_back(MakeRow("caption hook vs empty hook, both from a DLL",
                           "caption_hook_vs_empty_hook",
                           "The library's caption hook (a probe is no command, so it only hands "
                           "on) against the empty hook, both on the bare subclass.",
                           captionVsEmpty, 1.05));
}

}  // namespace

bool LoadLibraries(Libraries* l)
{
    // The bench lives in <tree>/bench, the library in <tree>.
    l->library = LoadLibraryW((ModuleFolder() + L"..\\" VORLINT_LIBRARY_FILE).c_str());
    l->emptyHookLibrary = LoadLibraryW((ModuleFolder() + L"bench_empty_hook.dll").c_str());
    if (!l->library || !l->emptyHookLibrary)
        return false;
    l->exports = LoadExports(l->library);
    l->emptyHook = (HOOKPROC)GetProcAddress(l->emptyHookLibrary, "BenchEmptyHook");
    // Checked once here, so that the subjects can call the exports and install the hook without
    // testing for null. On false, wmain adds a missing row and skips both thread subjects.
    return l->exports.Complete() && l->emptyHook;
}

// Success is judged by asking the window afterwards, not by what the export returns; Release below
// does the same with the answer reversed.
bool Decorate(const Libraries& l, HWND window)
{
    l.exports.setHookWindow(window, 0, 0, 0);
    return Decorated(window);
}

bool Release(const Libraries& l, HWND window)
{
    l.exports.unHookWindow(window);
    return !Decorated(window);
}

HHOOK HookThread(HOOKPROC proc, HMODULE module)
{
    // Bound to the calling thread, which also makes the bench's windows and sends the probes, so
    // other threads do not pay for it. This kind of hook runs after the window procedure has
    // returned, and for sent messages, not posted ones.
    return SetWindowsHookExW(WH_CALLWNDPROCRET, proc, module, GetCurrentThreadId());
}

void DecoratedThread(const Libraries& l, int trials)
{
    HWND window = MakeWindow(L"Bench thread");
    std::vector<Sample> vsEmpty, vsBare, emptyVsNone, captionVsEmpty;
    std::string fault;
    // A fault ends the trials. The failing trial's samples are still added, but the row that
    // carries the fault shows they are not to be relied on.
    for (int t = 0; t < trials && fault.empty(); ++t) {
        const ThreadTrial trial = TimeThreadTrial(l, window, 2000, &fault);
        // The four figures make four ratios. With bare 200 ns, bareEmpty 20,000, bareCaption
        // 20,400 and decorated 21,000, they are 1.05 against the empty hook, 105 against bare, 100
        // for the empty hook itself and 1.02 for the caption hook.
        vsEmpty.push_back(Sample{trial.decorated, trial.bareEmpty});
        vsBare.push_back(Sample{trial.decorated, trial.bare});
        emptyVsNone.push_back(Sample{trial.bareEmpty, trial.bare});
        captionVsEmpty.push_back(Sample{trial.bareCaption, trial.bareEmpty});
    }
    AddThreadRows(vsEmpty, vsBare, emptyVsNone, captionVsEmpty, fault);
    DestroyWindow(window);
}

// --- messages a user generates over the caption -------------------------------------

namespace {

// Indexes the arrays of figures and samples; KINDS stays last, as it is their size.
enum UserKind { HITTEST, SETCURSOR, NCMOUSEMOVE, POINTER, MOVE, KINDS };

void SendPointerMove(POINT p)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 across the primary screen, whatever its size.
    // Adding half the width before the division makes up for the truncation, which could otherwise
    // land a pixel short. On a screen 1024 wide, x = 420 gives 27525212 / 1023 = 26906, which maps
    // back to pixel 420.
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
        // Alternates between at.x and at.x + 3, so that each move changes the pointer's position;
        // a move to where it already is might cause no message.
        POINT p = {at.x + (i & 1) * 3, at.y};
        const LONG before = ncMouseMoves;
        const double start = Now();
        SendPointerMove(p);
        // PlainProc raises the counter while Pump dispatches, so the loop ends once the message
        // has been handled, or after 1e9 ns.
        while (ncMouseMoves == before && Now() - start < 1e9) {
            Pump();
            // Looks again before waiting: without this, a move handled by the Pump just above
            // could still pay up to a millisecond of waiting. The 1 ms timeout also keeps the
            // one-second limit working when no input comes.
            if (ncMouseMoves == before)
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
        if (ncMouseMoves != before) {
            total += Now() - start;
            ++arrived;
        }
    }
    // For 50 moves the slack is 5, so 44 arrivals are a fault and 45 are not. Below 10 moves the
    // slack is 0 and a single lost move is a fault.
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
        // Goes to left + 1 first and then back to left, so every call is a real move, the first
        // included.
        SetWindowPos(window, nullptr, r.left + ((i + 1) & 1), r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Paints at once what the move invalidated, and Pump takes the rest of the queue, so the
        // repaints are charged to the move that caused them.
        UpdateWindow(window);
        Pump();
    }
    const double t = (Now() - start) / count;
    // Outside the timing. An odd count would leave the window one pixel to the right, and the
    // point over the caption is computed once for all trials.
    SetWindowPos(window, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return t;
}

// Over the caption, left of where the button sits; the pointer brought there
// once, until the window sees it.
POINT PointOverCaption(HWND window, std::string* fault)
{
    RECT r;
    GetWindowRect(window, &r);
    const POINT at = {r.left + 120,
                      r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    // Asked before the window is subclassed or decorated, so the default procedure answers. A
    // fault here keeps the caller from running any trial.
    if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)) != HTCAPTION)
        *fault = "the point is not over the caption";
    // Starts 40 pixels below the point, so that the first move onto the caption is a real change
    // of position.
    SetCursorPos(at.x, at.y + 40);
    // This fault is dropped on purpose: with 4 moves a single loss would set it, and these moves
    // serve to bring the pointer there, not to measure.
    std::string warmUp;
    PointerMoves(at, 4, &warmUp);
    return at;
}

// Fills one figure per UserKind. It is called in the same way for the baseline and for the
// decorated window, so both do the same work in the same order.
void TimeUserKinds(HWND window, POINT at, double* out, std::string* fault)
{
    const LPARAM point = MAKELPARAM(at.x, at.y);
    out[HITTEST] = TimePer(1000, [&] { SendMessageW(window, WM_NCHITTEST, 0, point); });
    out[SETCURSOR] = TimePer(1000, [&] {
        SendMessageW(window, WM_SETCURSOR, (WPARAM)window, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
    });
    // These sends raise ncMouseMoves too. That does not disturb PointerMoves below, which reads
    // the counter afresh before each move.
    out[NCMOUSEMOVE] =
        TimePer(1000, [&] { SendMessageW(window, WM_NCMOUSEMOVE, HTCAPTION, point); });
    // Far fewer rounds than the sends: each waits for real input to come through the system, and a
    // lost one costs a whole second.
    out[POINTER] = PointerMoves(at, 50, fault);
    out[MOVE] = WindowMoves(window, 50);
}

// Takes an array of KINDS vectors, one per kind; the fault goes on the first row and stands for
// all five.
void AddUserRows(const std::vector<Sample>* samples, const std::string& fault)
{
    const std::string state =
        " Decorated thread (the built DLL's WindowProc and caption hook) against the bare "
        "subclass with the empty DLL hook.";
    rows.push_back(MakeRow("WM_NCHITTEST over the caption, sent", "nchittest_vs_bare_empty_hook",
                           "Passed on by us; the default procedure's hit test and Wine's hooked "
                           "send dominate." + state,
                           samples[HITTEST], 0));
    rows.back().fault = fault;
    rows.push_back(MakeRow("WM_SETCURSOR over the caption, sent", "setcursor_vs_bare_empty_hook",
                           "Passed on by us; the default procedure sets the arrow cursor, and "
                           "Wine's hooked send dominates." + state,
                           samples[SETCURSOR], 0));
    rows.push_back(MakeRow("WM_NCMOUSEMOVE over the caption, sent",
                           "ncmousemove_vs_bare_empty_hook",
                           "Passed on by us; Wine's hooked send dominates." + state,
                           samples[NCMOUSEMOVE], 0));
    rows.push_back(MakeRow("pointer move over the caption (SendInput)",
                           "pointer_move_vs_bare_empty_hook",
                           "From SendInput until the window's own procedure has handled the "
                           "WM_NCMOUSEMOVE: the Wine server's input queue, the hit test and "
                           "WM_SETCURSOR sends, the message retrieval; Wine's input path "
                           "dominates." + state,
                           samples[POINTER], 0));
    rows.push_back(MakeRow("one-pixel window move (SetWindowPos, repaints)",
                           "window_move_vs_bare_empty_hook",
                           "SetWindowPos by one pixel, UpdateWindow and the queue drained: our "
                           "button is painted again after WM_WINDOWPOSCHANGING and "
                           "WM_WINDOWPOSCHANGED and any frame paint, each the composed face's "
                           "one blit; Wine's window move and hooked sends dominate." + state,
                           samples[MOVE], 0));
}

}  // namespace

void UserMessages(const Libraries& l, int trials)
{
    HWND window = MakeWindow(L"Bench user", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200);
    // Brought to the front so that no other window covers the point, since real pointer input goes
    // to whatever window lies under it.
    SetForegroundWindow(window);
    Pump();
    std::string fault;
    const POINT at = PointOverCaption(window, &fault);
    std::vector<Sample> samples[KINDS];
    for (int t = 0; t < trials && fault.empty(); ++t) {
        double bare[KINDS], ours[KINDS];
        InstallBare(window);
        HHOOK empty = HookThread(l.emptyHook, l.emptyHookLibrary);
        TimeUserKinds(window, at, bare, &fault);
        UnhookWindowsHookEx(empty);
        // The empty hook and the bare subclass must both be gone before Decorate, or the decorated
        // figures would include them.
        RemoveBare(window);
        if (!Decorate(l, window))
            fault = "the window could not be decorated";
        TimeUserKinds(window, at, ours, &fault);
        if (!Release(l, window))
            fault = "the window could not be released";
        // Pairs each kind's two figures from this trial, so a ratio never mixes different trials.
        for (int k = 0; k < KINDS; ++k)
            samples[k].push_back(Sample{ours[k], bare[k]});
    }
    AddUserRows(samples, fault);
    DestroyWindow(window);
}

}  // namespace bench
