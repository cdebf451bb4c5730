/* Links every export of vorlinthook.dll through an import library, called and
 * addressed as the public header declares it, and checks that each import
 * table entry is the export of that name. Exits with 0, or with the number of
 * the first entry that is not. No C runtime: the Microsoft-style link of this
 * object has no startup code. */
#include "vorlinthook.h"

/* This object installs no exception handler: safe in an image whose
 * safe-handler table the linker is asked to build (/SAFESEH). */
__asm__(".globl @feat.00\n.set @feat.00, 1\n");

/* The import address table entries, under the names the import library gives them. */
extern FARPROC const impGetButtonStateInfo __asm__("__imp__TalmorGetButtonStateInfo");
extern FARPROC const impSetGlobalScreenShareState __asm__("__imp__TalmorSetGlobalScreenShareState");
extern FARPROC const impSetHookHandle __asm__("__imp__TalmorSetHookHandle");
extern FARPROC const impSetHookHandleAndThread __asm__("__imp__TalmorSetHookHandleAndThread");
extern FARPROC const impSetHookWindow __asm__("__imp__TalmorSetHookWindow");
extern FARPROC const impSetMainWindow __asm__("__imp__TalmorSetMainWindow");
extern FARPROC const impUnHook __asm__("__imp__TalmorUnHook");
extern FARPROC const impUnHookWindow __asm__("__imp__TalmorUnHookWindow");
extern FARPROC const impCaptionHookProc __asm__("__imp__TalmorWindowCaptionHookProc@12");
extern FARPROC const impHookProc __asm__("__imp__TalmorWindowHookProc@12");

int __cdecl Check(void)
{
    const struct {
        const char* name;
        FARPROC imported;
        FARPROC declared; /* through the header's declaration: the linked thunk */
    } entries[] = {
        {"TalmorGetButtonStateInfo", impGetButtonStateInfo, (FARPROC)TalmorGetButtonStateInfo},
        {"TalmorSetGlobalScreenShareState", impSetGlobalScreenShareState,
         (FARPROC)TalmorSetGlobalScreenShareState},
        {"TalmorSetHookHandle", impSetHookHandle, (FARPROC)TalmorSetHookHandle},
        {"TalmorSetHookHandleAndThread", impSetHookHandleAndThread,
         (FARPROC)TalmorSetHookHandleAndThread},
        {"TalmorSetHookWindow", impSetHookWindow, (FARPROC)TalmorSetHookWindow},
        {"TalmorSetMainWindow", impSetMainWindow, (FARPROC)TalmorSetMainWindow},
        {"TalmorUnHook", impUnHook, (FARPROC)TalmorUnHook},
        {"TalmorUnHookWindow", impUnHookWindow, (FARPROC)TalmorUnHookWindow},
        {VORLINT_CAPTION_HOOK_PROC_NAME, impCaptionHookProc, (FARPROC)TalmorWindowCaptionHookProc},
        {VORLINT_IME_HOOK_PROC_NAME, impHookProc, (FARPROC)TalmorWindowHookProc},
    };
    HMODULE module = GetModuleHandleA("vorlinthook.dll");
    if (!module)
        return 100;
    for (int i = 0; i < (int)(sizeof(entries) / sizeof(entries[0])); ++i)
        if (!entries[i].declared || entries[i].imported != GetProcAddress(module, entries[i].name))
            return i + 1;
    return TalmorGetButtonStateInfo() == 0 ? 0 : 50;
}
