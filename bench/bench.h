// What the bench's subjects share: the table's rows and parts, the bench's
// own window and its probe, the floor of subclassing, and each subject's entry.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "library_exports.h"
#include "measure.h"

namespace bench {

// The table, filled by the subjects in turn and printed by PrintTable.
extern std::vector<Row> rows;
// Where a decorated paint's time goes, and what a pass-through's parts cost,
// in absolute terms.
extern std::vector<std::pair<std::string, double>> parts;

// A row whose measurement could not be made: it names the fault.
void AddMissingRow(const std::string& name, const std::string& key, const std::string& fault);

// --- the bench's window (bench_window.cpp) ---
// Outside every routing table: the library passes it on unchanged. (WM_NULL
// would not do: it is the caption control message, answered by our procedure.)
const UINT PROBE_MESSAGE = WM_APP + 1;
// What reached the windows' own procedure.
extern LONG probeArrivals;
extern LONG ncMouseMoves;

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void Pump();
void RegisterWindowClass();
HWND MakeWindow(const wchar_t* title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                int x = 100, int y = 100);
// The floor: a SetWindowLongW subclass that only calls CallWindowProcW on the
// old procedure, one window at a time.
void InstallBare(HWND w);
void RemoveBare(HWND w);
// ns per probe; notes a fault unless every probe reached the window's own procedure.
double TimeProbes(HWND w, int count, std::string* fault);
// Whether the window answers the caption query as a decorated one.
bool Decorated(HWND window);

// --- the subjects ---
void RegistryPosition(int trials);  // registry_floor.cpp
void SubclassFloor(int trials);

// The built library and the empty hook's DLL (decorated_thread.cpp).
struct Libraries {
    HMODULE library = nullptr;
    HMODULE emptyHookLibrary = nullptr;
    LibraryExports exports;
    HOOKPROC emptyHook = nullptr;
};
bool LoadLibraries(Libraries* l);
void DecoratedThread(const Libraries& l, int trials);
void UserMessages(const Libraries& l, int trials);
// The host's command, as a host gives it, and its release.
bool Decorate(const Libraries& l, HWND window);
bool Release(const Libraries& l, HWND window);
HHOOK HookThread(HOOKPROC proc, HMODULE module);

void PaintCost(int trials);  // paint.cpp
void Parts();

int RunSink();  // notification.cpp: the --sink process
void Notification(int trials);

void BridgeCost(int trials);  // bridge.cpp

void OverlayCost(int trials);  // overlay.cpp: bench_composed.exe --overlay

int PrintTable();  // report.cpp: 1 when a row names a fault

}  // namespace bench
