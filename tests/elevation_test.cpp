// The library's choices about windows the system shields from the host and
// about a host that runs elevated, as tables: Wine runs every process at one
// level and has no user interface privilege isolation, so no real process
// here can be refused.
#include <gtest/gtest.h>
#include <windows.h>

#include "core/elevation.h"
#include "subclass/hook_commands.h"

namespace {

TEST(SendOutcome, RefusedLateAnsweredOrGone)
{
    const struct {
        const char* name;
        bool sent;
        DWORD error;
        bool windowExists;
        SendOutcome outcome;
        DWORD lastError;  // what the command then tells the host
        bool keepsHook;   // whether a decorate command's hook stays
    } cases[] = {
        {"answered", true, ERROR_SUCCESS, true, SEND_ANSWERED, ERROR_SUCCESS, true},
        {"answered, the error left over", true, ERROR_ACCESS_DENIED, true, SEND_ANSWERED,
         ERROR_SUCCESS, true},
        // The decorate command looks again whether the window is still there.
        {"answered, gone right after", true, ERROR_SUCCESS, false, SEND_ANSWERED, ERROR_SUCCESS,
         true},
        {"timed out", false, ERROR_TIMEOUT, true, SEND_LATE, ERROR_TIMEOUT, true},
        {"hung: given up at once, no error", false, ERROR_SUCCESS, true, SEND_LATE,
         ERROR_TIMEOUT, true},
        {"refused by the system", false, ERROR_ACCESS_DENIED, true, SEND_REFUSED,
         ERROR_ACCESS_DENIED, false},
        {"refused, then gone", false, ERROR_ACCESS_DENIED, false, SEND_GONE,
         ERROR_INVALID_WINDOW_HANDLE, false},
        {"gone", false, ERROR_INVALID_WINDOW_HANDLE, false, SEND_GONE,
         ERROR_INVALID_WINDOW_HANDLE, false},
        {"timed out, then gone", false, ERROR_TIMEOUT, false, SEND_GONE,
         ERROR_INVALID_WINDOW_HANDLE, false},
        {"another failure of a window still there", false, ERROR_NOT_ENOUGH_MEMORY, true,
         SEND_LATE, ERROR_TIMEOUT, true},
    };
    for (const auto& c : cases) {
        const SendOutcome outcome = SendOutcomeOf(c.sent, c.error, c.windowExists);
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(CommandLastError(outcome), c.lastError) << c.name;
        EXPECT_EQ(CommandKeepsHook(outcome), c.keepsHook) << c.name;
    }
}

TEST(HostElevated, TokenElevationOrIntegrityAboveMedium)
{
    const struct {
        const char* name;
        TokenLevel level;
        bool elevated;
    } cases[] = {
        {"nothing known", {false, false, false, 0}, false},
        {"not elevated, medium", {true, false, true, SECURITY_MANDATORY_MEDIUM_RID}, false},
        {"not elevated, low", {true, false, true, SECURITY_MANDATORY_LOW_RID}, false},
        {"not elevated, untrusted", {true, false, true, SECURITY_MANDATORY_UNTRUSTED_RID}, false},
        {"elevated, high", {true, true, true, SECURITY_MANDATORY_HIGH_RID}, true},
        {"elevated, level not known", {true, true, false, 0}, true},
        {"elevated says so alone", {true, true, true, SECURITY_MANDATORY_MEDIUM_RID}, true},
        {"not elevated, high (elevation off, a service)",
         {true, false, true, SECURITY_MANDATORY_HIGH_RID}, true},
        {"elevation not known, system", {false, false, true, SECURITY_MANDATORY_SYSTEM_RID}, true},
        {"elevation not known, medium plus (UI access)",
         {false, false, true, SECURITY_MANDATORY_MEDIUM_RID + 0x100}, true},
        {"elevation not known, medium", {false, false, true, SECURITY_MANDATORY_MEDIUM_RID},
         false},
        {"elevation not told, flag set anyway", {false, true, false, 0}, false},
        {"integrity not told, value set anyway", {true, false, false, SECURITY_MANDATORY_HIGH_RID},
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostElevated(c.level), c.elevated) << c.name;
}

}  // namespace
