// Trace sink. The shipped build discards everything; a build configured with
// VORLINT_TRACE sends each line to the debugger output.
#pragma once

#ifdef VORLINT_TRACE
void Trace(const char* format, ...);
constexpr bool TRACE_ENABLED = true;
#else
inline void Trace(const char*, ...) {}
constexpr bool TRACE_ENABLED = false;  // reads made only for a trace line are left out
#endif
