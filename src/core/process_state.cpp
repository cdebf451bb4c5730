// The one ProcessState of this process.
#include "core/process_state.h"

ProcessState processState;
