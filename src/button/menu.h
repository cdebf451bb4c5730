// The caption button's drop-down menu.
#pragma once
#include <windows.h>
#include "button/geometry.h"
#include "button/reaction.h"

// 48 bytes with 32-bit pointers.
enum { MENU_ITEM_INFO_SIZE = sizeof(MENUITEMINFOW) };

// How a run-time entry looks.
struct EntrySetting {
    UINT textId;  // 0: empty text
    UINT state;   // 0 or MFS_GRAYED
};
EntrySetting ToggleEntry(BYTE windowToggleDisabled, LONG recordState);
EntrySetting PauseEntry(LONG shareState, LONG recordState);
// What a chosen command does while the menu still exists; IDM_PAUSE_RESUME
// does nothing here and answers after the menu is gone.
Reaction CommandReaction(UINT_PTR command, LONG recordState);
// NOTIFY_PAUSE or NOTIFY_RESUME for the share state read after the menu closed; 0 for none.
int PauseResumeNotification(LONG shareState);

// The button menu's pop-up as it shows for a window whose record is in
// recordState: the toggle and pause entries set, or the pause entry and its
// separator taken out.
void SetRunTimeEntries(HMENU popup, LONG recordState);
// Shows the menu of a window whose record is in recordState under its button
// and carries out the choice.
void ShowButtonMenu(HWND window, const CaptionGeometry& geometry, LONG recordState);
// The door for a caller that holds no record: a window without one gets no menu.
void DrawMenu(HWND window, const CaptionGeometry& geometry);
