// The SubclassRegistry: one record per subclassed window of this process,
// in a list sorted by handle, largest first.
#pragma once
#include <windows.h>
#include "subclass/subclass_data.h"

subclassData* FindSubclassData(HWND window);
subclassData* FindOrAddSubclassData(HWND window);  // null only without memory
bool PurgeDeadRecords();   // under registryLock, from FindOrAddSubclassData only
void GrowRecordPool();     // the same
void FreeRecordPool();     // detach step only

void UnSubclass(HWND window, bool redraw);
BOOL CALLBACK UnSubclassChildCallback(HWND child, LPARAM);
