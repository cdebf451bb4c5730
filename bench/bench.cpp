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
//   bridge         a host's command to a window of the other width through the
//                  bridge vs the same command to one of this width in-process
//                  (bench.exe --bridge, in a 64-bit prefix with Wine's 64-bit and
//                  32-bit notepads open; the 64-bit bench measures the 32-bit bridge)
//   overlay        where the system composes the frame: a one-pixel move of a
//                  window with the button's overlay vs the move undecorated and vs
//                  its floor (a plain popup moved by a bare subclass), and
//                  the overlay's paint vs the frame paint (bench_composed.exe
//                  --overlay, a copy that Wine runs as Windows 10)
// One file a subject: registry_floor.cpp, decorated_thread.cpp (thread and
// user), paint.cpp, notification.cpp, bridge.cpp, overlay.cpp, and report.cpp
// for the table; bench_window.cpp holds the window, the probe and the floor
// they share.
// Run under Wine: bench.exe [trials]. Prints the table, then one line of
// name=value pairs. Exits 1 when a measurement did not do what it claims.
#include <windows.h>

#include <algorithm>
#include <string>

#include "bench.h"
#include "core/lifecycle.h"

using namespace bench;

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wstring(argv[1]) == L"--sink")
        return RunSink();
    const bool bridge = argc > 1 && std::wstring(argv[1]) == L"--bridge";
    const bool overlay = argc > 1 && std::wstring(argv[1]) == L"--overlay";
    const int trialArgument = bridge || overlay ? 2 : 1;
    const int trials = argc > trialArgument ? std::max(1, _wtoi(argv[trialArgument])) : 15;
    AttachStep(GetModuleHandleW(nullptr), GetProcessHeap);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    RegisterWindowClass();
    if (bridge) {
        BridgeCost(trials);
        return PrintTable();
    }
    if (overlay) {
        OverlayCost(trials);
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
        AddMissingRow("decorated thread", "decorated_thread_vs_bare_empty_hook",
                      "the library or bench_empty_hook.dll did not load");
    }
    PaintCost(trials);
    Parts();
    Notification(trials);
    return PrintTable();
}
