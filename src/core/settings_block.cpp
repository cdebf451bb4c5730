// The session's settings block (core/settings_block.h).
#include "core/settings_block.h"

#include "core/block_choice.h"
#include "core/block_security.h"
#include "core/shared_settings.h"

static SharedSettings discardedWrites;
static HANDLE blockHandle = nullptr;
static SettingsBlockLayout* blockView = nullptr;

// Pid 0 is a block not claimed yet.
static bool ProcessGone(DWORD process)
{
    HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
    if (handle == nullptr)
        return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    const bool gone = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    CloseHandle(handle);
    return gone;
}

static void MakeBlock(SettingsBlockLayout* block)
{
    block->settings = initialSettings;
    MemoryBarrier();
    InterlockedExchange(&block->state, BLOCK_READY);
}

// Waits, within the bound, for the block to be made, making it when it is
// fresh or its maker died. A process that cannot write it only waits. False:
// not ready in time, which no reader may take for settings (a half-made
// block's zero share state would release every window).
static bool ReadyBlock(SettingsBlockLayout* block, bool writable)
{
    const LONG mine = (LONG)GetCurrentProcessId();
    const DWORD start = GetTickCount();
    for (;;) {
        const LONG word = *(volatile LONG*)&block->state;
        const LONG maker = *(volatile LONG*)&block->maker;
        const LONG state = word == BLOCK_READY ? BLOCK_READY
                           : word != BLOCK_FRESH && word != BLOCK_INITIALISING ? word
                           : maker == 0 ? BLOCK_FRESH
                                        : BLOCK_INITIALISING;
        const bool makerAlive = state != BLOCK_INITIALISING || !ProcessGone((DWORD)maker);
        const bool pastBound = GetTickCount() - start >= SETTINGS_BLOCK_WAIT_MS;
        switch (NextInitMove(state, makerAlive, pastBound)) {
        case INIT_USE: MemoryBarrier(); return true;
        case INIT_GIVE_UP: return false;
        case INIT_MAKE:
            if (writable && InterlockedCompareExchange((LONG*)&block->maker, mine, 0) == 0) {
                InterlockedExchange(&block->state, BLOCK_INITIALISING);
                MakeBlock(block);
                return true;
            }
            break;
        case INIT_TAKE_OVER:
            if (writable && InterlockedCompareExchange((LONG*)&block->maker, mine, maker) == maker) {
                MakeBlock(block);
                return true;
            }
            break;
        case INIT_WAIT: break;
        }
        if (pastBound)
            return false;  // fresh, and this process may not make it
        Sleep(1);
    }
}

// Opens the block, or creates it with its descriptor. The user's rights on
// it are not all that creating asks for, so an existing block is opened.
static HANDLE OpenBlock(const wchar_t* name, const BlockUser& user, bool* writable)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        HANDLE handle = OpenFileMappingW(SETTINGS_BLOCK_OPEN_RIGHTS, FALSE, name);
        if (handle != nullptr) {
            *writable = true;
            return handle;
        }
        if (GetLastError() == ERROR_ACCESS_DENIED) {
            *writable = false;  // below its label: read it, never write it
            return OpenFileMappingW(SETTINGS_BLOCK_READ_RIGHTS, FALSE, name);
        }
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            return nullptr;
        BlockDescriptor descriptor;
        if (!BuildBlockDescriptor(user, &descriptor))
            return nullptr;
        SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor.descriptor, FALSE};
        handle = CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                    sizeof(SettingsBlockLayout), name);
        if (handle != nullptr && GetLastError() != ERROR_ALREADY_EXISTS) {
            *writable = true;
            return handle;
        }
        if (handle != nullptr)
            CloseHandle(handle);  // made meanwhile by another process: opened as any other
    }
    return nullptr;
}

void MapSettingsBlock(HINSTANCE library)
{
    wchar_t path[1024];
    const DWORD length = GetModuleFileNameW(library, path, sizeof path / sizeof *path);
    BlockUser user;
    wchar_t name[SETTINGS_BLOCK_NAME_CAPACITY];
    if (length == 0 || length >= sizeof path / sizeof *path || !ReadTokenUser(&user) ||
        !SettingsBlockName(UserSid(user), (int)sizeof(void*) * 8, path, name,
                           SETTINGS_BLOCK_NAME_CAPACITY))
        return;
    bool writable = false;
    HANDLE handle = OpenBlock(name, user, &writable);
    if (handle == nullptr)
        return;
    BlockFacts facts;
    if (!ReadBlockFacts(handle, user, &facts) || !TrustedBlock(facts)) {
        CloseHandle(handle);  // someone else's object under our name
        return;
    }
    SettingsBlockLayout* view = (SettingsBlockLayout*)MapViewOfFile(
        handle, writable ? FILE_MAP_READ | FILE_MAP_WRITE : FILE_MAP_READ, 0, 0,
        sizeof(SettingsBlockLayout));
    if (view == nullptr || !ReadyBlock(view, writable)) {
        if (view != nullptr)
            UnmapViewOfFile(view);
        CloseHandle(handle);
        return;
    }
    // The handle stays open: the name lives as long as a handle does.
    blockHandle = handle;
    blockView = view;
    sharedSettingsView = &view->settings;
    sharedSettingsWrites = writable ? &view->settings : &discardedWrites;
}

void UnmapSettingsBlock()
{
    sharedSettingsView = &privateSettings;
    sharedSettingsWrites = &privateSettings;
    if (blockView != nullptr)
        UnmapViewOfFile(blockView);
    if (blockHandle != nullptr)
        CloseHandle(blockHandle);
    blockView = nullptr;
    blockHandle = nullptr;
}
