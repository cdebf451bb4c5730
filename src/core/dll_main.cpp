// Library entry: lifecycle only.
#include <windows.h>

#include "core/lifecycle.h"
#include "core/trace.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    Trace("DllMain: ************************The reason for call; %d", reason);
    switch (reason) {
    case DLL_PROCESS_ATTACH: return AttachStep(instance, GetProcessHeap);
    case DLL_PROCESS_DETACH: return DetachStep();
    default: return TRUE;
    }
}
