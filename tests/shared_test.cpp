// Two processes that load the built library see one settings block: the
// user's, in the session's namespace, that no one else may write.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>
#include <stddef.h>
#include <string>
#include <vector>

#include "vorlinthook.h"
#include "core/block_security.h"
#include "core/settings_block.h"
#include "core/shared_settings.h"
#include "library_exports.h"
#include "shared_block.h"
#include "test_support.h"

// The tests read the block from outside through their own view of it
// (shared_block.h, for processes that know only the built DLL): the view must
// lie exactly over the library's SharedSettings, field by field.
#define VORLINT_SAME_FIELD(field)                                                   \
    static_assert(offsetof(SharedBlockView, field) == offsetof(SharedSettings, field) && \
                      sizeof(SharedBlockView::field) == sizeof(SharedSettings::field),  \
                  "the tests' view of the settings block: " #field)
VORLINT_SAME_FIELD(hookMessage);
VORLINT_SAME_FIELD(mainWindow);
VORLINT_SAME_FIELD(shareState);
VORLINT_SAME_FIELD(pauseItemEnabled);
VORLINT_SAME_FIELD(windowToggleDisabled);
VORLINT_SAME_FIELD(captionMessage);
VORLINT_SAME_FIELD(lastHookedWindow);
VORLINT_SAME_FIELD(buttonMargin);
#undef VORLINT_SAME_FIELD
static_assert(sizeof(SharedBlockView) == sizeof(SharedSettings), "the tests' view of the block");
static_assert(offsetof(SettingsBlockLayout, state) == sizeof(SharedBlockView) + offsetof(SharedBlockTail, state) &&
                  offsetof(SettingsBlockLayout, maker) == sizeof(SharedBlockView) + offsetof(SharedBlockTail, maker),
              "the tests' view of the block's state");

namespace {

class SharedSettingsBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryW(LibraryPath().c_str());
        ASSERT_NE(module_, nullptr);
        block_ = SharedBlockOf(module_);
        ASSERT_NE(block_, nullptr);
        const LibraryExports exports = LoadExports(module_);
        ASSERT_TRUE(exports.Complete());
        setShare_ = exports.setGlobalScreenShareState;
        setMain_ = exports.setMainWindow;
    }
    void TearDown() override { FreeLibrary(module_); }

    std::string PeerSettings()
    {
        ChildProcess peer;
        EXPECT_TRUE(peer.Start(PeerCommand(L"settings"), true));
        EXPECT_EQ(peer.Wait(20000), 0);
        return peer.Output();
    }

    HMODULE module_ = nullptr;
    volatile SharedBlockView* block_ = nullptr;
    TalmorSetGlobalScreenShareStateFn setShare_ = nullptr;
    TalmorSetMainWindowFn setMain_ = nullptr;
};

TEST_F(SharedSettingsBlock, NoSharedSectionAndTheBlockHasTheInitialValues)
{
    // No section of the library is shared between processes.
    BYTE* base = (BYTE*)module_;
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + ((IMAGE_DOS_HEADER*)base)->e_lfanew);
    IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        EXPECT_FALSE(section->Characteristics & IMAGE_SCN_MEM_SHARED)
            << (const char*)section->Name;
    EXPECT_EQ(SharedBlockTailOf(block_)->state, BLOCK_READY);
    EXPECT_EQ(block_->hookMessage, RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME));
    EXPECT_EQ(block_->mainWindow, nullptr);
    EXPECT_EQ(block_->shareState, 1);
    EXPECT_EQ(block_->pauseItemEnabled, 1);
    EXPECT_EQ(block_->windowToggleDisabled, 0);
    EXPECT_EQ(block_->captionMessage, 0u);
    EXPECT_EQ(block_->lastHookedWindow, nullptr);
    EXPECT_EQ(block_->buttonMargin, 2);
}

TEST_F(SharedSettingsBlock, WritesOfOneProcessAreReadByAnother)
{
    // This process writes; the peer only loads the library and reads.
    HWND main = GetDesktopWindow();
    setShare_(7);
    setMain_(main);
    std::string seen = PeerSettings();
    EXPECT_NE(seen.find("shareState=7 "), std::string::npos) << seen;
    EXPECT_NE(seen.find("mainWindow=" + std::to_string((UINT_PTR)main) + " "), std::string::npos)
        << seen;
    EXPECT_NE(seen.find("buttonMargin=2 "), std::string::npos) << seen;
    // The hook message registered by the first process is the one the peer sees.
    std::string hook = "hookMessage=" + std::to_string(block_->hookMessage) + " ";
    EXPECT_NE(seen.find(hook), std::string::npos) << seen;
    EXPECT_NE(seen.find("registered=" + std::to_string(block_->hookMessage)), std::string::npos);

    // And the other way: the peer writes, this process reads without a call.
    ChildProcess writer;
    ASSERT_TRUE(writer.Start(PeerCommand(L"set-share 2")));
    ASSERT_EQ(writer.Wait(20000), 0);
    EXPECT_EQ(block_->shareState, 2);
    HWND mine = CreateWindowExW(0, L"STATIC", L"main window of this process", 0, 0, 0, 10, 10,
                                nullptr, nullptr, nullptr, nullptr);
    ChildProcess mainWriter;
    ASSERT_TRUE(mainWriter.Start(PeerCommand(L"set-main " + std::to_wstring((UINT_PTR)mine))));
    ASSERT_EQ(mainWriter.Wait(20000), 0);
    EXPECT_EQ(block_->mainWindow, mine);
    DestroyWindow(mine);
    setShare_(1);
    setMain_(nullptr);
}

// Windows' documented check of a write, over a descriptor read back from the
// object (Wine keeps the descriptor but checks neither the label nor a
// deny-only user SID): first the mandatory label (no write up from a lower
// level), then the DACL (none: everyone; else an allowing entry for a SID of
// the caller's that is enabled; a deny-only SID counts only in denying ones).
struct Caller {
    const char* who;
    PSID user;
    bool userDenyOnly;
    std::vector<PSID> groups;
    DWORD integrity;
};
bool WindowsLetsWrite(PSECURITY_DESCRIPTOR descriptor, const Caller& caller)
{
    BOOL present = FALSE, defaulted = FALSE;
    PACL sacl = nullptr, dacl = nullptr;
    GetSecurityDescriptorSacl(descriptor, &present, &sacl, &defaulted);
    for (DWORD i = 0; present && sacl && i < sacl->AceCount; ++i) {
        ACE_HEADER* h = nullptr;
        GetAce(sacl, i, (void**)&h);
        if (h->AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE)
            continue;
        const auto* label = (SYSTEM_MANDATORY_LABEL_ACE*)h;
        const DWORD level = *GetSidSubAuthority((PSID)&label->SidStart, 0);
        if ((label->Mask & SYSTEM_MANDATORY_LABEL_NO_WRITE_UP) && caller.integrity < level)
            return false;
    }
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    if (!present || dacl == nullptr)
        return true;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER* h = nullptr;
        GetAce(dacl, i, (void**)&h);
        const auto* entry = (ACCESS_ALLOWED_ACE*)h;
        PSID sid = (PSID)&entry->SidStart;
        const bool isUser = EqualSid(sid, caller.user);
        bool inGroups = false;
        for (PSID g : caller.groups)
            inGroups = inGroups || EqualSid(sid, g);
        if (!(entry->Mask & (SECTION_MAP_WRITE | GENERIC_WRITE | GENERIC_ALL)))
            continue;
        if (h->AceType == ACCESS_DENIED_ACE_TYPE && (isUser || inGroups))
            return false;
        if (h->AceType == ACCESS_ALLOWED_ACE_TYPE && ((isUser && !caller.userDenyOnly) || inGroups))
            return true;
    }
    return false;
}

struct WellKnown {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    explicit WellKnown(WELL_KNOWN_SID_TYPE type)
    {
        DWORD size = sizeof sid;
        CreateWellKnownSid(type, nullptr, sid, &size);
    }
    PSID get() { return (PSID)sid; }
};

TEST_F(SharedSettingsBlock, NameAndSecurityReadBackFromTheObject)
{
    wchar_t name[SETTINGS_BLOCK_NAME_CAPACITY];
    ASSERT_TRUE(SharedBlockNameOf(module_, name));
    BlockUser user;
    ASSERT_TRUE(ReadTokenUser(&user));
    LPWSTR sidText = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW((PSID)user.sid, &sidText));
    const std::wstring expected = std::wstring(L"Local\\VorlintSettings.") +
                                  (sizeof(void*) == 8 ? L"64." : L"32.") + sidText + L".";
    LocalFree(sidText);
    EXPECT_EQ(std::wstring(name).compare(0, expected.size(), expected), 0)
        << std::string(name, name + wcslen(name));
    // In the session's namespace: the machine-wide one has no such block.
    std::wstring global = std::wstring(L"Global\\") + (name + wcslen(L"Local\\"));
    HANDLE machineWide = OpenFileMappingW(FILE_MAP_READ, FALSE, global.c_str());
    EXPECT_EQ(machineWide, nullptr);
    if (machineWide)
        CloseHandle(machineWide);

    HANDLE block = OpenFileMappingW(READ_CONTROL, FALSE, name);
    ASSERT_NE(block, nullptr);
    PSID owner = nullptr, group = nullptr;
    PACL dacl = nullptr, sacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(block, SE_KERNEL_OBJECT,
                              OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                  DACL_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION,
                              &owner, &group, &dacl, &sacl, &descriptor),
              (DWORD)ERROR_SUCCESS);
    CloseHandle(block);
    EXPECT_TRUE(owner && EqualSid(owner, (PSID)user.sid)) << "owner";
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "inherits from the namespace's directory";
    ASSERT_NE(dacl, nullptr) << "a null DACL lets everyone in";
    ASSERT_EQ(dacl->AceCount, 1) << "someone besides the user is granted something";
    ACCESS_ALLOWED_ACE* entry = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, (void**)&entry));
    EXPECT_EQ(entry->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_TRUE(EqualSid((PSID)&entry->SidStart, (PSID)user.sid));
    EXPECT_EQ(entry->Mask, (DWORD)SETTINGS_BLOCK_USER_RIGHTS);
    bool labelled = false;
    for (DWORD i = 0; sacl && i < sacl->AceCount; ++i) {
        ACE_HEADER* h = nullptr;
        GetAce(sacl, i, (void**)&h);
        if (h->AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE)
            continue;
        const auto* label = (SYSTEM_MANDATORY_LABEL_ACE*)h;
        labelled = true;
        EXPECT_EQ(*GetSidSubAuthority((PSID)&label->SidStart, 0), (DWORD)SECURITY_MANDATORY_MEDIUM_RID);
        EXPECT_EQ(label->Mask, (DWORD)SYSTEM_MANDATORY_LABEL_NO_WRITE_UP);
    }
    EXPECT_TRUE(labelled) << "no mandatory label";

    // Who may open it for writing, by Windows' rules over what was read back.
    WellKnown everyone(WinWorldSid), users(WinBuiltinUsersSid), authenticated(WinAuthenticatedUserSid),
        interactive(WinInteractiveSid);
    BYTE otherUser[SECURITY_MAX_SID_SIZE];
    CopySid(sizeof otherUser, otherUser, (PSID)user.sid);
    DWORD* last = GetSidSubAuthority((PSID)otherUser, *GetSidSubAuthorityCount((PSID)otherUser) - 1);
    *last += 1;
    const std::vector<PSID> groups = {everyone.get(), users.get(), authenticated.get(), interactive.get()};
    const struct {
        Caller caller;
        bool writes;
    } cases[] = {
        {{"the user at medium", (PSID)user.sid, false, groups, SECURITY_MANDATORY_MEDIUM_RID}, true},
        {{"the user elevated", (PSID)user.sid, false, groups, SECURITY_MANDATORY_HIGH_RID}, true},
        {{"the user as the system", (PSID)user.sid, false, groups, SECURITY_MANDATORY_SYSTEM_RID}, true},
        {{"the user at low", (PSID)user.sid, false, groups, SECURITY_MANDATORY_LOW_RID}, false},
        {{"the user untrusted", (PSID)user.sid, false, groups, SECURITY_MANDATORY_UNTRUSTED_RID}, false},
        {{"the user's SID deny-only", (PSID)user.sid, true, groups, SECURITY_MANDATORY_MEDIUM_RID}, false},
        {{"another user", (PSID)otherUser, false, groups, SECURITY_MANDATORY_MEDIUM_RID}, false},
        {{"another user elevated", (PSID)otherUser, false, groups, SECURITY_MANDATORY_HIGH_RID}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsLetsWrite(descriptor, c.caller), c.writes) << c.caller.who;
    LocalFree(descriptor);
}

// A copy of the library at a path of its own has a block of its own.
std::wstring LibraryCopy(const wchar_t* folder)
{
    const std::wstring dir = ModuleFolder() + L"blocks\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring sub = dir + folder + L"\\";
    CreateDirectoryW(sub.c_str(), nullptr);
    const std::wstring path = sub + VORLINT_LIBRARY_FILE;
    EXPECT_TRUE(CopyFileW(LibraryPath().c_str(), path.c_str(), FALSE)) << GetLastError();
    return path;
}

// A block made before the library's, at its name, with the descriptor given.
struct PlantedBlock {
    HANDLE handle = nullptr;
    SettingsBlockLayout* view = nullptr;
    bool Make(const std::wstring& library, PSECURITY_DESCRIPTOR descriptor)
    {
        wchar_t name[SETTINGS_BLOCK_NAME_CAPACITY];
        if (!SharedBlockName(library.c_str(), name))
            return false;
        SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
        handle = CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                    sizeof(SettingsBlockLayout), name);
        if (!handle || GetLastError() == ERROR_ALREADY_EXISTS)
            return false;
        view = (SettingsBlockLayout*)MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        return view != nullptr;
    }
    // Made and ready, with a share state that the library never writes.
    void Ready()
    {
        view->settings = initialSettings;
        view->settings.hookMessage = RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME);
        view->settings.shareState = 0;
        view->state = BLOCK_READY;
        view->maker = 4;
    }
    ~PlantedBlock()
    {
        if (view)
            UnmapViewOfFile(view);
        if (handle)
            CloseHandle(handle);
    }
};

long RunPeer(const std::wstring& arguments, std::string* output = nullptr)
{
    ChildProcess peer;
    if (!peer.Start(PeerCommand(arguments), output != nullptr))
        return -2;
    const long code = peer.Wait(20000);
    if (output)
        *output = peer.Output();
    return code;
}

TEST(SettingsBlockUse, ANameSquattedByAnotherOwnerOrOpenToOthersIsNotUsed)
{
    BlockUser user;
    ASSERT_TRUE(ReadTokenUser(&user));
    WellKnown everyone(WinWorldSid);
    // The library's own descriptor, then each way a squatter's differs.
    enum Kind { OURS, OTHER_OWNER, NULL_DACL, EVERYONE_WRITES, NO_LABEL, LOW_LABEL };
    const struct {
        Kind kind;
        const wchar_t* folder;
        bool used;
    } cases[] = {
        {OURS, L"planted-ours", true},          {OTHER_OWNER, L"squat-owner", false},
        {NULL_DACL, L"squat-null-dacl", false}, {EVERYONE_WRITES, L"squat-everyone", false},
        {NO_LABEL, L"squat-no-label", false},   {LOW_LABEL, L"squat-low-label", false},
    };
    for (const auto& c : cases) {
        BlockDescriptor d;
        ASSERT_TRUE(BuildBlockDescriptor(user, &d));
        BYTE everyoneDacl[256];
        BYTE lowSacl[256];
        switch (c.kind) {
        case OURS: break;
        case OTHER_OWNER: SetSecurityDescriptorOwner(&d.descriptor, everyone.get(), FALSE); break;
        case NULL_DACL: SetSecurityDescriptorDacl(&d.descriptor, TRUE, nullptr, FALSE); break;
        case EVERYONE_WRITES:
            InitializeAcl((PACL)everyoneDacl, sizeof everyoneDacl, ACL_REVISION);
            AddAccessAllowedAce((PACL)everyoneDacl, ACL_REVISION, SETTINGS_BLOCK_USER_RIGHTS, (PSID)user.sid);
            AddAccessAllowedAce((PACL)everyoneDacl, ACL_REVISION, SECTION_MAP_WRITE, everyone.get());
            SetSecurityDescriptorDacl(&d.descriptor, TRUE, (PACL)everyoneDacl, FALSE);
            break;
        case NO_LABEL: SetSecurityDescriptorSacl(&d.descriptor, FALSE, nullptr, FALSE); break;
        case LOW_LABEL: {
            WellKnown low(WinLowLabelSid);
            InitializeAcl((PACL)lowSacl, sizeof lowSacl, ACL_REVISION);
            AddMandatoryAce((PACL)lowSacl, ACL_REVISION, 0, SYSTEM_MANDATORY_LABEL_NO_WRITE_UP, low.get());
            SetSecurityDescriptorSacl(&d.descriptor, TRUE, (PACL)lowSacl, FALSE);
            break;
        }
        }
        const std::wstring library = LibraryCopy(c.folder);
        PlantedBlock planted;
        ASSERT_TRUE(planted.Make(library, &d.descriptor)) << c.folder;
        planted.Ready();
        EXPECT_EQ(RunPeer(L"set-share 2 \"" + library + L"\""), 0) << c.folder;
        EXPECT_EQ(planted.view->settings.shareState, c.used ? 2 : 0)
            << c.folder << (c.used ? ": the library's block was not used" : ": the squatter's block was used");
    }
}

TEST(SettingsBlockUse, NeverReadBeforeItIsMadeAndTakenOverFromADeadMaker)
{
    BlockUser user;
    ASSERT_TRUE(ReadTokenUser(&user));
    BlockDescriptor d;
    ASSERT_TRUE(BuildBlockDescriptor(user, &d));
    // Claimed by a process that is alive (this one) and left half made: the
    // library waits its bound, then keeps a private block.
    {
        const std::wstring library = LibraryCopy(L"half-made");
        PlantedBlock planted;
        ASSERT_TRUE(planted.Make(library, &d.descriptor));
        planted.view->state = BLOCK_INITIALISING;
        planted.view->maker = GetCurrentProcessId();
        const DWORD start = GetTickCount();
        EXPECT_EQ(RunPeer(L"set-share 2 \"" + library + L"\""), 0);
        EXPECT_GE(GetTickCount() - start, (DWORD)SETTINGS_BLOCK_WAIT_MS - 100) << "did not wait";
        EXPECT_EQ(planted.view->settings.shareState, 0) << "a half-made block was used";
        EXPECT_EQ(planted.view->state, BLOCK_INITIALISING);
    }
    // Claimed by a process that has gone: the library makes it and uses it.
    {
        ChildProcess gone;
        ASSERT_TRUE(gone.Start(PeerCommand(L"no-such-command")));
        gone.Wait(20000);
        const DWORD goneId = gone.Id();
        const std::wstring library = LibraryCopy(L"maker-gone");
        PlantedBlock planted;
        ASSERT_TRUE(planted.Make(library, &d.descriptor));
        planted.view->state = BLOCK_INITIALISING;
        planted.view->maker = goneId;
        planted.view->settings.buttonMargin = 77;  // half made
        EXPECT_EQ(RunPeer(L"set-share 2 \"" + library + L"\""), 0);
        EXPECT_EQ(planted.view->state, BLOCK_READY);
        EXPECT_EQ(planted.view->settings.shareState, 2);
        EXPECT_EQ(planted.view->settings.buttonMargin, DEFAULT_BUTTON_MARGIN);
        EXPECT_EQ(planted.view->settings.pauseItemEnabled, DEFAULT_PAUSE_ITEM_ENABLED);
        EXPECT_EQ(planted.view->settings.hookMessage, RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME));
    }
}

TEST(SettingsBlockUse, ProcessesAttachingAtOnceSeeOneMadeBlock)
{
    // Eight processes map a fresh block at once; each sets its own share
    // state and exits: every one saw a made block (initial values besides its
    // own write), none a half-made one.
    const std::wstring library = LibraryCopy(L"at-once");
    const int count = 8;
    ChildProcess peers[count];
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(peers[i].Start(PeerCommand(L"settings \"" + library + L"\""), true));
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(peers[i].Wait(20000), 0);
        const std::string seen = peers[i].Output();
        EXPECT_NE(seen.find("shareState=1 pauseItemEnabled=1 "), std::string::npos) << seen;
        EXPECT_NE(seen.find("buttonMargin=2 "), std::string::npos) << seen;
    }
}

TEST(SettingsBlockUse, ABlockNoProcessMapsStartsAgainFromTheInitialValues)
{
    const std::wstring library = LibraryCopy(L"again");
    ASSERT_EQ(RunPeer(L"set-share 2 \"" + library + L"\""), 0);
    std::string seen;
    ASSERT_EQ(RunPeer(L"settings \"" + library + L"\"", &seen), 0);
    EXPECT_NE(seen.find("shareState=1 "), std::string::npos) << seen;
}

TEST(SettingsBlockUse, ABlockOpenOnlyForReadingIsReadAndNeverWritten)
{
    // The user may only read it, as a process below its label may: every
    // writer of the library runs in that process, which neither faults nor
    // writes the block.
    BlockUser user;
    ASSERT_TRUE(ReadTokenUser(&user));
    BlockDescriptor d;
    ASSERT_TRUE(BuildBlockDescriptor(user, &d));
    BYTE readOnly[256];
    InitializeAcl((PACL)readOnly, sizeof readOnly, ACL_REVISION);
    AddAccessAllowedAce((PACL)readOnly, ACL_REVISION, SECTION_MAP_READ | SECTION_QUERY | READ_CONTROL,
                        (PSID)user.sid);
    SetSecurityDescriptorDacl(&d.descriptor, TRUE, (PACL)readOnly, FALSE);
    const std::wstring library = LibraryCopy(L"read-only");
    PlantedBlock planted;
    ASSERT_TRUE(planted.Make(library, &d.descriptor));
    planted.Ready();
    planted.view->settings.shareState = 2;
    // A number of its own for the commands: the library sends what it read.
    const UINT probe = RegisterWindowMessageW(L"VorlintReadOnlyBlockProbe");
    planted.view->settings.hookMessage = probe;
    std::string seen;
    EXPECT_EQ(RunPeer(L"decorate-own \"" + library + L"\"", &seen), 0) << seen;
    EXPECT_NE(seen.find("command=" + std::to_string(probe)), std::string::npos)
        << "the block was not read: " << seen;
    EXPECT_EQ(planted.view->settings.shareState, 2);
    EXPECT_EQ(planted.view->settings.mainWindow, nullptr);
    EXPECT_EQ(planted.view->settings.lastHookedWindow, nullptr);
    EXPECT_EQ(planted.view->settings.pauseItemEnabled, 1);
    EXPECT_EQ(planted.view->settings.windowToggleDisabled, 0);
}

}  // namespace
