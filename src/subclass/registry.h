// The SubclassRegistry: one record per subclassed window of this process,
// in a list sorted by handle, largest first. It owns its lifetime: started by
// the attach step, its windows restored and its memory released by the
// detach step.
#pragma once
#include <windows.h>
#include "core/process_state.h"
#include "subclass/subclass_data.h"

// Lifetime. StartRegistry fails, starting nothing, without a heap; the other
// two do nothing for a registry that was never started.
// Bound on the one question that still goes to a window of another thread:
// ours below another party's procedure there (see AskCaptionQuery).
enum { CROSS_THREAD_QUERY_TIMEOUT_MS = 200 };

bool StartRegistry(HANDLE heap);

struct RecordSide;

// What the registry is handed at start-up by the rooms above it: our two
// procedures, the steps of a top-level window's release that belong above
// the record, before its procedure goes and after, and the forgetting of
// what those rooms keep in a record's side when the record goes (under the
// registry's lock).
struct RegistryHands {
    WNDPROC windowProc;
    WNDPROC childWindowProc;
    void (*beforeRestore)(const subclassData& record);
    void (*afterRestore)(HWND window);
    void (*forgetSideAbove)(RecordSide& side);
};
void HandRegistry(const RegistryHands& hands);
// Our procedure for a top-level window or a child, as handed.
WNDPROC OurProcedure(bool child);
// Whether the window's current procedure is one of ours, read without a message.
bool RunsOurProcedure(const subclassData& record);
bool RegistryStarted();
void RestoreEveryOriginalProc();  // each listed window that still runs ours
void ShutdownRegistry();          // the pool freed and the lock deleted; nothing may follow
void FreeRecordPool();            // the pool's half of the shutdown: empties the registry

subclassData* FindSubclassData(HWND window);
subclassData* FindOrAddSubclassData(HWND window);  // null only without memory

// The window procedures' lookup, at every message. Sets *exists to whether the
// window exists (IsWindow) and returns its record, or null. A window that
// runs our procedure and was seen alive before is found in the index of live
// windows, without asking the system or walking the list: it stays alive
// until its last message, WM_NCDESTROY, which passes through our procedure
// (lastMessage true) and takes it out, or until its original procedure is put
// back. Every such restore goes through RestoreOriginalProc. A hit in the
// index is read without the lock (no interlocked step); a miss, and the
// last message, take it. Inline, as every message asks it.
subclassData* FindRecordUnderLock(HWND window, bool lastMessage, bool* exists);
// Our procedure was just installed in the record's window: its messages find
// the record in the index from the first one, none of them walks the list.
void IndexLiveRecord(subclassData& record);

// Fibonacci hashing: handles differ in the low word (a table slot) and in the
// high word (the slot's generation).
inline LiveWindow& LiveSlot(HWND window)
{
    const UINT32 key = (UINT32)(UINT_PTR)window;
    return processState.registry.liveIndex[(key * 2654435761u) >> (32 - LIVE_INDEX_BITS)];
}

// Without the lock: a slot is written whole under it, and a record stays in
// pool memory until the pool goes. A hit is a record keyed by this window,
// alive while its own procedure runs, and the one record a live window has:
// only a dead window's record is ever handed out again, and it leaves the
// index and loses its key first.
inline subclassData* IndexedRecordUnlocked(HWND window)
{
    const LiveWindow& slot = LiveSlot(window);
    subclassData* record = *(subclassData* const volatile*)&slot.record;
    if (window == nullptr || record == nullptr)
        return nullptr;
    return *(HWND const volatile*)&record->window == window ? record : nullptr;
}

inline subclassData* FindRecordForProcedure(HWND window, bool lastMessage, bool* exists)
{
    if (!lastMessage) {
        if (subclassData* found = IndexedRecordUnlocked(window)) {
            *exists = true;
            return found;
        }
    }
    return FindRecordUnderLock(window, lastMessage, exists);
}

// Puts the record's original procedure back with its set-procedure function,
// only while ours is the window's current procedure: below another party's,
// the record passes on from then on (RECORD_PASSING_ON). Either way the
// window leaves the index of live windows and loses its overlay.
void RestoreOriginalProc(subclassData& record);
// A passing-on record whose procedure is on top again gets its original back.
void PutBackIfOnTop(subclassData& record);
// UnSubclass's steps after the query: state 1, original procedure back, and the
// window redrawn (redraw) or its frame repainted at once.
void ReleaseRecord(subclassData& record, bool redraw);
void UnSubclass(HWND window, bool redraw);
// The one question whether a window is still ours. A window of the calling
// thread is sent CAPTION_QUERY, which a procedure of ours answers non-zero,
// also behind another party's procedure that passes on to ours; the send is
// a call. A window of another thread is read instead, sending nothing: no
// record whose procedure is still in the window's chain, or one that only
// passes on, is not ours; ours as the current procedure is. Only ours below
// another party's procedure is asked, with SMTO_BLOCK within boundMs (0: not
// asked); unanswered, the record's word stands: ours.
enum CaptionQueryAnswer { QUERY_NOT_OURS, QUERY_OURS };
CaptionQueryAnswer AskCaptionQuery(HWND window, UINT boundMs);
// Whether the window still runs one of our procedures, within
// CROSS_THREAD_QUERY_TIMEOUT_MS for another thread's window. From the window's
// own procedure too: a release made while a notification or the menu waited
// shows here.
bool StillSubclassed(HWND window);

// AskCaptionQuery's way to the answer, decided apart from the Win32 calls.
// installed: a record whose procedure went into the window's chain and was
// never put back out of it (the record keeps its set-procedure function).
struct QueryFacts {
    bool sameThread;
    bool installed;
    bool passingOn;
    bool onTop;  // ours is the window's current procedure
};
enum QueryWay { QUERY_SEND, QUERY_READ_OURS, QUERY_READ_NOT_OURS, QUERY_SEND_BOUNDED };
QueryWay QueryWayFor(const QueryFacts& facts);
BOOL CALLBACK UnSubclassChildCallback(HWND child, LPARAM);
// Releases every child record whose parent is the window, wherever the child
// lies now.
void UnSubclassChildrenOf(HWND parent);
// Whether a live window of the thread still holds a caption hook in its record.
bool AnyRecordHoldsHookOn(DWORD thread);
