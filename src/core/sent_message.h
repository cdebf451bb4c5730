// Whether the message being handled was sent by another thread or process:
// what a post, a dispatch or a call on the window's own thread never is.
#pragma once
#include <windows.h>

inline bool SentByAnotherThread()
{
    return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0;
}
