// Installing the library's procedures on a window and on the children under
// its button.
#pragma once
#include <windows.h>
#include "subclass/subclass_data.h"

enum ChildWalkMode { WALK_SUBCLASS, WALK_RELEASE };

// parent null: a top-level window. Returns the window's record: the one it made
// or confirmed, or, for a window that fails the top-level tests, the one it
// already had, untouched; null when it has none.
subclassData* Subclass(HWND parent, HWND window);
// Whether a top-level window passes the tests for a button (caption, not a
// tool window, a title that does not begin with '#').
bool AcceptsButton(HWND window);
void SubclassChildrenAtPoint(HWND start, POINT point, HWND parent, ChildWalkMode mode);
