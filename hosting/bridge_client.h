// The host's side of the bridge: starting it, one request at a time, ending it.
#pragma once
#include <windows.h>

#include "bridge_protocol.h"

struct BridgeClient {
    HANDLE process;  // null while no bridge runs
    HANDLE job;      // ends the bridge when the host's last handle to it closes
    DWORD pid;
    wchar_t pipe[96];
};

// A bridge that has not opened its pipe this long after its start is given up.
enum { BRIDGE_START_TIMEOUT_MS = 10000 };

bool BridgeStart(BridgeClient* bridge, const wchar_t* path);
bool BridgeRunning(const BridgeClient& bridge);
// One request and its reply; false when the bridge did not answer within
// timeoutMs or is gone (the next start makes a new one).
bool BridgeCall(BridgeClient* bridge, const BridgeRequest& request, DWORD timeoutMs,
                BridgeReply* reply);
void BridgeStop(BridgeClient* bridge);
