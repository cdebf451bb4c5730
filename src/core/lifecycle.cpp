// The library entry's attach and detach steps: lifecycle only, one call per
// owner.
#include "core/lifecycle.h"

#include "vorlinthook.h"
#include "core/module_hold.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "access/access_service.h"
#include "button/paint.h"
#include "ime/ime_hook.h"
#include "subclass/caption_hook.h"
#include "subclass/overlay.h"
#include "subclass/registry.h"

BOOL AttachStep(HINSTANCE instance, HeapSource heapSource)
{
    Trace("Process Attach\n");
    processState = ProcessState{};  // each process maps its own copy: its load-time values
    processState.module.moduleInstance = instance;
    DisableThreadLibraryCalls(instance);
    if (sharedSettings.hookMessage == 0)
        sharedSettingsWrites->hookMessage = RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME);
    if (!StartRegistry(heapSource()))
        return FALSE;
    StartModuleHold();
    return TRUE;
}

// One call per owner, in teardown order; after a failed attach each owner
// finds nothing to restore or release.
BOOL DetachStep()
{
    Trace("Process Detach\n");
    EndModuleHold();
    RestoreImeAtUnload();
    ShutdownAccess();
    ShutdownOverlays();
    RemoveAllCaptionHooks();
    RestoreEveryOriginalProc();
    DeleteButtonBitmaps();
    ShutdownRegistry();
    return TRUE;
}
