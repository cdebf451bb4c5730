// The choice for a caption hook call nested inside others on its thread.
#include "subclass/nested_calls.h"

CallFate FateOfCall(const StepsUnderWay* underWay, int count, HWND window, HookSteps steps)
{
    // Only the window's innermost steps count: a release inside a decoration
    // of the window, and a decoration inside that, are commands in their order.
    for (int i = count - 1; i >= 0; --i) {
        if (underWay[i].window != window)
            continue;
        if (underWay[i].steps == steps)
            return CALL_REPEATS;
        break;
    }
    return count < MAX_NESTED_HOOK_CALLS ? CALL_CARRIED_OUT : CALL_TOO_DEEP;
}
