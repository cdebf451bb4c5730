// Trace sink. The shipped build discards everything; a build configured with
// VORLINT_TRACE sends each line to the debugger output.
#pragma once

#ifdef VORLINT_TRACE
void Trace(const char* format, ...);
#else
inline void Trace(const char*, ...) {}
#endif
