// The settings block's pure choices: its name, the rights granted, which
// existing block is used, and each step of making a fresh one.
#include <gtest/gtest.h>

#include <string>

#include "core/block_choice.h"

namespace {

// A SID laid out as the system lays it out.
struct TestSid {
    SID sid;
    DWORD more[SID_MAX_SUB_AUTHORITIES];
};
TestSid MakeSid(BYTE revision, unsigned long long authority, std::initializer_list<DWORD> subs)
{
    TestSid s = {};
    s.sid.Revision = revision;
    for (int i = 0; i < 6; ++i)
        s.sid.IdentifierAuthority.Value[5 - i] = (BYTE)(authority >> (8 * i));
    DWORD* sub = s.sid.SubAuthority;
    for (DWORD value : subs)
        *sub++ = value;
    s.sid.SubAuthorityCount = (BYTE)subs.size();
    return s;
}

std::wstring Name(const TestSid& user, int width, const wchar_t* path)
{
    wchar_t name[SETTINGS_BLOCK_NAME_CAPACITY] = L"untouched";
    if (!SettingsBlockName(&user.sid, width, path, name, SETTINGS_BLOCK_NAME_CAPACITY))
        return L"(none)";
    return name;
}

bool EndsInHash(const std::wstring& name, const std::wstring& head)
{
    if (name.compare(0, head.size(), head) != 0 || name.size() <= head.size() ||
        name.size() > head.size() + 8)
        return false;
    return name.find_first_not_of(L"0123456789abcdef", head.size()) == std::wstring::npos;
}

TEST(SettingsBlockName, SessionNamespaceUserWidthAndLibraryFile)
{
    const TestSid user = MakeSid(1, 5, {21, 1, 2, 3, 1000});
    const TestSid other = MakeSid(1, 5, {21, 1, 2, 3, 1001});
    const TestSid system = MakeSid(1, 5, {18});
    const TestSid wide = MakeSid(1, 0x010203040506ull, {7});
    const wchar_t* path = L"C:\\Program Files\\App\\vorlinthook.dll";
    const struct {
        const TestSid* sid;
        int width;
        const wchar_t* head;  // then the library file's hash
    } cases[] = {
        {&user, 32, L"Local\\VorlintSettings.32.S-1-5-21-1-2-3-1000."},
        {&user, 64, L"Local\\VorlintSettings.64.S-1-5-21-1-2-3-1000."},
        {&other, 32, L"Local\\VorlintSettings.32.S-1-5-21-1-2-3-1001."},
        {&system, 64, L"Local\\VorlintSettings.64.S-1-5-18."},
        {&wide, 32, L"Local\\VorlintSettings.32.S-1-1108152157446-7."},
    };
    for (const auto& c : cases) {
        const std::wstring name = Name(*c.sid, c.width, path);
        EXPECT_TRUE(EndsInHash(name, c.head)) << std::string(name.begin(), name.end());
    }
    // One block per user, width and file; the same file in another letter case is one file.
    EXPECT_NE(Name(user, 32, path), Name(other, 32, path));
    EXPECT_NE(Name(user, 32, path), Name(user, 64, path));
    EXPECT_NE(Name(user, 32, path), Name(user, 32, L"C:\\Program Files\\App\\copy\\vorlinthook.dll"));
    EXPECT_EQ(Name(user, 32, path), Name(user, 32, L"c:\\PROGRAM FILES\\app\\VorlintHook.DLL"));
}

TEST(SettingsBlockName, RefusedInputLeavesNoName)
{
    const TestSid user = MakeSid(1, 5, {21, 1, 2, 3, 1000});
    const TestSid revision2 = MakeSid(2, 5, {21});
    TestSid tooMany = MakeSid(1, 5, {21});
    tooMany.sid.SubAuthorityCount = SID_MAX_SUB_AUTHORITIES + 1;
    const struct {
        const SID* sid;
        int width;
        const wchar_t* path;
        size_t capacity;
    } cases[] = {
        {nullptr, 32, L"a.dll", 64},         {&revision2.sid, 32, L"a.dll", 64},
        {&tooMany.sid, 32, L"a.dll", 64},    {&user.sid, 16, L"a.dll", 64},
        {&user.sid, 32, nullptr, 64},        {&user.sid, 32, L"a.dll", 0},
        {&user.sid, 32, L"a.dll", 20},  // shorter than the name
    };
    for (const auto& c : cases) {
        wchar_t name[64] = L"untouched";
        EXPECT_FALSE(SettingsBlockName(c.sid, c.width, c.path, name, c.capacity)) << c.capacity;
        EXPECT_STREQ(name, L"untouched");
    }
    // Exactly long enough: the name and its terminator.
    wchar_t name[SETTINGS_BLOCK_NAME_CAPACITY];
    ASSERT_TRUE(SettingsBlockName(&user.sid, 32, L"a.dll", name, SETTINGS_BLOCK_NAME_CAPACITY));
    const size_t length = wcslen(name);
    wchar_t exact[SETTINGS_BLOCK_NAME_CAPACITY];
    EXPECT_TRUE(SettingsBlockName(&user.sid, 32, L"a.dll", exact, length + 1));
    EXPECT_FALSE(SettingsBlockName(&user.sid, 32, L"a.dll", exact, length));
}

TEST(SettingsBlockRights, TheUserMapsAndReadsNothingMore)
{
    const struct {
        DWORD right;
        bool granted;
    } cases[] = {
        {SECTION_MAP_READ, true},      {SECTION_MAP_WRITE, true},   {SECTION_QUERY, true},
        {READ_CONTROL, true},          {SECTION_MAP_EXECUTE, false}, {SECTION_EXTEND_SIZE, false},
        {WRITE_DAC, false},            {WRITE_OWNER, false},        {DELETE, false},
        {GENERIC_ALL, false},          {GENERIC_WRITE, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ((SETTINGS_BLOCK_USER_RIGHTS & c.right) != 0, c.granted) << std::hex << c.right;
    // A process opens for what the user is granted, or less.
    EXPECT_EQ(SETTINGS_BLOCK_OPEN_RIGHTS & ~SETTINGS_BLOCK_USER_RIGHTS, 0u);
    EXPECT_EQ(SETTINGS_BLOCK_READ_RIGHTS & ~SETTINGS_BLOCK_USER_RIGHTS, 0u);
    EXPECT_EQ(SETTINGS_BLOCK_READ_RIGHTS & SECTION_MAP_WRITE, 0u);
}

TEST(SettingsBlockRights, WhichEntriesLetOthersWrite)
{
    const struct {
        BYTE type;
        ACCESS_MASK mask;
        bool forUser;
        bool others;
    } cases[] = {
        {ACCESS_ALLOWED_ACE_TYPE, SETTINGS_BLOCK_USER_RIGHTS, true, false},
        {ACCESS_ALLOWED_ACE_TYPE, SECTION_ALL_ACCESS, true, false},  // the user's own
        {ACCESS_ALLOWED_ACE_TYPE, SECTION_MAP_READ | READ_CONTROL, false, false},
        {ACCESS_ALLOWED_ACE_TYPE, GENERIC_READ, false, false},
        {ACCESS_ALLOWED_ACE_TYPE, SECTION_MAP_WRITE, false, true},
        {ACCESS_ALLOWED_ACE_TYPE, GENERIC_WRITE, false, true},
        {ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, false, true},
        {ACCESS_ALLOWED_ACE_TYPE, WRITE_DAC, false, true},
        {ACCESS_ALLOWED_ACE_TYPE, WRITE_OWNER, false, true},
        {ACCESS_ALLOWED_ACE_TYPE, DELETE, false, true},
        {ACCESS_DENIED_ACE_TYPE, SECTION_ALL_ACCESS, false, false},
        {ACCESS_DENIED_OBJECT_ACE_TYPE, SECTION_ALL_ACCESS, false, false},
        {ACCESS_ALLOWED_OBJECT_ACE_TYPE, SECTION_MAP_READ, false, true},  // not read here
        {ACCESS_ALLOWED_CALLBACK_ACE_TYPE, SECTION_MAP_READ, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryLetsOthersWrite(c.type, c.mask, c.forUser), c.others)
            << "type " << (int)c.type << " mask 0x" << std::hex << c.mask << " user " << c.forUser;
}

TEST(SettingsBlockRights, OnlyABlockAsThisLibraryMakesItIsUsed)
{
    const BlockFacts ours = {true, true, false, true, SECURITY_MANDATORY_MEDIUM_RID};
    EXPECT_TRUE(TrustedBlock(ours));
    const struct {
        const char* what;
        BlockFacts facts;
        bool trusted;
    } cases[] = {
        {"high label", {true, true, false, true, SECURITY_MANDATORY_HIGH_RID}, true},
        {"another owner", {false, true, false, true, SECURITY_MANDATORY_MEDIUM_RID}, false},
        {"null DACL", {true, false, false, true, SECURITY_MANDATORY_MEDIUM_RID}, false},
        {"others may write", {true, true, true, true, SECURITY_MANDATORY_MEDIUM_RID}, false},
        {"no label", {true, true, false, false, 0}, false},
        {"low label", {true, true, false, true, SECURITY_MANDATORY_LOW_RID}, false},
        {"untrusted label", {true, true, false, true, SECURITY_MANDATORY_UNTRUSTED_RID}, false},
        {"label without no-write-up", {true, true, false, false, SECURITY_MANDATORY_MEDIUM_RID},
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrustedBlock(c.facts), c.trusted) << c.what;
}

TEST(SettingsBlockMaking, EachStepFromWhatTheBlockSays)
{
    const struct {
        LONG state;
        bool makerAlive;
        bool pastBound;
        InitMove move;
    } cases[] = {
        {BLOCK_READY, true, false, INIT_USE},
        {BLOCK_READY, false, true, INIT_USE},
        {BLOCK_FRESH, true, false, INIT_MAKE},
        {BLOCK_FRESH, true, true, INIT_MAKE},  // one that may write it makes it at once
        {BLOCK_INITIALISING, true, false, INIT_WAIT},
        {BLOCK_INITIALISING, true, true, INIT_GIVE_UP},  // never read half made
        {BLOCK_INITIALISING, false, false, INIT_TAKE_OVER},
        {BLOCK_INITIALISING, false, true, INIT_TAKE_OVER},
        {3, true, false, INIT_GIVE_UP},
        {-1, false, false, INIT_GIVE_UP},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextInitMove(c.state, c.makerAlive, c.pastBound), c.move)
            << "state " << c.state << " alive " << c.makerAlive << " past " << c.pastBound;
}

}  // namespace
