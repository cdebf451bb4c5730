// The trace sink of a build configured with VORLINT_TRACE: each line to the
// debugger output.
#include "core/trace.h"

#ifdef VORLINT_TRACE
#include <windows.h>
#include <stdarg.h>

void Trace(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    wvsprintfA(line, format, args);  // user32: no C runtime needed
    va_end(args);
    OutputDebugStringA(line);
}
#endif
