// The settings block, in a section that the system maps once for all processes.
#include "core/shared_settings.h"

// Initialised, so the values are stored in the file; "shared" makes one copy
// for every process that maps this module from the same path.
__attribute__((section(".shared"), shared)) SharedSettings sharedSettings = {
    DEFAULT_HOOK_MESSAGE,
    nullptr,  // mainWindow
    DEFAULT_SHARE_STATE,
    DEFAULT_PAUSE_ITEM_ENABLED,
    DEFAULT_WINDOW_TOGGLE_DISABLED,
    WM_NULL,  // captionMessage
    nullptr,  // lastHookedWindow
    DEFAULT_BUTTON_MARGIN,
};
