// The module's reference on itself: while code of ours can still run in the
// process, the module stays mapped, whatever reference the platform drops.
//
// Windows unloads a hook's module once the last hook is gone, at a message a
// thread retrieves, which may be inside a modal loop entered through one of
// our procedures, while another thread is inside one, or while a window still
// runs one under another party's procedure. So the module holds a reference
// on itself from the first procedure or overlay of ours installed until the
// last is gone and no call of ours is on any stack; a thread of the module's
// own then drops it, after a settling time, from a frame that ends in
// FreeLibraryAndExitThread, so no code of ours runs once it is unmapped.
// What it costs a host: while a window runs a procedure of ours (also as a
// pass-through below another party's), the module stays mapped in that
// process, and its file cannot be replaced until the window ends or the
// application exits; a versioned file name lets a new version load beside it.
#pragma once
#include <windows.h>

// Time a dropping thread lets the last calls of ours return before it looks again.
enum { MODULE_SETTLE_MS = 200 };

void StartModuleHold();
void EndModuleHold();  // the detach step: nothing is taken or dropped any more

// One more or one fewer thing that can call into us: a window procedure of
// ours installed in a window's chain, or an overlay.
void HoldModule();
void ReleaseModuleHold();

// Around the body of every entry point the system calls: window procedures
// and hook procedures.
struct OurCall {
    OurCall();
    ~OurCall();
    OurCall(const OurCall&) = delete;
    OurCall& operator=(const OurCall&) = delete;
};
