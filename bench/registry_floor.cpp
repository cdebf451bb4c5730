// Pass-through against the floor of subclassing, with 1 to 10,000 records
// ahead of the window in the registry's walk; and the floor itself against no
// subclass and against comctl32's subclass helper.
#include "bench.h"

#include <commctrl.h>

#include <algorithm>

#include "subclass/registry.h"
#include "subclass/subclass.h"

namespace bench {
namespace {

const char* kPassThroughIncludes =
    "SendMessageW of a probe on the window's own thread, no hook: WindowProc's entry checks, "
    "the registry lookup and CallWindowProcW to the window's own procedure; baseline the same "
    "send through a SetWindowLongW subclass that only calls CallWindowProcW. Wine's "
    "SendMessageW and CallWindowProcW, about 0.5 us, are in both.";

LRESULT CALLBACK HelperSubclassProc(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    return DefSubclassProc(w, m, wp, lp);
}

bool HandleBelow(HWND a, HWND b)
{
    return (UINT_PTR)a < (UINT_PTR)b;
}

// Windows for up to most records, each with a larger handle than the window's,
// sorted, the window first; those with smaller handles go to *smaller. Small
// popups: a captioned window takes four of Wine's 32,000 user handles.
std::vector<HWND> MakeRecordWindows(HWND window, int most, std::vector<HWND>* smaller)
{
    std::vector<HWND> made;
    for (int i = 0; i < 2 * most && (int)made.size() < most - 1; ++i) {
        HWND w = CreateWindowExW(0, L"STATIC", L"r", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 nullptr, nullptr);
        if (w == nullptr)
            break;
        (HandleBelow(window, w) ? made : *smaller).push_back(w);
    }
    std::sort(made.begin(), made.end(), HandleBelow);
    made.insert(made.begin(), window);
    return made;
}

// The window's probes against the floor with size records in the registry,
// all the others ahead of it. Returns how far along the walk it stood.
int TimeAtRegistrySize(const std::vector<HWND>& made, int size, int trials,
                       std::vector<Sample>* samples, std::string* fault)
{
    HWND window = made[0];
    FreeRecordPool();
    for (int i = 1; i < size; ++i)
        FindOrAddSubclassData(made[i]);
    Subclass(nullptr, window);
    UnSubclass(window, false);  // the record stays
    int position = 1;
    for (int i = 1; i < size; ++i)
        position += HandleBelow(window, made[i]);
    const int count = size <= 100 ? 20000 : size == 1000 ? 10000 : 2000;
    for (int t = 0; t < trials && fault->empty(); ++t) {
        Sample s;
        InstallBare(window);
        s.baseline = TimeProbes(window, count, fault);
        RemoveBare(window);
        Subclass(nullptr, window);
        if (FindSubclassData(window) == nullptr)
            *fault = "the window has no record";
        s.subject = TimeProbes(window, count, fault);
        UnSubclass(window, false);
        samples->push_back(s);
    }
    return position;
}

void AddRegistryRow(int size, int position, const std::vector<Sample>& samples,
                    const std::string& fault)
{
    const std::string n = std::to_string(size);
    const double goal = size == 1 || size == 100 || size == 10000 ? 1.05 : 0;
    // position/n: how far along the walk the window's record stood.
    Row row = MakeRow("pass-through, " + n + (size == 1 ? " record" : " records") + ", at " +
                          std::to_string(position) + "/" + n + " of the walk, vs bare",
                      "passthrough_" + n + "_vs_bare", kPassThroughIncludes, samples, goal);
    row.fault = fault;
    rows.push_back(row);
}

}  // namespace

// Registry position: the lookup walks the list from its largest handle down,
// so the window with the smallest handle stands at the far end. Handles are
// sorted, never assumed from the creation order: Wine hands recycled slots out
// with a higher generation in the high word.
void RegistryPosition(int trials)
{
    const int sizes[] = {1, 10, 100, 1000, 10000};
    std::vector<HWND> smaller;
    std::vector<HWND> made = MakeRecordWindows(MakeWindow(L"Bench registry"), 10000, &smaller);
    for (int size : sizes) {
        std::string fault;
        std::vector<Sample> samples;
        int position = 0;
        if ((int)made.size() < size)
            fault = "only " + std::to_string(made.size()) + " windows could be made";
        else
            position = TimeAtRegistrySize(made, size, trials, &samples, &fault);
        AddRegistryRow(size, position, samples, fault);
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

}  // namespace bench
