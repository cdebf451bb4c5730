// The host's liveness, judged from what the system says about its main window.
#include "subclass/host_watch.h"

#include "core/process_state.h"
#include "core/settings_checks.h"

HostVerdict JudgeHost(const HostFacts& facts)
{
    if (facts.inBlock && !(facts.seen && facts.inBlockIsSeen))
        return HOST_NEW;
    if (!facts.seen)
        return HOST_NEVER_SET;
    // The block cleared while the host's window stands is notifications
    // switched off, not a host that ended.
    return facts.seenStands ? HOST_PRESENT : HOST_GONE;
}

static LONG64 Pack(HWND window, DWORD process)
{
    return (LONG64)(((ULONG64)process << 32) | (ULONG64)(ULONG)(ULONG_PTR)window);
}

HostVerdict LookAtHost()
{
    const LONG64 seen = InterlockedCompareExchange64(&processState.host.seen, 0, 0);
    const HWND inBlock = MainWindow();
    const ULONG seenWindow = (ULONG)seen;
    DWORD seenProcess = 0;
    // A destroyed window has no process: 0.
    const DWORD standing =
        seen != 0 ? GetWindowThreadProcessId((HWND)(ULONG_PTR)seenWindow, &seenProcess) : 0;
    const HostFacts facts = {
        seen != 0,
        inBlock != nullptr,
        inBlock != nullptr && (ULONG)(ULONG_PTR)inBlock == seenWindow,
        standing != 0 && seenProcess == (DWORD)((ULONG64)seen >> 32),
    };
    const HostVerdict verdict = JudgeHost(facts);
    if (verdict == HOST_NEW) {
        DWORD process = 0;
        if (GetWindowThreadProcessId(inBlock, &process) != 0)
            InterlockedExchange64(&processState.host.seen, Pack(inBlock, process));
    }
    return verdict;
}
