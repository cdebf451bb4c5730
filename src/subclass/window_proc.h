// Procedures installed in place of a decorated window's own.
#pragma once
#include <windows.h>
#include "subclass/subclass_data.h"

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shared by both procedures.
LRESULT PassOn(const subclassData& record, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PassThrough(const subclassData& record, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the window's current procedure is one of ours, read without a message.
bool RunsOurProcedure(const subclassData& record);

// Numbers of two window-manager messages that repaint the caption.
enum { WM_UNNAMED_00AE = 0x00AE, WM_UNNAMED_0D00 = 0x0D00 };
