// Installing the library's procedures on a window and on the children under
// its button.
#pragma once
#include <windows.h>

enum ChildWalkMode { WALK_SUBCLASS, WALK_RELEASE };

void Subclass(HWND parent, HWND window);  // parent null: a top-level window
void SubclassChildrenAtPoint(HWND start, POINT point, HWND parent, ChildWalkMode mode);
