// The settings block, in a section that the system maps once for all processes.
#include "core/shared_settings.h"

// Initialised, so the values are stored in the file; "shared" makes one copy
// for every process that maps this module from the same path.
__attribute__((section(".shared"), shared)) SharedSettings sharedSettings = {
    0,       // hookMessage
    nullptr, // mainWindow
    1,       // shareState
    1,       // pauseItemEnabled
    0,       // windowToggleDisabled
    0,       // captionMessage
    nullptr, // lastHookedWindow
    2,       // buttonMargin
};
