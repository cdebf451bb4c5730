// vorlinthost --serve: the host program as a service on its standard streams
// (docs/service.md). Commands are read from standard input and answers and
// events written to standard output, one JSON object a line.
#pragma once
#include <windows.h>

struct ServeOptions {
    const wchar_t* dll;     // null: the library beside the program
    const wchar_t* bridge;  // null: the other width's bridge where the package puts it
    DWORD queueLimit;       // events held for a reader that does not read
};

// Runs until standard input ends or an end command: 0 then, 3 when the
// library cannot be loaded.
int RunService(const ServeOptions& options);
