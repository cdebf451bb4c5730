// Paths of the files that the host's side finds beside one another: the
// module's folder, a path joined within MAX_PATH, whether a file is there.
#include "module_path.h"

void ModuleFolder(HMODULE module, wchar_t folder[MAX_PATH])
{
    DWORD n = GetModuleFileNameW(module, folder, MAX_PATH);
    if (n >= MAX_PATH)
        n = 0;
    folder[n] = 0;
    while (n > 0 && folder[n - 1] != L'\\' && folder[n - 1] != L'/')
        folder[--n] = 0;
}

bool JoinPath(wchar_t out[MAX_PATH], const wchar_t* folder, const wchar_t* subfolder,
              const wchar_t* name)
{
    const int n = lstrlenW(folder), s = lstrlenW(subfolder), f = lstrlenW(name);
    if (n + s + f >= MAX_PATH)
        return false;
    lstrcpyW(out, folder);
    lstrcpyW(out + n, subfolder);
    lstrcpyW(out + n + s, name);
    return true;
}

bool FileExists(const wchar_t* path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}
