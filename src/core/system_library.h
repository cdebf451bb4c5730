// System DLLs the library loads at run time. It runs inside other people's
// applications, whose folders may hold a file of the same name: a system DLL
// comes from the system folder only, or is the module the process already has.
#pragma once
#include <windows.h>

HMODULE LoadSystemLibrary(const wchar_t* name);
