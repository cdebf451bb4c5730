// The settings block's descriptor: built with the plain ACL functions (no
// string form parsed, nothing loaded), and read back from an open block.
#pragma once
#include <windows.h>

#include "core/block_choice.h"

// The process token's user, copied out.
struct BlockUser {
    BYTE sid[SECURITY_MAX_SID_SIZE];
};
bool ReadTokenUser(BlockUser* user);
inline const SID* UserSid(const BlockUser& user) { return (const SID*)user.sid; }

// Owner the user; a protected DACL granting the user SETTINGS_BLOCK_USER_RIGHTS
// and no one else anything; a medium mandatory label with no write-up.
struct BlockDescriptor {
    SECURITY_DESCRIPTOR descriptor;
    BYTE dacl[sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE];
    BYTE sacl[sizeof(ACL) + sizeof(SYSTEM_MANDATORY_LABEL_ACE) + SECURITY_MAX_SID_SIZE];
    BYTE label[SECURITY_MAX_SID_SIZE];
};
// user must outlive the descriptor (it is the owner by reference).
bool BuildBlockDescriptor(const BlockUser& user, BlockDescriptor* out);

// What the descriptor of an open block (opened with READ_CONTROL) says;
// false when it cannot be read.
bool ReadBlockFacts(HANDLE block, const BlockUser& user, BlockFacts* facts);
