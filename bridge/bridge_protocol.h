// What the host side and the bridge say to each other: over the bridge's
// named pipe, one request and one reply per connection, in layouts that are
// the same in both widths.
#pragma once
#include <windows.h>

#include <wchar.h>

enum BridgeCommand : UINT32 {
    BRIDGE_PING = 1,              // nothing; answers 0
    BRIDGE_SET_MAIN_WINDOW = 2,   // window
    BRIDGE_SET_SHARE_STATE = 3,   // value
    BRIDGE_SET_FLAGS = 4,         // the flags, and share state 1, as a hook command writes them
    BRIDGE_SET_HOOK_WINDOW = 5,   // window, flags; result of the hook command
    BRIDGE_UNHOOK_WINDOW = 6,     // window; result of the release command
    BRIDGE_SET_IME_HOOK = 7,      // window; 1 when the IME-off hook is on its thread
    BRIDGE_REMOVE_IME_HOOK = 8,   // window; 1 when a hook on its thread was removed
    BRIDGE_QUIT = 9,              // the bridge ends after answering
};

enum BridgeStatus : UINT32 {
    BRIDGE_DONE = 1,
    BRIDGE_REFUSED = 2,  // the request did not come from the process that started the bridge
    BRIDGE_UNKNOWN = 3,  // no such command
};

struct BridgeRequest {
    UINT32 command;
    INT32 value;
    INT64 window;  // window handles are 32-bit values, sign-extended
    BYTE followActivation;
    BYTE windowToggleDisabled;
    BYTE pauseItemEnabled;
    BYTE reserved[5];
};
static_assert(sizeof(BridgeRequest) == 24, "one layout in both widths");

// lastError: what GetLastError said right after the library's call, which
// the host's side sets again, so that a host learns how a command went as it
// would from the library in its own process.
struct BridgeReply {
    UINT32 status;
    UINT32 lastError;
    INT64 result;
};
static_assert(sizeof(BridgeReply) == 16, "one layout in both widths");

// A connection that sends nothing, or does not take its reply, is dropped
// after this long, so that no process can hold the bridge.
enum { BRIDGE_IO_TIMEOUT_MS = 1000 };

// The bridge's pipe is named after the bridge's process id. Whoever took the
// name first gains nothing: the bridge opens the pipe as its first instance or
// not at all, and the host talks only to a server whose process is the bridge.
inline void BridgePipeName(DWORD bridgePid, wchar_t* name, size_t chars)
{
    swprintf(name, chars, L"\\\\.\\pipe\\vorlintbridge-%lu", (unsigned long)bridgePid);
}

inline INT64 BridgeWindowValue(HWND window) { return (INT64)(LONG_PTR)window; }
inline HWND BridgeWindow(INT64 value) { return (HWND)(LONG_PTR)value; }
