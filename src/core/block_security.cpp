// The settings block's descriptor (core/block_security.h).
#include "core/block_security.h"

bool ReadTokenUser(BlockUser* user)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    const bool ok = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
                    CopySid(sizeof user->sid, user->sid, ((TOKEN_USER*)buffer)->User.Sid);
    CloseHandle(token);
    return ok;
}

bool BuildBlockDescriptor(const BlockUser& user, BlockDescriptor* out)
{
    PSID sid = (PSID)user.sid;
    SID_IDENTIFIER_AUTHORITY labels = SECURITY_MANDATORY_LABEL_AUTHORITY;
    if (!InitializeSid((PSID)out->label, &labels, 1))
        return false;
    *GetSidSubAuthority((PSID)out->label, 0) = SECURITY_MANDATORY_MEDIUM_RID;
    PACL dacl = (PACL)out->dacl, sacl = (PACL)out->sacl;
    return InitializeSecurityDescriptor(&out->descriptor, SECURITY_DESCRIPTOR_REVISION) &&
           InitializeAcl(dacl, sizeof out->dacl, ACL_REVISION) &&
           AddAccessAllowedAce(dacl, ACL_REVISION, SETTINGS_BLOCK_USER_RIGHTS, sid) &&
           InitializeAcl(sacl, sizeof out->sacl, ACL_REVISION) &&
           AddMandatoryAce(sacl, ACL_REVISION, 0, SYSTEM_MANDATORY_LABEL_NO_WRITE_UP,
                           (PSID)out->label) &&
           SetSecurityDescriptorOwner(&out->descriptor, sid, FALSE) &&
           SetSecurityDescriptorDacl(&out->descriptor, TRUE, dacl, FALSE) &&
           SetSecurityDescriptorSacl(&out->descriptor, TRUE, sacl, FALSE) &&
           // Nothing inherited from the namespace's directory.
           SetSecurityDescriptorControl(&out->descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
}

static bool DaclLetsOthersWrite(PACL dacl, PSID user)
{
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(dacl, i, (void**)&header))
            return true;
        // Every kind read here starts with the header, the mask, then the SID.
        const ACCESS_ALLOWED_ACE* entry = (const ACCESS_ALLOWED_ACE*)header;
        const bool forUser = header->AceType == ACCESS_ALLOWED_ACE_TYPE &&
                             EqualSid((PSID)&entry->SidStart, user);
        if (EntryLetsOthersWrite(header->AceType, entry->Mask, forUser))
            return true;
    }
    return false;
}

static void ReadLabel(PACL sacl, BlockFacts* facts)
{
    for (DWORD i = 0; sacl != nullptr && i < sacl->AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(sacl, i, (void**)&header) || header->AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE)
            continue;
        const SYSTEM_MANDATORY_LABEL_ACE* label = (const SYSTEM_MANDATORY_LABEL_ACE*)header;
        PSID level = (PSID)&label->SidStart;
        if (*GetSidSubAuthorityCount(level) != 1)
            continue;
        facts->labelled = (label->Mask & SYSTEM_MANDATORY_LABEL_NO_WRITE_UP) != 0;
        facts->labelLevel = *GetSidSubAuthority(level, 0);
        return;
    }
}

// GetKernelObjectSecurity, not GetSecurityInfo: the latter loads a provider
// library, which the attach step must not do under the loader lock. A
// descriptor longer than the buffer is not one this library made.
bool ReadBlockFacts(HANDLE block, const BlockUser& user, BlockFacts* facts)
{
    DWORD buffer[256];
    DWORD size = 0;
    PSECURITY_DESCRIPTOR descriptor = (PSECURITY_DESCRIPTOR)buffer;
    if (!GetKernelObjectSecurity(block,
                                 OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                     LABEL_SECURITY_INFORMATION,
                                 descriptor, sizeof buffer, &size))
        return false;
    PSID owner = nullptr;
    PACL dacl = nullptr, sacl = nullptr;
    BOOL present = FALSE, defaulted = FALSE, labelPresent = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) ||
        !GetSecurityDescriptorSacl(descriptor, &labelPresent, &sacl, &defaulted))
        return false;
    *facts = BlockFacts{};
    facts->ownerIsUser = owner != nullptr && EqualSid(owner, (PSID)user.sid);
    facts->daclPresent = present && dacl != nullptr;
    facts->othersMayWrite = facts->daclPresent && DaclLetsOthersWrite(dacl, (PSID)user.sid);
    if (labelPresent)
        ReadLabel(sacl, facts);
    return true;
}
