// The host program as its user meets it: its help, and what it says when a
// target matches no window.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "target_client.h"
#include "test_support.h"
#include "vorlinthook.h"

namespace {

// Holds its text by value, so a result stays usable after the child process object in RunHost is
// gone.
struct HostRun {
    // What Wait returned, compared with 0, 1 and 2 by the tests; -2 means that Start failed.
    long status;
    std::string output;  // stdout and stderr
};

HostRun RunHost(const std::wstring& arguments, DWORD milliseconds = 30000)
{
    ChildProcess host;
    // The host is looked up one folder above the test module, and the path is quoted so that a
    // space in it does not split the command line.
    if (!host.Start(L"\"" + ModuleFolder() + L"..\\vorlinthost.exe\" " + arguments, true))
        return {-2, "not started"};
    const long status = host.Wait(milliseconds);
    return {status, host.Output()};
}

// Asks the window itself, through a WM_NULL that carries CAPTION_QUERY. DefWindowProc answers
// WM_NULL with 0, so a plain window gives false, as does one that fails to answer within 5
// seconds.
bool Decorated(HWND window)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_NULL, CAPTION_QUERY, 0, SMTO_ABORTIFHUNG, 5000,
                               &answer) && answer == 1;
}

std::wstring Handle(HWND window)
{
    // Window handles have 32 significant bits even in a 64-bit process, so the cast to unsigned
    // long loses nothing. At most "0x", eight digits and the terminator are written, 11 of the 32
    // characters.
    wchar_t text[32];
    wsprintfW(text, L"0x%lx", (unsigned long)(UINT_PTR)window);
    return text;
}

// Every option the program takes, with a value where it needs one.
const struct {
    // Compared whole with the first word of a help line. An option added to the help needs a row
    // here, or the final count in the help test fails.
    const char* name;
    const wchar_t* sample;  // an argument list that uses it
} kOptions[] = {
    {"--window", L"--window 0x1"},
    {"--title", L"--title \"x\""},
    {"--process", L"--process x.exe"},
    {"--follow", L"--follow"},
    {"--toggle-disabled", L"--toggle-disabled"},
    {"--no-pause", L"--no-pause"},
    {"--seconds", L"--seconds 1"},
    {"--wait", L"--wait 0"},
    {"--dll", L"--dll vorlinthook.dll"},
    {"--bridge", L"--bridge vorlintbridge64.exe"},
    {"--serve", L"--serve"},
    {"--queue", L"--queue 10"},
    {"--help", L"--help"},
};

TEST(HostProgram, HelpListsEveryOptionOnALineOfItsOwn)
{
    const HostRun run = RunHost(L"--help");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> optionLines;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find_first_not_of(' ');
        // The npos test comes first because compare throws out_of_range on a blank line. A line
        // indented by two spaces gives at = 2 and is stored from its dashes on.
        if (at != std::string::npos && line.compare(at, 2, "--") == 0)
            optionLines.push_back(line.substr(at));
    }
    for (const auto& option : kOptions) {
        int count = 0;
        for (const std::string& line : optionLines) {
            const std::string first = line.substr(0, line.find(' '));
            if (first == option.name) {
                ++count;
                // the option, its value if any, then what it does
                EXPECT_GT(line.find_first_not_of(' ', line.find("  ")), line.find(' '))
                    << line;
            }
        }
        EXPECT_EQ(count, 1) << option.name << "\n" << run.output;
    }
    // The loop above finds options missing from the help; this total finds the reverse, a help
    // line with no row in kOptions.
    EXPECT_EQ(optionLines.size(), sizeof(kOptions) / sizeof(kOptions[0])) << run.output;
}

TEST(HostProgram, EveryOptionInTheHelpIsTaken)
{
    // With a title that matches nothing, a taken option ends in "no window"
    // (status 1) and an unknown one in a usage error (status 2).
    for (const auto& option : kOptions) {
        // The service takes its windows on its input, never as targets.
        if (std::string(option.name) == "--help" || std::string(option.name) == "--serve")
            continue;
        const HostRun run =
            RunHost(std::wstring(option.sample) + L" --title \"Vorlint no such title\" --wait 0");
        EXPECT_EQ(run.status, 1) << option.name << "\n" << run.output;
    }
    EXPECT_EQ(RunHost(L"--window").status, 2);
    EXPECT_EQ(RunHost(L"--seconds ten --title x").status, 2);
    EXPECT_EQ(RunHost(L"--colour red --title x").status, 2);
    EXPECT_EQ(RunHost(L"").status, 2);
    EXPECT_EQ(RunHost(L"--serve --title x").status, 2);
    EXPECT_EQ(RunHost(L"--serve --queue 0").status, 2);
    EXPECT_EQ(RunHost(L"--serve --queue 1000001").status, 2);
}

TEST(HostProgram, ATargetThatMatchesNoWindowIsNamedAndTheProgramFails)
{
    // Creating and destroying a window gives a handle that is well formed but no longer names a
    // window.
    HWND gone = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    const struct {
        std::wstring arguments;
        const char* named;
    } cases[] = {
        {L"--title \"Vorlint no such title\"", "--title \"Vorlint no such title\" matches no window"},
        {L"--process vorlint-no-such.exe", "--process \"vorlint-no-such.exe\" matches no window"},
        {L"--process 4000000000", "--process \"4000000000\" matches no window"},
        {L"--window " + Handle(gone), "matches no window"},
        {L"--window banana", "--window \"banana\" matches no window"},
    };
    for (const auto& c : cases) {
        // The unsigned difference taken below stays right even if the tick count wraps to zero
        // during the run.
        const DWORD start = GetTickCount();
        const HostRun run = RunHost(c.arguments + L" --wait 1 --seconds 60");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
        EXPECT_LT(GetTickCount() - start, 20000u);  // not its 60 seconds
    }
}

TEST(HostProgram, OneMissingTargetAmongFoundOnesDecoratesNothing)
{
    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Host program target"));
    HWND main = target.Main();
    const HostRun run = RunHost(L"--window " + Handle(main) +
                            L" --title \"Vorlint missing title\" --wait 1 --seconds 60");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("--title \"Vorlint missing title\" matches no window"),
              std::string::npos) << run.output;
    // The message must name only the target that is missing, not the window that was found.
    EXPECT_EQ(run.output.find("--window"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("decorated"), std::string::npos) << run.output;
    // The host has ended by now, so this shows only the final state; the search for "decorated"
    // above covers the time while it ran.
    EXPECT_FALSE(Decorated(main));

    // Found by title too, the same window is decorated and released.
    const HostRun found = RunHost(L"--title \"Host program target\" --seconds 1");
    // This success also gives the first half its meaning: the window could be decorated, and only
    // the missing title prevented it.
    EXPECT_EQ(found.status, 0) << found.output;
    EXPECT_NE(found.output.find("button shown"), std::string::npos) << found.output;
    EXPECT_NE(found.output.find("released"), std::string::npos) << found.output;
}

// The output with its lines ended by "\n" alone.
std::string Unix(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Each window's line ends in the words of the hosting library for how its
// command went. The help lists them all, those of the outcomes that no
// window under Wine can give too (an elevated process, another machine).
TEST(HostProgram, SaysHowEachCommandWent)
{
    const HostRun help = RunHost(L"--help");
    ASSERT_EQ(help.status, 0) << help.output;
    for (const char* words :
         {"done", "the window is busy: this takes effect when it answers again",
          "not a window, or the window has closed", "the window belongs to an elevated process",
          "the window belongs to a process of a machine type (such as ARM64) this library is "
          "not built for",
          "the bridge for windows of the other width is not running"})
        EXPECT_NE(Unix(help.output).find(std::string("\n  ") + words + "\n"), std::string::npos)
            << words << "\n" << help.output;

    TargetProcess target;
    ASSERT_TRUE(target.Start(L"Host program outcome"));
    HWND main = target.Main();
    const std::string handle = [&] {
        std::string narrow;
        for (wchar_t c : Handle(main))
            narrow += (char)c;
        return narrow;
    }();
    HostRun taken = RunHost(L"--window " + Handle(main) + L" --seconds 1");
    taken.output = Unix(taken.output);
    EXPECT_EQ(taken.status, 0) << taken.output;
    EXPECT_NE(taken.output.find("decorated " + handle + " \"Host program outcome\" (32-bit, "),
              std::string::npos) << taken.output;
    EXPECT_NE(taken.output.find("button shown): done\n"), std::string::npos) << taken.output;
    EXPECT_NE(taken.output.find("released " + handle + ": done\n"), std::string::npos)
        << taken.output;
    EXPECT_FALSE(Decorated(main));

    // Busy through both commands: each takes effect when the target wakes.
    target.Post(TARGET_HANG, 15000);
    Sleep(300);
    HostRun late = RunHost(L"--window " + Handle(main) + L" --seconds 1");
    late.output = Unix(late.output);
    EXPECT_EQ(late.status, 0) << late.output;
    EXPECT_NE(late.output.find(
                  "button not shown): the window is busy: this takes effect when it answers again\n"),
              std::string::npos) << late.output;
    EXPECT_NE(late.output.find("released " + handle +
                               ": the window is busy: this takes effect when it answers again\n"),
              std::string::npos) << late.output;
    ASSERT_TRUE(target.AwakeAgain());
    EXPECT_FALSE(Decorated(main)) << "decorated, then released, in that order";
    EXPECT_TRUE(target.Alive());
}

}  // namespace
