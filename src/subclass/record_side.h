// What the library knows of a decorated window beyond its registry record:
// its overlay, the mark of a composed window left without one, where the
// system last said its caption buttons are, and its accessible entry. One beside each record of the
// pool, in the same heap block, so the registry's capacity is theirs too;
// a record that leaves the registry forgets its side in one place
// (registry.cpp), and a release forgets it as its steps go (RestoreOriginalProc).
#pragma once
#include <windows.h>
#include "access/access_state.h"
#include "button/caches.h"
#include "subclass/subclass_data.h"

struct RecordSide {
    HWND volatile overlay;  // owned by the window, on its thread; null: none
    HMODULE dwm;            // dwmapi, held while the overlay exists
    LONG withoutOverlay;    // composed, and no overlay could be made: no button at all
    KeptReport report;      // the caption buttons as last asked
    AccessEntry access;     // window null: no client asked and no event told of it
};

// The pool block's records and their sides, in one heap block.
struct RecordPoolBlockWithSides {
    RecordPoolBlock block;
    RecordSide sides[RECORDS_PER_BLOCK];
};

// The side of a record of the pool; null for a copy of a record (one kept on
// a stack while its original is released).
RecordSide* SideOf(const subclassData& record);
// Up to most sides of the registry's records for which wanted says so,
// collected under the registry's lock, to be acted on outside it.
int SidesWhere(bool (*wanted)(const RecordSide& side), RecordSide** sides, int most);
