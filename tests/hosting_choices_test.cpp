// The hosting library's choices as tables: which width, if any, serves a
// process of each machine, and the words a host shows for each outcome.
// Wine runs x86 and x64 processes only, so the other machines are here alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "target_width.h"
#include "vorlinthosting.h"

namespace {

TEST(TargetMachine, WidthOfEachMachineOnEachSystem)
{
    const USHORT unknown = IMAGE_FILE_MACHINE_UNKNOWN, x86 = IMAGE_FILE_MACHINE_I386,
                 x64 = IMAGE_FILE_MACHINE_AMD64, arm64 = IMAGE_FILE_MACHINE_ARM64,
                 arm = IMAGE_FILE_MACHINE_ARMNT;
    const int none = VORLINT_WIDTH_UNSUPPORTED;
    const struct {
        const char* name;
        USHORT process, native;
        int width;
    } cases[] = {
        // What IsWow64Process2 says: the process's machine under WOW64, else unknown.
        {"x64 on x64", unknown, x64, 64},
        {"x86 under WOW64 on x64", x86, x64, 32},
        {"x86 on a 32-bit system", unknown, x86, 32},
        {"native ARM64", unknown, arm64, none},
        {"x86 under WOW64 on ARM64", x86, arm64, 32},
        {"ARM32 under WOW64 on ARM64", arm, arm64, none},
        {"native ARM32", unknown, arm, none},
        {"a machine we do not know, on x64", 0x1234, x64, none},
        {"a machine we do not know, on ARM64", 0x1234, arm64, none},
        {"nothing known of either", unknown, unknown, none},
        // What the process's own machine says, where the system tells it.
        {"x64 emulated on ARM64", x64, arm64, 64},
        {"ARM64 on ARM64, told as such", arm64, arm64, none},
        {"x64 on x64, told as such", x64, x64, 64},
        {"x86 told as such", x86, x86, 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidthOfMachines(c.process, c.native), c.width) << c.name;
}

std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += (char)*text;
    return out;
}

TEST(OutcomeText, PlainWordsForEachLastError)
{
    const struct {
        DWORD error;
        const char* words;
    } cases[] = {
        {ERROR_SUCCESS, "done"},
        {ERROR_TIMEOUT, "the window is busy: this takes effect when it answers again"},
        {ERROR_INVALID_WINDOW_HANDLE, "not a window, or the window has closed"},
        {ERROR_ACCESS_DENIED, "the window belongs to an elevated process"},
        {ERROR_EXE_MACHINE_TYPE_MISMATCH,
         "the window belongs to a process of a machine type (such as ARM64) this library is "
         "not built for"},
        {ERROR_PIPE_NOT_CONNECTED, "the bridge for windows of the other width is not running"},
        {ERROR_IO_PENDING, "failed"},
        {ERROR_NOT_ENOUGH_MEMORY, "failed"},
    };
    std::set<std::string> seen;
    for (const auto& c : cases) {
        const std::string words = Narrow(VorlintOutcomeText(c.error));
        EXPECT_EQ(words, c.words) << c.error;
        seen.insert(words);
    }
    EXPECT_EQ(seen.size(), 7u) << "one outcome, one set of words";
}

}  // namespace
