// The host's half of one width: the library of that width loaded in this
// process, the calls into it, and the IME-off hooks installed with it. The
// hosting library keeps one for the host's own width; the bridge is one for
// its width, carried over the width gap. Both hand it the same requests.
#pragma once
#include <windows.h>

#include "bridge_protocol.h"
#include "vorlinthook.h"

enum { MAX_IME_HOOKS = 256 };
struct ImeHook {
    DWORD thread;
    HHOOK hook;
};

struct SameWidth {
    HMODULE library;  // null while none is loaded
    TalmorSetMainWindowFn setMainWindow;
    TalmorSetGlobalScreenShareStateFn setShareState;
    TalmorSetHookWindowFn setHookWindow;
    TalmorUnHookWindowFn unHookWindow;
    TalmorSetHookHandleFn setHookHandle;
    HOOKPROC imeHookProc;  // its address in the library, as a hook of another process needs
    ImeHook imeHooks[MAX_IME_HOOKS];  // one per thread
};

// Loads the library (null: VORLINT_LIBRARY_FILE beside the program) and finds
// its exports; false, with nothing held, when either fails.
bool SameWidthLoad(SameWidth* half, const wchar_t* libraryPath);
// Removes the IME-off hooks and frees the library.
void SameWidthFree(SameWidth* half);
// Carries out a request of the settings, hook or IME-off commands; any other
// is answered BRIDGE_UNKNOWN. The last error is the library's, here and in
// the reply.
BridgeReply SameWidthExecute(SameWidth* half, const BridgeRequest& request);
