// The caption hook handle as this process keeps it: the next hook of the
// chain, the one hook each hooked thread keeps, and the hook kept in the
// record of each window decorated by command.
#pragma once
#include <windows.h>
#include "subclass/subclass_data.h"

// The one writer of nextHook, the handle that both hook procedures hand to
// CallNextHookEx.
void SetNextHook(HHOOK hook);

// nextHook becomes the hook; so does the record's hook when there is a record.
void StoreCaptionHook(subclassData* record, HHOOK hook);
// The window gives up its hold on its thread's hook; the hook is removed when
// no other window of the thread holds it. Then repaints the window's frame and
// returns the repaint's result.
LRESULT RemoveCaptionHook(HWND window, subclassData* record);
// A decorated window being destroyed gives up its hold on its thread's hook.
void ReleaseHookHoldOfDestroyed(subclassData& record);
// Detach step: every thread's caption hook goes.
void RemoveAllCaptionHooks();
