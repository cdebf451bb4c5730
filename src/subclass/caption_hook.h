// The caption hook handle as this process keeps it: the next hook of the
// chain, and the hook recorded in a decorated window's record.
#pragma once
#include <windows.h>
#include "subclass/subclass_data.h"

// nextHook becomes the hook; so does the record's hook when there is a record.
void RecordCaptionHook(subclassData* record, HHOOK hook);
// Removes the hook in the window's record (if any, and neither null nor -1),
// then repaints the window's frame; returns the repaint's result.
LRESULT RemoveCaptionHook(HWND window, const subclassData* record);
