#include "core/lifecycle.h"

#include "vorlinthook.h"
#include "core/paint_now.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "button/paint.h"
#include "ime/ime_hook.h"
#include "subclass/registry.h"

BOOL AttachStep(HINSTANCE instance, HeapSource heapSource)
{
    Trace("Process Attach\n");
    processState.nextHook = nullptr;
    processState.followActivation = false;
    processState.imeGetContext = nullptr;
    processState.imeGetOpenStatus = nullptr;
    processState.imeSetOpenStatus = nullptr;
    processState.imeReleaseContext = nullptr;
    processState.imeModule = nullptr;
    processState.imeResolved = false;
    processState.savedImeOpenStatus = -1;
    processState.imeWindow = nullptr;
    processState.moduleInstance = instance;
    DisableThreadLibraryCalls(instance);
    if (sharedSettings.hookMessage == 0)
        sharedSettings.hookMessage = RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME);
    processState.processHeap = heapSource();
    if (processState.processHeap == nullptr)
        return FALSE;
    InitializeCriticalSection(&processState.registryLock);
    processState.registryLockReady = true;
    return TRUE;
}

// Puts back the procedure of every recorded window that still runs ours.
static void RestoreRecordedWindows()
{
    for (subclassData* record = processState.activeList; record; record = record->next) {
        HWND window = record->window;
        if (window == nullptr || !IsWindow(window))
            continue;
        // Bounded: the loader lock is held here, and the window may belong
        // to a thread that is not answering.
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(window, sharedSettings.captionMessage, CAPTION_QUERY, 0,
                                 SMTO_ABORTIFHUNG, NCPAINT_TIMEOUT_MS, &answer) ||
            answer == 0)
            continue;
        if (record->setProc == nullptr)
            continue;
        Trace("Resetting the proc back for %x", window);
        record->setProc(window, GWL_WNDPROC, (LONG)record->originalProc);
        Trace("Going to repaint %x", window);
        NcPaintNow(window);
    }
}

BOOL DetachStep()
{
    Trace("Process Detach\n");
    RestoreImeAtUnload();
    if (!processState.registryLockReady)
        return TRUE;  // the attach failed: nothing was recorded or created
    RestoreRecordedWindows();
    DeleteButtonBitmaps();
    FreeRecordPool();
    DeleteCriticalSection(&processState.registryLock);
    processState.registryLockReady = false;
    return TRUE;
}
