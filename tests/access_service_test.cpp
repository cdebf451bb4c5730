// The access thread's start as the decorated threads see it, in this
// process: a start that is slow (the new thread held before its apartment is
// made) keeps no other decorated thread from telling its changes.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <oleacc.h>

#include "decorated_fixture.h"
#include "access/access_service.h"

namespace {

HANDLE& StartMayGoOn()
{
    static HANDLE event = nullptr;
    return event;
}

// The access thread's first step, held until the test lets it go on.
HRESULT WINAPI SlowCoInitializeEx(void* reserved, DWORD flags)
{
    WaitForSingleObject(StartMayGoOn(), 10000);
    return CoInitializeEx(reserved, flags);
}

struct Asker {
    HWND window;
    HANDLE asking;
    LRESULT answer;
};

// A client's request for the window's title bar, as its thread takes it:
// the first one starts the access thread and waits for it.
DWORD WINAPI AskForTitleBar(void* parameter)
{
    Asker& asker = *(Asker*)parameter;
    SetEvent(asker.asking);
    asker.answer = 0;
    AnswerTitleBarObject(asker.window, 0, (LPARAM)(DWORD)OBJID_TITLEBAR, &asker.answer);
    return 0;
}

void CALLBACK IgnoreEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}

class AccessStart : public Decorated {
protected:
    void SetUp() override
    {
        Decorated::SetUp();
        if (HasFatalFailure())
            return;
        AccessState& access = processState.access;
        ASSERT_EQ(access.server, nullptr) << "no access thread before the test";
        AccessFunctions& f = access.functions;
        f.coInitializeEx = SlowCoInitializeEx;
        f.coUninitialize = CoUninitialize;
        f.coDisconnectObject = (decltype(f.coDisconnectObject))CoDisconnectObject;
        f.coLockObjectExternal = (decltype(f.coLockObjectExternal))CoLockObjectExternal;
        f.sysAllocString = SysAllocString;
        f.lresultFromObject = (decltype(f.lresultFromObject))LresultFromObject;
        f.objectFromLresult = (decltype(f.objectFromLresult))ObjectFromLresult;
        f.createStdAccessibleObject =
            (decltype(f.createStdAccessibleObject))CreateStdAccessibleObject;
        access.loaded = true;
        StartMayGoOn() = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(StartMayGoOn(), nullptr);
    }
    void TearDown() override
    {
        if (StartMayGoOn()) {
            SetEvent(StartMayGoOn());
            ShutdownAccess();  // a thread still running is ended, its handles closed
            CloseHandle(StartMayGoOn());
        }
        StartMayGoOn() = nullptr;
        Decorated::TearDown();
    }
};

// One thread's request waits for the access thread to start; meanwhile the
// decorated window of another thread tells a change (a listener is there):
// it does so at once, not after that wait.
TEST_F(AccessStart, ASlowStartStallsNoOtherDecoratedThread)
{
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr,
                                         IgnoreEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    ASSERT_TRUE(IsWinEventHookInstalled(EVENT_OBJECT_SHOW)) << "a listener is there";
    NoteButtonChange(window_);  // the system's title bar children counted once, before
    Asker asker = {window_, CreateEventW(nullptr, TRUE, FALSE, nullptr), 0};
    HANDLE asking = CreateThread(nullptr, 0, AskForTitleBar, &asker, 0, nullptr);
    ASSERT_NE(asking, nullptr);
    ASSERT_EQ(WaitForSingleObject(asker.asking, 5000), WAIT_OBJECT_0);
    Sleep(300);  // the request is in its wait for the starting thread

    const DWORD before = GetTickCount();
    NoteButtonChange(window_);
    const DWORD took = GetTickCount() - before;
    printf("a change told during the start: %lu ms (the start's bound %d ms)\n",
           (unsigned long)took, (int)ACCESS_START_TIMEOUT_MS);
    EXPECT_LT(took, (DWORD)ACCESS_START_TIMEOUT_MS / 4) << "stalled by the start";

    SetEvent(StartMayGoOn());
    // The access thread may ask this window's thread while it serves.
    for (int i = 0; i < 250 && WaitForSingleObject(asking, 0) == WAIT_TIMEOUT; ++i)
        PumpMessages(20);
    EXPECT_EQ(WaitForSingleObject(asking, 0), WAIT_OBJECT_0);
    UnhookWinEvent(hook);
    CloseHandle(asking);
    CloseHandle(asker.asking);
}

}  // namespace
