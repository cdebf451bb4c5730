// The settings block's choices, pure: its name, the rights its user gets, the
// descriptor an existing block must have to be used, and each step of making
// a fresh block ready.
#pragma once
#include <stddef.h>
#include <windows.h>

// The block is a named mapping in the session's own namespace, one per user,
// width and library file: "Local\VorlintSettings.<width>.<user SID>.<path hash>".
#define SETTINGS_BLOCK_PREFIX L"Local\\VorlintSettings."
enum { SETTINGS_BLOCK_NAME_CAPACITY = 256 };

// The user's rights on the block: map it for reading and writing, and read
// its descriptor. No one else is granted anything.
enum : DWORD {
    SETTINGS_BLOCK_USER_RIGHTS = SECTION_MAP_READ | SECTION_MAP_WRITE | SECTION_QUERY | READ_CONTROL,
    // What a process asks for when it opens the block; and, failing that, for
    // reading only (a process below the block's integrity level).
    SETTINGS_BLOCK_OPEN_RIGHTS = FILE_MAP_READ | FILE_MAP_WRITE | READ_CONTROL,
    SETTINGS_BLOCK_READ_RIGHTS = FILE_MAP_READ | READ_CONTROL,
    // Rights that read and change nothing.
    SETTINGS_BLOCK_READING_RIGHTS = SECTION_MAP_READ | SECTION_QUERY | READ_CONTROL | SYNCHRONIZE |
                                    GENERIC_READ,
};

// The name for this user (a SID as the system lays it out), library width
// (32 or 64) and the library's full path (ASCII letters in either case are
// one path). False, out untouched, when the SID is malformed or out is short.
bool SettingsBlockName(const SID* user, int width, const wchar_t* modulePath, wchar_t* out,
                       size_t capacity);

// Whether one entry of an existing block's DACL lets someone else than the
// user change the block (or its descriptor). An entry of a kind not read
// here counts as one that does.
bool EntryLetsOthersWrite(BYTE aceType, ACCESS_MASK mask, bool forUser);

// What the read-back descriptor of an existing block says.
struct BlockFacts {
    bool ownerIsUser;
    bool daclPresent;     // a null DACL lets everyone in
    bool othersMayWrite;  // some entry of the DACL (EntryLetsOthersWrite)
    bool labelled;        // a mandatory label with no-write-up
    DWORD labelLevel;     // its integrity level (SECURITY_MANDATORY_*_RID)
};

// An existing block is used only when it is what this library makes: owned by
// the user, writable by no one else, labelled medium or above with no write-up.
bool TrustedBlock(const BlockFacts& facts);

// The word after the settings that says how far the block was made.
enum : LONG { BLOCK_FRESH = 0, BLOCK_INITIALISING = 1, BLOCK_READY = 2 };

enum InitMove {
    INIT_USE,        // ready: read and write it
    INIT_MAKE,       // fresh: claim it and write the initial values
    INIT_WAIT,       // another process is making it
    INIT_TAKE_OVER,  // the process making it is gone: claim it and make it
    INIT_GIVE_UP,    // not ready within the bound, or a state no process of ours writes
};

// The next step for a process that maps the block and finds state there.
InitMove NextInitMove(LONG state, bool makerAlive, bool pastBound);
