#include "button/menu.h"

#include "vorlinthook.h"
#include "resource.h"
#include "button/paint.h"
#include "core/notify.h"
#include "core/process_state.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/registry.h"

struct EntrySetting {
    UINT textId;  // 0: empty text
    UINT state;   // 0 or MFS_GRAYED
};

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

static EntrySetting ToggleEntry(const subclassData& record)
{
    if (sharedSettings.windowToggleDisabled != 0)
        return EntrySetting{IDS_STOP_WINDOW, MFS_GRAYED};
    if (record.state == 1)
        return EntrySetting{IDS_STOP_WINDOW, 0};
    return EntrySetting{IDS_START_WINDOW, 0};  // state 0, or anything else
}

static EntrySetting PauseEntry(const subclassData& record)
{
    switch (sharedSettings.shareState) {
    case 1: return EntrySetting{IDS_PAUSE_ANNOTATE, record.state == 0 ? (UINT)MFS_GRAYED : 0u};
    case 2: return EntrySetting{IDS_RESUME_SHARING, 0};
    case 0: return EntrySetting{IDS_PAUSE_ANNOTATE, MFS_GRAYED};
    default: return EntrySetting{0, 0};
    }
}

void DrawMenu(HWND window, const CaptionGeometry& geometry)
{
    Trace("Draw Menu");
    HMENU menu = LoadMenuW(processState.module.moduleInstance, MAKEINTRESOURCEW(IDR_BUTTON_MENU));
    HMENU popup = GetSubMenu(menu, 0);
    subclassData* record = FindSubclassData(window);
    if (record == nullptr) {
        if (menu)
            DestroyMenu(menu);
        return;
    }
    ApplyEntry(popup, IDM_TOGGLE_WINDOW, ToggleEntry(*record));
    if (sharedSettings.pauseItemEnabled != 0) {
        ApplyEntry(popup, IDM_PAUSE_RESUME, PauseEntry(*record));
    } else {
        DeleteMenu(popup, 0, MF_BYPOSITION);  // the pause entry
        DeleteMenu(popup, 0, MF_BYPOSITION);  // and the separator below it
    }

    RECT windowRect;
    UINT_PTR command = 0;
    if (GetWindowRect(window, &windowRect)) {
        Trace("Opening up the hook menu");
        POINT anchor = GetMenuAnchor(geometry, CurrentButtonLayout(), windowRect.left,
                                     windowRect.top);
        command = (UINT_PTR)TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                           anchor.x, anchor.y, 0, window, nullptr);
        Trace("pop up menu choice: %d", (int)command);
    }

    switch (command) {
    case IDM_HELP: NotifyHost(NOTIFY_HELP, window); break;
    case IDM_STOP_SHARING: NotifyHost(NOTIFY_STOP_SHARING, nullptr); break;
    case IDM_CHOOSE_WINDOW: NotifyHost(NOTIFY_CHOOSE_WINDOW, window); break;
    case IDM_TOGGLE_WINDOW:
        if (record->state == 1) {
            record->state = 0;
            NotifyHost(NOTIFY_STOP_WINDOW, window);
        } else if (record->state == 0) {
            record->state = 1;
            NotifyHost(NOTIFY_START_WINDOW, window);
        }
        break;
    default: break;
    }
    if (menu)
        DestroyMenu(menu);

    if (command == IDM_PAUSE_RESUME) {
        // The host may have changed the share state while the menu was open.
        LONG shareState = sharedSettings.shareState;
        if (shareState == 1)
            NotifyHost(NOTIFY_PAUSE, window);
        else if (shareState == 2)
            NotifyHost(NOTIFY_RESUME, window);
    }
}
