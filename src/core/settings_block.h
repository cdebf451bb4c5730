// The session's settings block for this library file: mapped at attach,
// released at detach.
#pragma once
#include <windows.h>

// How long a process waits for another to finish making the block before it
// goes on with a private one.
enum { SETTINGS_BLOCK_WAIT_MS = 2000 };

// Maps the user's block (core/block_choice.h) and points the library's reads
// and writes at it. A block that cannot be opened, that another owner made
// or that anyone else may write, or that is not made in time, is not used:
// the process keeps its private block of initial values.
void MapSettingsBlock(HINSTANCE library);
// Points the library back at its private block and lets the mapping go.
void UnmapSettingsBlock();
