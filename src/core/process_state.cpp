#include "core/process_state.h"

ProcessState processState;
