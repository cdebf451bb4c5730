#include "test_support.h"

#include "core/lifecycle.h"
#include "core/process_state.h"

void AttachLinkedLibrary()
{
    if (!processState.registry.registryLockReady)
        AttachStep(GetModuleHandleW(nullptr), GetProcessHeap);
}
