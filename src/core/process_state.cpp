#include "core/process_state.h"

ProcessState processState = {
    nullptr, false, nullptr, nullptr,
    INITIAL_BUTTON_WIDTH, BUTTON_HEIGHT,
    {},
    nullptr, nullptr, nullptr, {}, false,
    nullptr, nullptr, nullptr, nullptr, nullptr, false, -1, nullptr,
};
