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

// Puts the record's original procedure back with its set-procedure function.
void RestoreOriginalProc(const subclassData& record);
// UnSubclass's steps after the query: state 1, original procedure back, and the
// window redrawn (redraw) or its frame repainted at once.
void ReleaseRecord(subclassData& record, bool redraw);
void UnSubclass(HWND window, bool redraw);
BOOL CALLBACK UnSubclassChildCallback(HWND child, LPARAM);
