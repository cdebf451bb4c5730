// A WH_CALLWNDPROCRET hook that does nothing but hand on, in a DLL of its own
// like the library's caption hook: what any such hook costs a thread.
#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK BenchEmptyHook(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
