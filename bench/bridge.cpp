// The bridge: a host's command to a window of the other width through the
// bridge against the same command to a window of this width in-process
// (bench.exe --bridge, in a 64-bit prefix with Wine's 64-bit and 32-bit
// notepads open). The 32-bit bench measures the 64-bit bridge, the 64-bit
// bench the 32-bit one.
#include "bench.h"

#include "vorlinthook.h"
#include "vorlinthosting.h"

namespace bench {
namespace {

enum { OWN_WIDTH = 8 * sizeof(void*) };

BOOL CALLBACK CollectNotepads(HWND window, LPARAM lParam)
{
    HWND* byWidth = (HWND*)lParam;  // [0] this width's, [1] the other width's
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    const int width = VorlintWindowWidth(window);
    if (wcscmp(name, L"Notepad") == 0 && IsWindowVisible(window) && width)
        byWidth[width == OWN_WIDTH ? 0 : 1] = window;
    return TRUE;
}

#ifdef _WIN64
const char* kHookName = "bridge: hook command, 32-bit window vs 64-bit in-process";
const char* kHookKey = "bridge32_hook_command_vs_in_process";
const char* kStateName = "bridge: share state, both widths vs 64-bit in-process";
const char* kStateKey = "bridge32_share_state_vs_in_process";
#else
const char* kHookName = "bridge: hook command, 64-bit window vs 32-bit in-process";
const char* kHookKey = "bridge64_hook_command_vs_in_process";
const char* kStateName = "bridge: share state, both widths vs 32-bit in-process";
const char* kStateKey = "bridge64_share_state_vs_in_process";
#endif

void AddBridgeRows(const std::vector<Sample>& hook, const std::vector<Sample>& state)
{
    Row row = MakeRow(kHookName, kHookKey,
                      "both pay the sends to another process and the target's repaints; the "
                      "subject adds the bridge's pipe round trip and its process",
                      hook, 0);
    if (!VorlintBridgeProcessId())
        row.fault = "no bridge ran";
    rows.push_back(row);
    rows.push_back(MakeRow(kStateName, kStateKey,
                           "a setting is one store in-process; through the bridge it is a "
                           "pipe round trip (connect, request, reply, close) as well",
                           state, 0));
}

}  // namespace

// The same host commands to Wine's notepad of each width: the other width's
// through the bridge, this width's in this process.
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
    HWND here = notepads[0], there = notepads[1];
    if (!here || !there || !VorlintStart(library, nullptr)) {
        AddMissingRow(kHookName, kHookKey,
                      "not both of Wine's notepads, or no library");
        return;
    }
    VorlintSetHookWindow(there, 0, 0, 1);  // starts the bridge outside the timing
    VorlintSetHookWindow(here, 0, 0, 1);
    std::vector<Sample> hook, state;
    for (int t = 0; t < trials; ++t) {
        const double b = TimePer(20, [&] { VorlintSetHookWindow(here, 0, 0, 1); });
        const double s = TimePer(20, [&] { VorlintSetHookWindow(there, 0, 0, 1); });
        hook.push_back(Sample{s, b});
        const double sb = TimePer(50, [&] { TalmorSetGlobalScreenShareState(1); });
        const double ss = TimePer(50, [&] { VorlintSetGlobalScreenShareState(1); });
        state.push_back(Sample{ss, sb});
    }
    AddBridgeRows(hook, state);
    VorlintUnHookWindow(there);
    VorlintUnHookWindow(here);
    VorlintStop();
}

}  // namespace bench
