// The library's private state in one process: one part per owner, each type
// declared beside its owner. Each field starts at its load-time value; the
// attach step resets the whole state in one statement.
#pragma once
#include <windows.h>
#include "access/access_state.h"
#include "button/button_state.h"
#include "core/module_state.h"
#include "ime/ime_state.h"
#include "subclass/control_state.h"
#include "subclass/hook_state.h"
#include "subclass/host_state.h"
#include "subclass/overlay_state.h"
#include "subclass/registry_state.h"

// Teardown order (the detach step): the IME first, then the button overlays
// (each destroyed on its own thread, then their class), then the threads' caption
// hooks (so that windows of other threads can answer without our hook), then
// the original window procedures put back (which needs the registry and its lock), then
// the bitmaps, and the registry's pool and lock last. Nothing may use the
// registry after that.
struct ProcessState {
    HookState hook;        // the caption hook (subclass/caption_hook.cpp), the IME-off hook
    ModuleState module;    // the attach step (core/lifecycle.cpp)
    ButtonState button;    // painting (button/paint.cpp)
    RegistryState registry;  // the SubclassRegistry (subclass/registry.cpp)
    ImeState ime;          // the IME-off hook (ime/ime_hook.cpp)
    OverlayState overlay;  // the button overlays (subclass/overlay.cpp)
    AccessState access;    // the accessible button (access/access_service.cpp)
    ControlState control;  // the caption control message (subclass/control_channel.cpp)
    HostState host;        // the host last seen (subclass/host_watch.cpp)
};

extern ProcessState processState;
