// The width of the process that owns a window, from the machines the system
// reports. The newer questions are looked up at run time: the process's own
// machine (Windows 11, which alone tells an x64 program emulated on ARM64
// from a native ARM64 one), IsWow64Process2 (Windows 10 1511), and the older
// IsWow64Process, which cannot tell ARM64 from x64 and is taken as x86/x64.
#include "target_width.h"

int WidthOfMachines(USHORT processMachine, USHORT nativeMachine)
{
    const USHORT machine =
        processMachine == IMAGE_FILE_MACHINE_UNKNOWN ? nativeMachine : processMachine;
    switch (machine) {
    case IMAGE_FILE_MACHINE_I386: return 32;
    case IMAGE_FILE_MACHINE_AMD64: return 64;
    default: return VORLINT_WIDTH_UNSUPPORTED;
    }
}

namespace {

typedef BOOL(WINAPI* IsWow64Process2Fn)(HANDLE, USHORT*, USHORT*);
typedef BOOL(WINAPI* GetProcessInformationFn)(HANDLE, int, LPVOID, DWORD);

// ProcessMachineTypeInfo and its answer, as the system defines them.
enum { PROCESS_MACHINE_TYPE_INFO = 9 };
struct ProcessMachine {
    USHORT processMachine;
    USHORT reserved;
    ULONG attributes;
};

FARPROC Kernel32(const char* name)
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? GetProcAddress(kernel, name) : nullptr;
}

bool IsWow64(HANDLE process)
{
    BOOL wow64 = FALSE;
    return IsWow64Process(process, &wow64) && wow64;
}

// The machines of the process and of the system; false when neither newer
// question is there or answers.
bool MachinesOf(HANDLE process, USHORT* processMachine, USHORT* nativeMachine)
{
    auto isWow64Process2 = (IsWow64Process2Fn)(void*)Kernel32("IsWow64Process2");
    if (!isWow64Process2 || !isWow64Process2(process, processMachine, nativeMachine))
        return false;
    auto getInformation = (GetProcessInformationFn)(void*)Kernel32("GetProcessInformation");
    ProcessMachine own = {};
    if (getInformation &&
        getInformation(process, PROCESS_MACHINE_TYPE_INFO, &own, sizeof(own)))
        *processMachine = own.processMachine;
    return true;
}

// The same from IsWow64Process alone: under WOW64 x86 on x64, else the
// system's width; false when the process cannot be asked.
bool MachinesFromWow64(HANDLE process, USHORT* processMachine, USHORT* nativeMachine)
{
    // A 32-bit program runs under WOW64 exactly when the system is 64-bit.
    const bool system64 = OWN_WIDTH == 64 || IsWow64(GetCurrentProcess());
    *nativeMachine = system64 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386;
    *processMachine = IMAGE_FILE_MACHINE_UNKNOWN;
    if (!system64)
        return true;
    BOOL wow64 = FALSE;
    if (!IsWow64Process(process, &wow64))
        return false;
    if (wow64)
        *processMachine = IMAGE_FILE_MACHINE_I386;
    return true;
}

}  // namespace

int WindowWidth(HWND window)
{
    DWORD pid = 0;
    if (!IsWindow(window) || GetWindowThreadProcessId(window, &pid) == 0)
        return 0;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return OWN_WIDTH;
    USHORT processMachine = IMAGE_FILE_MACHINE_UNKNOWN, nativeMachine = IMAGE_FILE_MACHINE_UNKNOWN;
    const bool known = MachinesOf(process, &processMachine, &nativeMachine) ||
                       MachinesFromWow64(process, &processMachine, &nativeMachine);
    CloseHandle(process);
    return known ? WidthOfMachines(processMachine, nativeMachine) : (int)OWN_WIDTH;
}
