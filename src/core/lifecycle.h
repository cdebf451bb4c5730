// Attach and detach steps of the library entry.
#pragma once
#include <windows.h>

typedef HANDLE (WINAPI *HeapSource)(void);

// heapSource is GetProcessHeap; tests pass one that fails.
BOOL AttachStep(HINSTANCE instance, HeapSource heapSource);
BOOL DetachStep();
