/* Links every export of the library of either width through an import
 * library, called and addressed as the public header declares it, and checks that each import
 * table entry is the export of that name. Exits with 0, or with the number of
 * the first entry that is not. No C runtime: the Microsoft-style link of this
 * object has no startup code. */
#include "vorlinthook.h"

#ifdef _WIN64
/* The import address table entries, under the names the import library gives
 * them: x86-64 symbols carry no underscore and no decoration. */
#define IMPORT(name) "__imp_" #name
#define IMPORT_HOOK(name) "__imp_" #name
#else
/* This object installs no exception handler: safe in an image whose
 * safe-handler table the linker is asked to build (/SAFESEH). */
__asm__(".globl @feat.00\n.set @feat.00, 1\n");
#define IMPORT(name) "__imp__" #name
#define IMPORT_HOOK(name) "__imp__" #name "@12"
#endif

extern FARPROC const impGetButtonStateInfo __asm__(IMPORT(TalmorGetButtonStateInfo));
extern FARPROC const impSetGlobalScreenShareState __asm__(IMPORT(TalmorSetGlobalScreenShareState));
extern FARPROC const impSetHookHandle __asm__(IMPORT(TalmorSetHookHandle));
extern FARPROC const impSetHookHandleAndThread __asm__(IMPORT(TalmorSetHookHandleAndThread));
extern FARPROC const impSetHookWindow __asm__(IMPORT(TalmorSetHookWindow));
extern FARPROC const impSetMainWindow __asm__(IMPORT(TalmorSetMainWindow));
extern FARPROC const impUnHook __asm__(IMPORT(TalmorUnHook));
extern FARPROC const impUnHookWindow __asm__(IMPORT(TalmorUnHookWindow));
extern FARPROC const impCaptionHookProc __asm__(IMPORT_HOOK(TalmorWindowCaptionHookProc));
extern FARPROC const impHookProc __asm__(IMPORT_HOOK(TalmorWindowHookProc));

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
#ifdef _WIN64
    HMODULE module = GetModuleHandleA("vorlinthook64.dll");
#else
    HMODULE module = GetModuleHandleA("vorlinthook.dll");
#endif
    if (!module)
        return 100;
    for (int i = 0; i < (int)(sizeof(entries) / sizeof(entries[0])); ++i)
        if (!entries[i].declared || entries[i].imported != GetProcAddress(module, entries[i].name))
            return i + 1;
    return TalmorGetButtonStateInfo() == 0 ? 0 : 50;
}
