// The button menu's entries in a decorated window's system menu: the way in
// from the keyboard (Alt+Space) and for a window that shows no button.
#pragma once
#include <windows.h>
#include "subclass/subclass_data.h"

// Our entries' ids. System commands keep their low four bits for the system,
// so every id is a multiple of 16. Commands follow the button menu's command,
// separators their order in our block (the first one leads the block).
enum {
    SHARE_ENTRY_BASE = 0x7A00,
    SHARE_ENTRY_STEP = 0x10,
    SHARE_ENTRY_COMMANDS = 7,    // IDM_HELP + 0 ... IDM_HELP + 6
    SHARE_ENTRY_SEPARATORS = 3,  // the leading one and the button menu's two
    SHARE_ENTRY_END = SHARE_ENTRY_BASE + SHARE_ENTRY_STEP * (SHARE_ENTRY_COMMANDS + SHARE_ENTRY_SEPARATORS),
    SHARE_ENTRY_LEADING_SEPARATOR = SHARE_ENTRY_BASE + SHARE_ENTRY_STEP * SHARE_ENTRY_COMMANDS,
};

// Pure. The id of a button menu command's entry, 0 for a command we do not know.
UINT ShareEntryId(UINT buttonCommand);
// The id of our separator number index (0 leads the block), 0 past the last.
UINT ShareSeparatorId(int index);
bool IsShareEntryId(UINT id);
// The button menu's command whose entry has exactly this id, 0 for none of
// ours: the system posts a chosen entry's id as it is.
UINT ButtonCommandOf(WPARAM systemCommand);
// Whether a chosen command may act now: the button menu would show it
// present and not grayed.
bool ShareCommandAllowed(UINT buttonCommand, BYTE windowToggleDisabled, LONG pauseItemEnabled,
                         LONG shareState, LONG recordState);

// What is known of a WM_SYSCOMMAND when it arrives.
struct SystemCommandFacts {
    WPARAM command;
    bool sentByAnotherThread;  // a send from another thread or process: no menu choice
    bool menuCarriesEntry;     // the system menu holds our block and the command's entry
    BYTE windowToggleDisabled;
    LONG pauseItemEnabled;
    LONG shareState;
    LONG recordState;
};
// Pure. The button menu's command that a system command is taken as, 0 when it
// is the application's: only one of our entries, chosen on the window's own
// thread from a system menu that carries them, while it would be enabled.
UINT ShareCommandToTake(const SystemCommandFacts& facts);
// The same for a command that reached the window now; its system menu is read
// only for a command that could be ours.
UINT ShareCommandOfMessage(HWND window, WPARAM systemCommand, const subclassData& record);

// Puts our block, as the button menu would show it now, where it stood (at the
// end the first time), leaving every entry of the application's as it is. A
// system menu that holds an id of ours already is the application's: nothing
// is added to it.
void RefreshShareEntries(HWND window, const subclassData& record);
// Takes exactly our entries out.
void RemoveShareEntries(HWND window);
// Whether a WM_INITMENUPOPUP opens the window's system menu.
bool OpensSystemMenu(HWND window, WPARAM wParam, LPARAM lParam);
// Carries out a chosen command as the button menu does; the caller repaints.
void CarryOutShareCommand(subclassData& record, UINT buttonCommand);
