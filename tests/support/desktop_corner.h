// A corner of the desktop that no test under the "desktop" lock reaches: their
// windows, menus and the system's default window places all lie above or left
// of it. A test whose windows stay here, shown without taking the focus, runs
// beside them.
#pragma once
#include <windows.h>

static const RECT kLockFreeCorner = {880, 820, 1270, 1010};
