// One record of a subclassed window.
#pragma once
#include <windows.h>

// CallWindowProcW/A and SetWindowLongPtrW/A, chosen once by IsWindowUnicode.
typedef LRESULT (WINAPI *CallProcFunction)(WNDPROC, HWND, UINT, WPARAM, LPARAM);
typedef LONG_PTR (WINAPI *SetProcFunction)(HWND, int, LONG_PTR);

struct subclassData {
    subclassData* next;    // next record of the active or the free list
    HWND window;           // key, compared unsigned
    HWND parent;           // top-level window of a child record, else null
    WNDPROC originalProc;  // procedure before ours; null until installed
    LONG state;            // 1 shared ("Stop Sharing"), 0 not shared, or RECORD_PASSING_ON
    HHOOK hook;            // caption hook kept for the window
    CallProcFunction callProc;
    SetProcFunction setProc;  // null once the original is back: ours is out of the chain
};
// A record released while another party's procedure stood above ours: ours
// stays in the window's chain below it, hands every message on, takes no
// action and paints nothing, until it is on top again or the window ends.
enum { RECORD_PASSING_ON = 2 };

static_assert(sizeof(subclassData) == 8 * sizeof(void*), "eight pointer-sized fields");

enum { RECORDS_PER_BLOCK = 126 };

struct RecordPoolBlock {
    RecordPoolBlock* nextOlder;
    subclassData records[RECORDS_PER_BLOCK];
};
static_assert(sizeof(RecordPoolBlock) == (1 + 8 * RECORDS_PER_BLOCK) * sizeof(void*),
              "one heap block of records: 4036 bytes with 32-bit pointers");

// A slot of the registry's index of live windows: a window that one of our
// procedures saw alive and running ours, and its record in the active list.
struct LiveWindow {
    HWND window;           // null: the slot is empty
    subclassData* record;  // in the active list, with this window as its key
};

// Direct-mapped by a hash of the handle; a collision only sends a lookup the
// long way round.
enum { LIVE_INDEX_BITS = 6, LIVE_INDEX_SLOTS = 1 << LIVE_INDEX_BITS };
