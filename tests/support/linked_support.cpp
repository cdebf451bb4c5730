// The attach step for test programs that link the library's objects.
#include "test_support.h"

#include "core/lifecycle.h"
#include "core/process_state.h"

void AttachLinkedLibrary()
{
    if (!processState.registry.registryLockReady)
        AttachStep(GetModuleHandleW(nullptr), GetProcessHeap);
}
