// Queries that the notification sink (peer.exe sink) answers, sent with
// SendMessage from the test process.
#pragma once
#include <windows.h>

#define SINK_CLASS L"VorlintSink"
enum {
    SINK_COUNT = WM_APP + 1,       // number of WM_COPYDATA received
    SINK_CODE = WM_APP + 2,        // wParam i: dwData of the i-th
    SINK_WINDOW = WM_APP + 3,      // wParam i: its wParam
    SINK_PAYLOAD = WM_APP + 4,     // wParam i: cbData, plus 0x10000 when lpData was set
    SINK_CLEAR = WM_APP + 5,
    SINK_STALL = WM_APP + 6,       // wParam ms: the next WM_COPYDATA sleeps that long
    SINK_SENDER = WM_APP + 7,      // wParam i: the thread id that sent it (InSendMessageEx)
    SINK_HANG = WM_APP + 8,        // posted, wParam ms: the sink stops taking messages that long
    SINK_RESTORE_ON_NEXT = WM_APP + 9,  // the next WM_COPYDATA sends its window CAPTION_RESTORE
    SINK_RELEASE_ON_NEXT = WM_APP + 10, // the next WM_COPYDATA releases its window with
                                        // TalmorUnHookWindow, as a host would
};
