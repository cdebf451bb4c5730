// Library entry: lifecycle only.
#include <windows.h>

#include "core/lifecycle.h"
#include "core/trace.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    Trace("DllMain: ************************The reason for call; %d", reason);
    switch (reason) {
    case DLL_PROCESS_ATTACH: return AttachStep(instance, GetProcessHeap);
    // At process exit (reserved not null) the other threads are gone and
    // every window goes with the process: nothing is torn down.
    case DLL_PROCESS_DETACH: return reserved != nullptr ? TRUE : DetachStep();
    default: return TRUE;
    }
}
