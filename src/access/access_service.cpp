// The access thread: its start at a client's first request, the entries of
// the windows it serves, the events, and its end at the last release.
#include "access/access_service.h"

#include <ole2.h>
#include <oleacc.h>

#include "access/access_parts.h"
#include "access/title_bar_object.h"
#include "core/process_state.h"
#include "core/system_library.h"
#include "core/trace.h"
#include "subclass/control_channel.h"
#include "subclass/overlay.h"
#include "subclass/record_side.h"
#include "subclass/registry.h"

enum {
    ACCESS_GET_TITLE_BAR = WM_APP + 1,  // wParam window, lParam WM_GETOBJECT's wParam
    ACCESS_GET_BUTTON,                  // wParam overlay, lParam WM_GETOBJECT's wParam
    ACCESS_RELEASE,                     // wParam window
    ACCESS_SHUTDOWN,                    // everything released, the thread ends
    ACCESS_DISCARD,                     // wParam button, lParam title bar of a record gone
};

static AccessState& access = processState.access;

static LONG ObjectIdOf(LPARAM lParam)
{
    return (LONG)(DWORD)lParam;  // 32 bits in either width
}

// ---- entries, each in its window's record

// The window's entry, in use or free, found before the lock is taken: the
// registry's lock is never taken under the entries' lock. Null for a window
// without a record, which has no entry.
static AccessEntry* SlotOf(HWND window)
{
    subclassData* record = window ? FindSubclassData(window) : nullptr;
    RecordSide* side = record ? SideOf(*record) : nullptr;
    return side ? &side->access : nullptr;
}

// Under the lock: the slot's entry where it is the window's.
static AccessEntry* FindEntry(AccessEntry* slot, HWND window)
{
    return slot && window && slot->window == window ? slot : nullptr;
}

// Under the exclusive lock: the slot taken for its window, or given up.
static void Claim(AccessEntry& entry, HWND window, const ButtonView& told)
{
    entry = AccessEntry{};
    entry.window = window;
    entry.told = told;
    ++access.entriesInUse;
    InterlockedExchange(&access.watched, 1);
}

static void Clear(AccessEntry& entry)
{
    if (entry.window == nullptr)
        return;
    entry = AccessEntry{};
    if (--access.entriesInUse <= 0) {
        access.entriesInUse = 0;
        InterlockedExchange(&access.watched, 0);
    }
}

static bool Served(const AccessEntry& entry)
{
    return entry.button != nullptr || entry.titleBar != nullptr;
}

// On the access thread, which alone writes the objects: read without the lock.
static bool AnyServedEntry()
{
    RecordSide* side = nullptr;
    return SidesWhere([](const RecordSide& s) { return s.access.window != nullptr && Served(s.access); },
                      &side, 1) != 0;
}

// ---- on the access thread

template <class Function> static bool Load(HMODULE module, const char* name, Function* to)
{
    *to = module ? (Function)(void*)GetProcAddress(module, name) : nullptr;
    return *to != nullptr;
}

// Once per process; the system libraries stay loaded from then on, as an
// unload under a proxy of theirs could not be undone.
static bool LoadFunctions()
{
    if (access.loaded)
        return true;
    HMODULE ole = LoadSystemLibrary(L"ole32.dll");
    HMODULE automation = LoadSystemLibrary(L"oleaut32.dll");
    HMODULE accessibility = LoadSystemLibrary(L"oleacc.dll");
    AccessFunctions& f = access.functions;
    access.loaded = Load(ole, "CoInitializeEx", &f.coInitializeEx) &&
                    Load(ole, "CoUninitialize", &f.coUninitialize) &&
                    Load(ole, "CoDisconnectObject", &f.coDisconnectObject) &&
                    Load(ole, "CoLockObjectExternal", &f.coLockObjectExternal) &&
                    Load(automation, "SysAllocString", &f.sysAllocString) &&
                    Load(accessibility, "LresultFromObject", &f.lresultFromObject) &&
                    Load(accessibility, "CreateStdAccessibleObject",
                         &f.createStdAccessibleObject) &&
                    Load(accessibility, "ObjectFromLresult", &f.objectFromLresult);
    return access.loaded;
}

// Each object's stub lives as long as the object: without this lock every
// request whose client let go of the last proxy before the next one made a
// stub afresh, and what COM keeps of each (1 KB in the target under Wine)
// stayed. The disconnection ends the lock with everything else.
static void KeepStub(IAccessible* object)
{
    if (object)
        access.functions.coLockObjectExternal(object, TRUE, FALSE);
}

// Disconnected first: a client's call then fails in COM, never reaches us.
static void ReleaseObjects(const AccessEntry& entry)
{
    if (entry.titleBar) {
        entry.titleBar->Disconnect();
        entry.titleBar->Release();
    }
    if (entry.button) {
        entry.button->Disconnect();
        entry.button->Release();
    }
}

static void ReleaseEntry(AccessEntry& entry)
{
    ReleaseObjects(entry);
    AcquireSRWLockExclusive(&access.lock);
    Clear(entry);
    ReleaseSRWLockExclusive(&access.lock);
}

static AccessEntry* EntryFor(HWND window)
{
    ButtonView now;  // read before the lock: the read may ask the window
    if (!ReadButtonView(window, &now))
        return nullptr;  // released meanwhile: nothing would ever end its entry
    AccessEntry* slot = SlotOf(window);
    if (slot == nullptr)
        return nullptr;
    AcquireSRWLockExclusive(&access.lock);
    AccessEntry* entry = FindEntry(slot, window);
    if (entry == nullptr && slot->window == nullptr) {
        Claim(*slot, window, now);
        entry = slot;
    }
    ReleaseSRWLockExclusive(&access.lock);
    return entry;
}

// The button for the window as it shows now: an object of the other mode
// is disconnected and made again.
static ButtonAccessible* ButtonOf(AccessEntry& entry, HWND overlay)
{
    if (entry.button && entry.button->Overlay() != overlay) {
        if (entry.titleBar) {
            entry.titleBar->Disconnect();
            entry.titleBar->Release();
            entry.titleBar = nullptr;
        }
        entry.button->Disconnect();
        entry.button->Release();
        entry.button = nullptr;
    }
    if (entry.button == nullptr) {
        entry.button = ButtonAccessible::Create(entry.window, overlay);
        KeepStub(entry.button);
    }
    return entry.button;
}

// ---- answers, made here and taken by the asking thread

// An answer taken back: its reference unmarshalled and let go, its atom and
// mapping gone with it.
static void TakeBack(AccessAnswer& slot)
{
    const LRESULT answer = (LRESULT)InterlockedExchangePointer((PVOID volatile*)&slot.answer,
                                                               nullptr);
    if (answer == 0)
        return;  // taken by the asking thread
    IUnknown* object = nullptr;
    if (SUCCEEDED(access.functions.objectFromLresult(answer, UNKNOWN_IID, 0, (void**)&object)) &&
        object)
        object->Release();
}

// Answers that their asking threads have given up on (older than the bound
// of their wait), or all of them at the end.
static void TakeBackGivenUp(bool all)
{
    const DWORD now = GetTickCount();
    for (AccessAnswer& slot : access.answers)
        if (slot.answer != 0 && (all || now - slot.madeAt > ACCESS_REQUEST_TIMEOUT_MS))
            TakeBack(slot);
}

// Where every slot is in use, the oldest answer is taken back for the new one.
static void Record(LRESULT answer)
{
    AccessAnswer* slot = nullptr;
    for (AccessAnswer& each : access.answers)
        if (each.answer == 0) {
            slot = &each;
            break;
        }
    if (slot == nullptr) {
        slot = &access.answers[0];
        for (AccessAnswer& each : access.answers)
            if (GetTickCount() - each.madeAt > GetTickCount() - slot->madeAt)
                slot = &each;
        TakeBack(*slot);
    }
    slot->madeAt = GetTickCount();
    InterlockedExchangePointer((PVOID volatile*)&slot->answer, (PVOID)answer);
}

// On the asking thread: false where the access thread took it back first.
static bool Take(LRESULT answer)
{
    for (AccessAnswer& slot : access.answers)
        if (InterlockedCompareExchangePointer((PVOID volatile*)&slot.answer, nullptr,
                                              (PVOID)answer) == (PVOID)answer)
            return true;
    return false;
}

// A failure is no answer: the request then goes on to the window's own procedure.
static LRESULT Answer(IAccessible* object, LPARAM getObjectWParam)
{
    TakeBackGivenUp(false);
    const LRESULT answer =
        object ? access.functions.lresultFromObject(ACCESSIBLE_IID, (WPARAM)getObjectWParam,
                                                    object)
               : 0;
    if (answer <= 0)
        return 0;
    Record(answer);
    return answer;
}

static LRESULT ServeTitleBar(HWND window, LPARAM getObjectWParam)
{
    AccessEntry* entry = IsWindow(window) ? EntryFor(window) : nullptr;
    if (entry == nullptr)
        return 0;
    ButtonAccessible* button = ButtonOf(*entry, nullptr);
    if (button && entry->titleBar == nullptr) {
        // The system's own title bar where it has one (Windows); ours alone where not.
        IAccessible* system = nullptr;
        if (FAILED(access.functions.createStdAccessibleObject(window, OBJID_TITLEBAR,
                                                              ACCESSIBLE_IID, (void**)&system)))
            system = nullptr;
        entry->titleBar = TitleBarAccessible::Create(window, system, button);
        if (entry->titleBar == nullptr && system)
            system->Release();
        KeepStub(entry->titleBar);
        if (entry->titleBar) {
            // Events name the button by its child id after the system's children.
            InterlockedExchange(&access.systemChildren, entry->titleBar->SystemChildren());
        }
    }
    return Answer(entry->titleBar, getObjectWParam);
}

static LRESULT ServeButton(HWND overlay, LPARAM getObjectWParam)
{
    HWND window = GetWindow(overlay, GW_OWNER);
    AccessEntry* entry = window && IsWindow(overlay) ? EntryFor(window) : nullptr;
    return entry ? Answer(ButtonOf(*entry, overlay), getObjectWParam) : 0;
}

static void Retire(HWND server)
{
    TakeBackGivenUp(true);
    AcquireSRWLockExclusive(&access.lock);
    access.server = nullptr;  // a later request starts a new thread
    ReleaseSRWLockExclusive(&access.lock);
    DestroyWindow(server);
    PostQuitMessage(0);
}

static LRESULT CALLBACK ServerProc(HWND server, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case ACCESS_GET_TITLE_BAR: return ServeTitleBar((HWND)wParam, lParam);
    case ACCESS_GET_BUTTON: return ServeButton((HWND)wParam, lParam);
    case ACCESS_RELEASE: {
        AccessEntry* slot = SlotOf((HWND)wParam);
        AcquireSRWLockShared(&access.lock);
        AccessEntry* entry = FindEntry(slot, (HWND)wParam);
        ReleaseSRWLockShared(&access.lock);
        if (entry)
            ReleaseEntry(*entry);
        if (!AnyServedEntry())
            Retire(server);
        return 0;
    }
    case ACCESS_DISCARD: {
        AccessEntry gone = {};
        gone.button = (ButtonAccessible*)wParam;
        gone.titleBar = (TitleBarAccessible*)lParam;
        ReleaseObjects(gone);
        if (!AnyServedEntry())
            Retire(server);
        return 0;
    }
    case ACCESS_SHUTDOWN:
        for (bool more = true; more;) {
            enum { BATCH = 64 };
            RecordSide* sides[BATCH];
            const int count = SidesWhere(
                [](const RecordSide& side) { return side.access.window != nullptr; }, sides, BATCH);
            for (int i = 0; i < count; ++i)
                ReleaseEntry(sides[i]->access);
            more = count == BATCH;
        }
        Retire(server);
        return 0;
    }
    return DefWindowProcW(server, message, wParam, lParam);
}

static bool RegisterServerClass()
{
    if (access.windowClass != 0)
        return true;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ServerProc;
    windowClass.hInstance = processState.module.moduleInstance;
    windowClass.lpszClassName = ACCESS_CLASS_NAME;
    access.windowClass = RegisterClassExW(&windowClass);
    return access.windowClass != 0;
}

static DWORD WINAPI ServerMain(void* parameter)
{
    HMODULE held = (HMODULE)parameter;  // the library, held while this thread runs
    HANDLE ready = access.startReady;
    const bool com = LoadFunctions() &&
                     SUCCEEDED(access.functions.coInitializeEx(
                         nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    HWND server = com && RegisterServerClass()
                      ? CreateWindowExW(0, ACCESS_CLASS_NAME, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, processState.module.moduleInstance, nullptr)
                      : nullptr;
    // A thread started after an earlier one was given up on, while that one
    // was still starting: only one serves, the other ends at once.
    bool lost = false;
    if (server && InterlockedCompareExchangePointer((PVOID volatile*)&access.server, server,
                                                    nullptr) != nullptr) {
        DestroyWindow(server);
        server = nullptr;
        lost = true;
    }
    InterlockedExchange(&access.starting, 0);
    SetEvent(ready);
    if (server) {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    Trace("Access thread ends");
    if (com)
        access.functions.coUninitialize();
    if (!lost)  // the serving thread's end is the one the detach step waits for
        SetEvent(access.leftOurCode);
    FreeLibraryAndExitThread(held, 0);
}

// Under the exclusive lock: a new thread, unless one started within the
// bound is still starting; the event that says it is ready, to be waited on
// after the lock is let go. *held, the library's reference for the thread,
// is handed over (nulled) where a thread starts. The new thread's handle
// replaces the last one's.
static HANDLE StartServer(HMODULE* held)
{
    const DWORD now = GetTickCount();
    if (access.starting && now - access.startedAt < ACCESS_START_TIMEOUT_MS)
        return access.startReady;
    if (access.startReady == nullptr)
        access.startReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (access.leftOurCode == nullptr)
        access.leftOurCode = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (access.startReady == nullptr || access.leftOurCode == nullptr)
        return nullptr;
    ResetEvent(access.leftOurCode);
    ResetEvent(access.startReady);  // a late signal of a thread given up on
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, ServerMain, *held, 0, &id);
    if (thread == nullptr)
        return nullptr;
    *held = nullptr;
    if (access.thread)
        CloseHandle(access.thread);
    access.thread = thread;
    access.threadId = id;
    access.starting = 1;
    access.startedAt = now;
    return access.startReady;
}

// ---- on a decorated window's thread

static HWND CurrentServer()
{
    AcquireSRWLockShared(&access.lock);
    HWND server = access.server;
    ReleaseSRWLockShared(&access.lock);
    return server;
}

// The lock is held only to start the thread, never across a wait: not the
// wait for the thread, nor the loader's for the library's reference (taken
// before, let go after where no thread took it). Every decorated thread
// takes the lock to tell a change.
static HWND Server()
{
    if (HWND server = CurrentServer())
        return server;
    HMODULE held = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCWSTR)(void*)ServerMain,
                            &held))
        return nullptr;
    AcquireSRWLockExclusive(&access.lock);
    HWND server = access.server;
    const HANDLE ready = server ? nullptr : StartServer(&held);
    ReleaseSRWLockExclusive(&access.lock);
    if (held)
        FreeLibrary(held);  // no thread took it: one more than the caller's own
    if (ready == nullptr)
        return server;
    WaitForSingleObject(ready, ACCESS_START_TIMEOUT_MS);
    return CurrentServer();
}

static bool Ask(UINT request, WPARAM wParam, LPARAM lParam, LRESULT* answer)
{
    // A thread that was just ending refused the request: once more, to a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        HWND server = Server();
        DWORD_PTR result = 0;
        if (server == nullptr)
            return false;
        if (SendMessageTimeoutW(server, request, wParam, lParam, SMTO_NORMAL,
                                ACCESS_REQUEST_TIMEOUT_MS, &result)) {
            *answer = (LRESULT)result;
            return result != 0 && Take((LRESULT)result);
        }
        if (IsWindow(server))
            return false;  // busy past the bound
    }
    return false;
}

bool AnswerTitleBarObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* answer)
{
    if (ObjectIdOf(lParam) != OBJID_TITLEBAR || OverlayOf(window) != nullptr)
        return false;
    return Ask(ACCESS_GET_TITLE_BAR, (WPARAM)window, (LPARAM)wParam, answer);
}

bool AnswerOverlayObject(HWND overlay, WPARAM wParam, LPARAM lParam, LRESULT* answer)
{
    if (ObjectIdOf(lParam) != OBJID_CLIENT)
        return false;
    return Ask(ACCESS_GET_BUTTON, (WPARAM)overlay, (LPARAM)wParam, answer);
}

struct EventTarget {
    HWND window;
    LONG object;
    LONG child;
};

// The button's child id in a frame-mode title bar: after the system's own
// children, counted once in the process, by the access thread's first title
// bar or, where no client asked yet, here: the system's title bar object is
// made and let go on this thread, which takes no apartment (oleacc stays
// loaded, as the access thread keeps it).
static LONG ButtonChildInTitleBar(HWND window)
{
    LONG count = access.systemChildren;
    if (count < 0) {
        count = 0;
        typedef HRESULT(WINAPI * CreateFunction)(HWND, LONG, REFIID, void**);
        HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
        CreateFunction create =
            oleacc ? (CreateFunction)(void*)GetProcAddress(oleacc, "CreateStdAccessibleObject")
                   : nullptr;
        IAccessible* system = nullptr;
        if (create && SUCCEEDED(create(window, OBJID_TITLEBAR, ACCESSIBLE_IID, (void**)&system)) &&
            system) {
            if (FAILED(system->get_accChildCount(&count)) || count < 0)
                count = 0;
            system->Release();
        }
        InterlockedExchange(&access.systemChildren, count);
    }
    return ButtonChildOfTitleBar(count);
}

static EventTarget TargetOf(HWND window)
{
    if (HWND overlay = OverlayOf(window))
        return EventTarget{overlay, OBJID_CLIENT, CHILDID_SELF};
    return EventTarget{window, OBJID_TITLEBAR, ButtonChildInTitleBar(window)};
}

static void Tell(const EventTarget& target, DWORD event)
{
    Trace("Accessible event %x for %x", event, target.window);
    NotifyWinEvent(event, target.window, target.object, target.child);
}

void NoteButtonChange(HWND window)
{
    bool known = false;
    AccessEntry* slot = nullptr;
    if (AccessWatched()) {
        slot = SlotOf(window);
        AcquireSRWLockShared(&access.lock);
        known = FindEntry(slot, window) != nullptr;
        ReleaseSRWLockShared(&access.lock);
    }
    if (!known && !IsWinEventHookInstalled(EVENT_OBJECT_SHOW))
        return;
    ButtonView now;
    if (!ReadButtonView(window, &now) || (!known && !now.shown))
        return;
    if (slot == nullptr)
        slot = SlotOf(window);
    AcquireSRWLockExclusive(&access.lock);
    AccessEntry* entry = FindEntry(slot, window);
    if (entry == nullptr && !known && slot != nullptr && slot->window == nullptr) {
        // Told of for the first time: the one event owed is that it appeared.
        Claim(*slot, window, now);
        slot->told.shown = false;
        entry = slot;
    }
    ButtonView before = {};
    if (entry) {
        before = entry->told;
        entry->told = now;
    }
    ReleaseSRWLockExclusive(&access.lock);
    if (entry == nullptr)
        return;
    const EventTarget target = TargetOf(window);
    if (!SameShowing(before, now))
        Tell(target, now.shown ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE);
    if (!SameName(before, now))
        Tell(target, EVENT_OBJECT_NAMECHANGE);
    if (!SameStates(before, now))
        Tell(target, EVENT_OBJECT_STATECHANGE);
}

// An entry that only told events: forgotten on the window's thread.
static void ForgetUnservedEntry(AccessEntry* slot, HWND window)
{
    AcquireSRWLockExclusive(&access.lock);
    AccessEntry* entry = FindEntry(slot, window);
    if (entry && !Served(*entry))
        Clear(*entry);
    ReleaseSRWLockExclusive(&access.lock);
}

void ForgetAccessEntry(AccessEntry& entry)
{
    AcquireSRWLockExclusive(&access.lock);
    AccessEntry gone = entry;
    Clear(entry);
    HWND server = access.server;
    ReleaseSRWLockExclusive(&access.lock);
    // Only the access thread touches its objects; it runs while it serves any.
    if (Served(gone) && server != nullptr)
        PostMessageW(server, ACCESS_DISCARD, (WPARAM)gone.button, (LPARAM)gone.titleBar);
}

void ReleaseAccessibleButton(HWND window)
{
    DropPressRequests(window);  // a press not taken yet goes with the button
    if (!AccessWatched())
        return;
    AccessEntry* slot = SlotOf(window);
    AcquireSRWLockShared(&access.lock);
    const AccessEntry* entry = FindEntry(slot, window);
    const bool shown = entry && entry->told.shown;
    HWND server = access.server;
    ReleaseSRWLockShared(&access.lock);
    if (entry == nullptr)
        return;
    if (shown)
        Tell(TargetOf(window), EVENT_OBJECT_HIDE);
    // A thread that is busy past the bound still has the request queued.
    DWORD_PTR ignored = 0;
    const bool handed = server && (SendMessageTimeoutW(server, ACCESS_RELEASE, (WPARAM)window, 0,
                                                       SMTO_NORMAL, ACCESS_REQUEST_TIMEOUT_MS,
                                                       &ignored) ||
                                   IsWindow(server));
    if (!handed)
        ForgetUnservedEntry(slot, window);
}

// The thread holds the library loaded, so this finds it running only where
// the unload overtook it (the library freed by someone who did not load it,
// or the process ending, which has ended the thread already).
void ShutdownAccess()
{
    HANDLE thread = access.thread;
    const bool running = thread && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
    if (running) {
        // One that retired already may still be on its way out.
        if (access.server)
            PostMessageW(access.server, ACCESS_SHUTDOWN, 0, 0);
        // The thread's end waits for the loader, which this step holds: the
        // event says it has left our code for good.
        if (WaitForSingleObject(access.leftOurCode, ACCESS_LEAVE_TIMEOUT_MS) == WAIT_TIMEOUT)
            return;  // it may still use them: its handles and class stay
        WaitForSingleObject(thread, 50);
    }
    if (thread)
        CloseHandle(thread);
    if (access.startReady)
        CloseHandle(access.startReady);
    if (access.leftOurCode)
        CloseHandle(access.leftOurCode);
    if (access.windowClass != 0)
        UnregisterClassW(ACCESS_CLASS_NAME, processState.module.moduleInstance);
    access.thread = access.startReady = access.leftOurCode = nullptr;
    access.windowClass = 0;
}
