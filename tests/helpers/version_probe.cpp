// Prints the version resource of each file named, one line a file:
//   name|file version|product version|FileVersion|ProductVersion|OriginalFilename|FileDescription
// the first two from the fixed part, the others from the US English string table.
// Exits 1 when a file has no version resource.
#include <windows.h>

#include <stdio.h>

#include <vector>

namespace {

const wchar_t* Text(const std::vector<BYTE>& info, const wchar_t* field)
{
    wchar_t path[96];
    wsprintfW(path, L"\\StringFileInfo\\040904B0\\%s", field);
    void* value = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(info.data(), path, &value, &size) || !value)
        return L"(none)";
    return (const wchar_t*)value;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(argv[i], &ignored);
        std::vector<BYTE> info(size ? size : 1);
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT fixedSize = 0;
        if (!size || !GetFileVersionInfoW(argv[i], 0, size, info.data()) ||
            !VerQueryValueW(info.data(), L"\\", (void**)&fixed, &fixedSize) || !fixed) {
            printf("%ls|no version resource\n", argv[i]);
            status = 1;
            continue;
        }
        printf("%ls|%lu.%lu.%lu.%lu|%lu.%lu.%lu.%lu|%ls|%ls|%ls|%ls\n", argv[i],
               fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
               fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF,
               fixed->dwProductVersionMS >> 16, fixed->dwProductVersionMS & 0xFFFF,
               fixed->dwProductVersionLS >> 16, fixed->dwProductVersionLS & 0xFFFF,
               Text(info, L"FileVersion"), Text(info, L"ProductVersion"),
               Text(info, L"OriginalFilename"), Text(info, L"FileDescription"));
    }
    return status;
}
