#include "core/lifecycle.h"

#include "vorlinthook.h"
#include "core/paint_now.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "button/paint.h"
#include "ime/ime_hook.h"
#include "subclass/registry.h"
#include "subclass/window_proc.h"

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

// Asks a window of this thread CAPTION_QUERY. A window of another thread is not
// sent anything: that thread would need the loader lock, which this step holds,
// to call our hook after its procedure, so the query could only time out and
// leave the window with a procedure that is about to be unmapped.
static bool StillOurs(const subclassData& record, bool sameThread)
{
    if (!sameThread)
        return RunsOurProcedure(record);
    return SendMessageW(record.window, sharedSettings.captionMessage, CAPTION_QUERY, 0) != 0;
}

// Puts back the procedure of every recorded window that still runs ours.
static void RestoreRecordedWindows()
{
    for (subclassData* record = processState.activeList; record; record = record->next) {
        HWND window = record->window;
        if (window == nullptr || !IsWindow(window) || record->setProc == nullptr)
            continue;
        const bool sameThread = GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
        if (!StillOurs(*record, sameThread))
            continue;
        Trace("Resetting the proc back for %x", window);
        RestoreOriginalProc(*record);
        Trace("Going to repaint %x", window);
        if (sameThread)
            NcPaintNow(window);
        else  // the same frame repaint, without waiting for that thread
            RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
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
