// Paths of the files that the host's side finds beside one another.
#pragma once
#include <windows.h>

// The folder of a module's file (null: the program's), with its trailing
// separator; empty when the path does not fit.
void ModuleFolder(HMODULE module, wchar_t folder[MAX_PATH]);
// folder + subfolder + name into out; false when it does not fit.
bool JoinPath(wchar_t out[MAX_PATH], const wchar_t* folder, const wchar_t* subfolder,
              const wchar_t* name);
bool FileExists(const wchar_t* path);
