// The settings block's initial values and the pointers the library reads
// and writes it through.
#include "core/shared_settings.h"

const SharedSettings initialSettings = {
    DEFAULT_HOOK_MESSAGE,
    nullptr,  // mainWindow
    DEFAULT_SHARE_STATE,
    DEFAULT_PAUSE_ITEM_ENABLED,
    DEFAULT_WINDOW_TOGGLE_DISABLED,
    WM_NULL,  // captionMessage
    nullptr,  // lastHookedWindow
    DEFAULT_BUTTON_MARGIN,
};

SharedSettings privateSettings = initialSettings;
SharedSettings* sharedSettingsView = &privateSettings;
SharedSettings* sharedSettingsWrites = &privateSettings;
