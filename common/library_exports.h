// The built library's ten exports, looked up by name as a host that loads it
// at run time does. Shared by the tests, their helper processes and the bench.
#pragma once
#include <windows.h>

#include "vorlinthook.h"

// The pointers stay null until LoadExports() fills them and are good only while the module stays
// loaded; the struct holds no reference to it.
struct LibraryExports {
    TalmorGetButtonStateInfoFn getButtonStateInfo = nullptr;
    TalmorSetGlobalScreenShareStateFn setGlobalScreenShareState = nullptr;
    TalmorSetHookHandleFn setHookHandle = nullptr;
    TalmorSetHookHandleAndThreadFn setHookHandleAndThread = nullptr;
    TalmorSetHookWindowFn setHookWindow = nullptr;
    TalmorSetMainWindowFn setMainWindow = nullptr;
    TalmorUnHookFn unHook = nullptr;
    TalmorUnHookWindowFn unHookWindow = nullptr;
    TalmorHookProcFn captionHookProc = nullptr;
    TalmorHookProcFn imeHookProc = nullptr;

    // One name not found makes this false. Check it before calling through a pointer, since
    // LoadExports() reports no failure itself.
    bool Complete() const
    {
        return getButtonStateInfo && setGlobalScreenShareState && setHookHandle &&
               setHookHandleAndThread && setHookWindow && setMainWindow && unHook &&
               unHookWindow && captionHookProc && imeHookProc;
    }
};

// A null module, as after a failed LoadLibrary, gives null pointers throughout, so Complete()
// covers that case too and callers need only one check.
inline LibraryExports LoadExports(HMODULE module)
{
    LibraryExports e;
    if (!module)
        return e;
// GetProcAddress returns a generic function pointer and the cast accepts any type, so the field's
// type has to be matched to the export by hand; a mismatch compiles and shows only at the call. A
// name the module lacks leaves its field null.
#define VORLINT_FIND(field, type, name) e.field = (type)(void*)GetProcAddress(module, name)
    VORLINT_FIND(getButtonStateInfo, TalmorGetButtonStateInfoFn, "TalmorGetButtonStateInfo");
    VORLINT_FIND(setGlobalScreenShareState, TalmorSetGlobalScreenShareStateFn,
                 "TalmorSetGlobalScreenShareState");
    VORLINT_FIND(setHookHandle, TalmorSetHookHandleFn, "TalmorSetHookHandle");
    VORLINT_FIND(setHookHandleAndThread, TalmorSetHookHandleAndThreadFn,
                 "TalmorSetHookHandleAndThread");
    VORLINT_FIND(setHookWindow, TalmorSetHookWindowFn, "TalmorSetHookWindow");
    VORLINT_FIND(setMainWindow, TalmorSetMainWindowFn, "TalmorSetMainWindow");
    VORLINT_FIND(unHook, TalmorUnHookFn, "TalmorUnHook");
    VORLINT_FIND(unHookWindow, TalmorUnHookWindowFn, "TalmorUnHookWindow");
    VORLINT_FIND(captionHookProc, TalmorHookProcFn, VORLINT_CAPTION_HOOK_PROC_NAME);
    VORLINT_FIND(imeHookProc, TalmorHookProcFn, VORLINT_IME_HOOK_PROC_NAME);
#undef VORLINT_FIND
    return e;
}
