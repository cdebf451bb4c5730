// The button menu's entries in a decorated window's system menu: put in,
// kept as the button menu would show them, chosen, and taken out again.
#include "button/system_menu.h"

#include "vorlinthook.h"
#include "resource.h"
#include "button/menu.h"
#include "button/paint.h"
#include "button/reaction.h"
#include "core/notify.h"
#include "core/process_state.h"
#include "core/sent_message.h"
#include "core/settings_checks.h"
#include "core/shared_settings.h"
#include "core/trace.h"

UINT ShareEntryId(UINT buttonCommand)
{
    if (buttonCommand < IDM_HELP || buttonCommand >= IDM_HELP + SHARE_ENTRY_COMMANDS)
        return 0;
    return SHARE_ENTRY_BASE + SHARE_ENTRY_STEP * (buttonCommand - IDM_HELP);
}

UINT ShareSeparatorId(int index)
{
    if (index < 0 || index >= SHARE_ENTRY_SEPARATORS)
        return 0;
    return SHARE_ENTRY_LEADING_SEPARATOR + SHARE_ENTRY_STEP * index;
}

bool IsShareEntryId(UINT id)
{
    return id >= SHARE_ENTRY_BASE && id < SHARE_ENTRY_END && (id % SHARE_ENTRY_STEP) == 0;
}

UINT ButtonCommandOf(WPARAM systemCommand)
{
    if (systemCommand < SHARE_ENTRY_BASE || systemCommand >= SHARE_ENTRY_LEADING_SEPARATOR ||
        systemCommand % SHARE_ENTRY_STEP != 0)
        return 0;
    const UINT command = IDM_HELP + (UINT)(systemCommand - SHARE_ENTRY_BASE) / SHARE_ENTRY_STEP;
    switch (command) {
    case IDM_HELP:
    case IDM_STOP_SHARING:
    case IDM_CHOOSE_WINDOW:
    case IDM_PAUSE_RESUME:
    case IDM_TOGGLE_WINDOW: return command;
    default: return 0;
    }
}

bool ShareCommandAllowed(UINT buttonCommand, BYTE windowToggleDisabled, LONG pauseItemEnabled,
                         LONG shareState, LONG recordState)
{
    switch (buttonCommand) {
    case IDM_TOGGLE_WINDOW:
        return (ToggleEntry(windowToggleDisabled, recordState).state & MFS_GRAYED) == 0;
    case IDM_PAUSE_RESUME:
        return pauseItemEnabled != 0 &&
               (PauseEntry(shareState, recordState).state & MFS_GRAYED) == 0;
    default: return ButtonCommandOf(ShareEntryId(buttonCommand)) != 0;
    }
}

UINT ShareCommandToTake(const SystemCommandFacts& facts)
{
    const UINT command = ButtonCommandOf(facts.command);
    if (command == 0 || facts.sentByAnotherThread || !facts.menuCarriesEntry)
        return 0;
    if (!ShareCommandAllowed(command, facts.windowToggleDisabled, facts.pauseItemEnabled,
                             facts.shareState, facts.recordState))
        return 0;
    return command;
}

static UINT ItemId(HMENU menu, int position)
{
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_ID;
    if (!GetMenuItemInfoW(menu, (UINT)position, TRUE, &item))
        return 0;
    return item.wID;
}

// The position of an entry by its id, -1 when the menu has none.
static int PositionOf(HMENU menu, UINT id)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (ItemId(menu, i) == id)
            return i;
    return -1;
}

static bool HoldsAnyShareId(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (IsShareEntryId(ItemId(menu, i)))
            return true;
    return false;
}

// Only in a menu that carries our leading separator are these ids ours.
static void DeleteShareEntries(HMENU menu)
{
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
        if (IsShareEntryId(ItemId(menu, i)))
            DeleteMenu(menu, (UINT)i, MF_BYPOSITION);
}

static void InsertEntry(HMENU menu, int position, UINT id, UINT type, UINT state, wchar_t* text)
{
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | ((type & MFT_SEPARATOR) ? 0 : MIIM_STRING);
    item.fType = type;
    item.fState = state;
    item.wID = id;
    item.dwTypeData = text;
    InsertMenuItemW(menu, (UINT)position, TRUE, &item);
}

// Copies the prepared button menu's entries, from position at on.
static void InsertCopyOf(HMENU menu, int at, HMENU popup)
{
    wchar_t none[1] = {};
    InsertEntry(menu, at++, ShareSeparatorId(0), MFT_SEPARATOR, 0, none);
    int separators = 1;
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        wchar_t text[TEXT_BUFFER_CHARS] = {};
        MENUITEMINFOW item = {};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = TEXT_BUFFER_CHARS;
        if (!GetMenuItemInfoW(popup, (UINT)i, TRUE, &item))
            continue;
        const bool separator = (item.fType & MFT_SEPARATOR) != 0;
        const UINT id = separator ? ShareSeparatorId(separators++) : ShareEntryId(item.wID);
        if (id != 0)
            InsertEntry(menu, at++, id, item.fType, item.fState, text);
    }
}

void RefreshShareEntries(HWND window, const subclassData& record)
{
    // Ours first: GetSystemMenu gives a window its own copy of the menu, made
    // only where our entries then go in.
    HMENU loaded = LoadMenuW(processState.module.moduleInstance, MAKEINTRESOURCEW(IDR_BUTTON_MENU));
    HMENU popup = loaded ? GetSubMenu(loaded, 0) : nullptr;
    HMENU menu = popup ? GetSystemMenu(window, FALSE) : nullptr;
    int at = menu ? PositionOf(menu, ShareSeparatorId(0)) : -1;
    if (menu != nullptr && at < 0) {
        if (HoldsAnyShareId(menu)) {
            Trace("System menu holds our ids already: no share entries");
            menu = nullptr;
        } else {
            at = GetMenuItemCount(menu);
        }
    }
    if (menu != nullptr) {
        SetRunTimeEntries(popup, record.state);
        DeleteShareEntries(menu);
        // The application's entries may have moved up meanwhile; ours go back where they began.
        const int count = GetMenuItemCount(menu);
        InsertCopyOf(menu, at < count ? at : count, popup);
    }
    if (loaded)
        DestroyMenu(loaded);
}

void RemoveShareEntries(HWND window)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    if (menu != nullptr && PositionOf(menu, ShareSeparatorId(0)) >= 0)
        DeleteShareEntries(menu);
}

// A window that carries our block has its own copy of the menu already, as
// has one whose menu holds our ids (its application made it to put them in).
static bool MenuCarriesEntry(HWND window, UINT id)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    return menu != nullptr && PositionOf(menu, ShareSeparatorId(0)) >= 0 &&
           PositionOf(menu, id) >= 0;
}

UINT ShareCommandOfMessage(HWND window, WPARAM systemCommand, const subclassData& record)
{
    if (ButtonCommandOf(systemCommand) == 0)
        return 0;  // the application's own: its menu is not looked at
    SystemCommandFacts facts = {};
    facts.command = systemCommand;
    // A chosen entry arrives posted by the menu on this thread.
    facts.sentByAnotherThread = SentByAnotherThread();
    facts.windowToggleDisabled = WindowToggleDisabled();
    facts.pauseItemEnabled = PauseItemEnabled();
    facts.shareState = ShareState();
    facts.recordState = record.state;
    facts.menuCarriesEntry = MenuCarriesEntry(window, (UINT)systemCommand);
    return ShareCommandToTake(facts);
}

bool OpensSystemMenu(HWND window, WPARAM wParam, LPARAM lParam)
{
    return HIWORD(lParam) != 0 || (HMENU)wParam == GetSystemMenu(window, FALSE);
}

void CarryOutShareCommand(subclassData& record, UINT buttonCommand)
{
    Trace("System menu choice: %d", (int)buttonCommand);
    const LONG shareState = ShareState();
    if (!ShareCommandAllowed(buttonCommand, WindowToggleDisabled(), PauseItemEnabled(),
                             shareState, record.state))
        return;
    if (buttonCommand == IDM_PAUSE_RESUME) {
        const int notify = PauseResumeNotification(shareState);
        if (notify != 0)
            NotifyHost(notify, record.window);
        return;
    }
    CarryOut(CommandReaction(buttonCommand, record.state), record, record.window);
}
