// The width of the process that owns a window, which decides where a command
// goes, or that none of ours can go there.
#pragma once
#include <windows.h>

#include "vorlinthosting.h"

// 32 or 64 for a process of a machine we build for (x86, x64), else
// VORLINT_WIDTH_UNSUPPORTED. processMachine as IsWow64Process2 gives it
// (IMAGE_FILE_MACHINE_UNKNOWN for a process not under WOW64, which runs on
// the native machine), or the process's own machine where the system tells it.
int WidthOfMachines(USHORT processMachine, USHORT nativeMachine);

// 32, 64 or VORLINT_WIDTH_UNSUPPORTED for the process that owns the window; 0
// for no window. A process that cannot be asked is taken to be of the
// caller's width.
int WindowWidth(HWND window);
// The width of this program.
enum { OWN_WIDTH = 8 * sizeof(void*) };
