// Library entry: lifecycle only.
#include <windows.h>

#include "core/lifecycle.h"
#include "core/settings_block.h"
#include "core/trace.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    Trace("DllMain: ************************The reason for call; %d", reason);
    switch (reason) {
    // The session's settings block first: the attach step registers the
    // hook message in it. Test programs that link the library's objects never
    // come here and keep a private block.
    case DLL_PROCESS_ATTACH:
        MapSettingsBlock(instance);
        if (AttachStep(instance, GetProcessHeap))
            return TRUE;
        UnmapSettingsBlock();
        return FALSE;
    // At process exit (reserved not null) the other threads are gone and
    // every window goes with the process: nothing is torn down.
    case DLL_PROCESS_DETACH:
        if (reserved != nullptr)
            return TRUE;
        DetachStep();
        UnmapSettingsBlock();
        return TRUE;
    default: return TRUE;
    }
}
