// The caption button's drop-down menu: its entries set from the shared
// settings, shown under the button, the choice carried out.
#include "button/menu.h"

#include "vorlinthook.h"
#include "resource.h"
#include "button/paint.h"
#include "button/reaction.h"
#include "core/notify.h"
#include "core/process_state.h"
#include "core/settings_checks.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/registry.h"

static void ApplyEntry(HMENU popup, UINT command, EntrySetting setting)
{
    wchar_t text[TEXT_BUFFER_CHARS] = {};
    if (setting.textId)
        LoadStringW(processState.module.moduleInstance, setting.textId, text, TEXT_BUFFER_CHARS);
    MENUITEMINFOW item = {};
    item.cbSize = MENU_ITEM_INFO_SIZE;
    item.fMask = MIIM_STATE | MIIM_TYPE | MIIM_DATA;
    item.fType = MFT_STRING;
    item.fState = setting.state;
    item.dwItemData = 0;
    item.dwTypeData = text;
    SetMenuItemInfoW(popup, command, FALSE, &item);
}

EntrySetting ToggleEntry(BYTE windowToggleDisabled, LONG recordState)
{
    if (windowToggleDisabled != 0)
        return EntrySetting{IDS_STOP_WINDOW, MFS_GRAYED};
    if (recordState == 1)
        return EntrySetting{IDS_STOP_WINDOW, 0};
    return EntrySetting{IDS_START_WINDOW, 0};  // state 0, or anything else
}

EntrySetting PauseEntry(LONG shareState, LONG recordState)
{
    switch (shareState) {
    case 1: return EntrySetting{IDS_PAUSE_ANNOTATE, recordState == 0 ? (UINT)MFS_GRAYED : 0u};
    case 2: return EntrySetting{IDS_RESUME_SHARING, 0};
    case 0: return EntrySetting{IDS_PAUSE_ANNOTATE, MFS_GRAYED};
    default: return EntrySetting{0, 0};
    }
}

Reaction CommandReaction(UINT_PTR command, LONG recordState)
{
    switch (command) {
    case IDM_HELP: return Reaction{recordState, NOTIFY_HELP, true};
    case IDM_STOP_SHARING: return Reaction{recordState, NOTIFY_STOP_SHARING, false};
    case IDM_CHOOSE_WINDOW: return Reaction{recordState, NOTIFY_CHOOSE_WINDOW, true};
    case IDM_TOGGLE_WINDOW:
        if (recordState == 1)
            return Reaction{0, NOTIFY_STOP_WINDOW, true};
        if (recordState == 0)
            return Reaction{1, NOTIFY_START_WINDOW, true};
        return Reaction{recordState, 0, false};
    default: return Reaction{recordState, 0, false};  // the pause entry answers later
    }
}

int PauseResumeNotification(LONG shareState)
{
    switch (shareState) {
    case 1: return NOTIFY_PAUSE;
    case 2: return NOTIFY_RESUME;
    default: return 0;
    }
}

void SetRunTimeEntries(HMENU popup, LONG recordState)
{
    ApplyEntry(popup, IDM_TOGGLE_WINDOW,
               ToggleEntry(WindowToggleDisabled(), recordState));
    if (PauseItemEnabled() != 0) {
        ApplyEntry(popup, IDM_PAUSE_RESUME, PauseEntry(ShareState(), recordState));
    } else {
        DeleteMenu(popup, 0, MF_BYPOSITION);  // the pause entry
        DeleteMenu(popup, 0, MF_BYPOSITION);  // and the separator below it
    }
}

// Sets the two run-time entries, shows the menu under the button and returns
// the chosen command, 0 when it was dismissed or could not be placed.
static UINT_PTR ChooseFromMenu(HMENU popup, HWND window, const CaptionGeometry& geometry,
                               LONG recordState)
{
    SetRunTimeEntries(popup, recordState);
    RECT windowRect;
    if (!GetWindowRect(window, &windowRect))
        return 0;
    Trace("Opening up the hook menu");
    POINT anchor =
        GetMenuAnchor(geometry, ButtonLayoutFor(geometry), windowRect.left, windowRect.top);
    UINT_PTR command = (UINT_PTR)TrackPopupMenu(
        popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | MenuAlignment(geometry),
        anchor.x, anchor.y, 0, window, nullptr);
    Trace("pop up menu choice: %d", (int)command);
    return command;
}

void ShowButtonMenu(HWND window, const CaptionGeometry& geometry, LONG recordState)
{
    Trace("Draw Menu");
    HMENU menu = LoadMenuW(processState.module.moduleInstance, MAKEINTRESOURCEW(IDR_BUTTON_MENU));
    UINT_PTR command = ChooseFromMenu(GetSubMenu(menu, 0), window, geometry, recordState);
    // The window may have been released during the menu's loop (sharing
    // switched off, the host's command): then the choice acts on nothing.
    // Its record is therefore looked up afresh, not taken from before the loop.
    subclassData* record = command ? FindSubclassData(window) : nullptr;
    if (record && StillSubclassed(window))
        CarryOut(CommandReaction(command, record->state), *record, window);
    else
        command = 0;
    if (menu)
        DestroyMenu(menu);  // with its pop-up
    if (command == IDM_PAUSE_RESUME) {
        // Read now: the host may have changed the share state while the menu was open.
        const int notify = PauseResumeNotification(ShareState());
        if (notify != 0)
            NotifyHost(notify, window);
    }
}

void DrawMenu(HWND window, const CaptionGeometry& geometry)
{
    if (const subclassData* record = FindSubclassData(window))
        ShowButtonMenu(window, geometry, record->state);
}
