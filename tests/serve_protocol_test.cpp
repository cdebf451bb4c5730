// The service's protocol choices as tables: each line read into a command or
// the one error it gets, how each last error reads, when the queue loses an
// event, and how standard input is cut into lines.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "serve_protocol.h"

namespace {

// The error line a command line gets, or "" when it is a command. The
// command points into its line, which is kept until the next call.
std::string ErrorFor(const std::string& given, ServeCommand* c)
{
    static std::string line;
    line = given;
    const ServeProblem problem = ServeReadCommand(line.data(), line.size(), c);
    if (problem.error == SERVE_OK)
        return "";
    char text[1024];
    JsonWriter w;
    JsonWriterInit(&w, text, sizeof(text));
    ServeWriteError(&w, c->id, c->idLength, problem);
    return std::string(text, w.length);
}

TEST(ServeCommands, EachBadLineGetsItsError)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"decorate 0x10", "{\"id\":null,\"error\":\"not_json\"}"},
        {"{\"id\":1,\"command\":\"list\"", "{\"id\":null,\"error\":\"not_json\"}"},
        {"{\"id\":1,\"id\":2,\"command\":\"list\"}", "{\"id\":null,\"error\":\"not_json\"}"},
        {"[1,2]", "{\"id\":null,\"error\":\"not_an_object\"}"},
        {"{\"command\":\"list\"}", "{\"id\":null,\"error\":\"missing_field\",\"field\":\"id\"}"},
        {"{\"id\":[1],\"command\":\"list\"}",
         "{\"id\":null,\"error\":\"mistyped_field\",\"field\":\"id\"}"},
        {"{\"id\":null,\"command\":\"list\"}",
         "{\"id\":null,\"error\":\"mistyped_field\",\"field\":\"id\"}"},
        {"{\"id\":3}", "{\"id\":3,\"error\":\"missing_field\",\"field\":\"command\"}"},
        {"{\"id\":3,\"command\":7}", "{\"id\":3,\"error\":\"mistyped_field\",\"field\":\"command\"}"},
        {"{\"id\":\"x\\u00e9\",\"command\":\"fly\"}",
         "{\"id\":\"x\\u00e9\",\"error\":\"unknown_command\",\"field\":\"command\"}"},
        {"{\"id\":4,\"command\":\"Decorate\",\"window\":1}",
         "{\"id\":4,\"error\":\"unknown_command\",\"field\":\"command\"}"},
        {"{\"id\":5,\"command\":\"decorate\",\"windw\":1}",
         "{\"id\":5,\"error\":\"unknown_field\",\"field\":\"windw\"}"},
        {"{\"id\":5,\"command\":\"list\",\"window\":1}",
         "{\"id\":5,\"error\":\"unknown_field\",\"field\":\"window\"}"},
        {"{\"id\":6,\"command\":\"decorate\"}",
         "{\"id\":6,\"error\":\"missing_field\",\"field\":\"window|title|process\"}"},
        {"{\"id\":6,\"command\":\"decorate\",\"window\":1,\"title\":\"x\"}",
         "{\"id\":6,\"error\":\"conflicting_fields\",\"field\":\"window|title|process\"}"},
        {"{\"id\":7,\"command\":\"decorate\",\"window\":\"0x10\"}",
         "{\"id\":7,\"error\":\"mistyped_field\",\"field\":\"window\"}"},
        {"{\"id\":7,\"command\":\"decorate\",\"window\":1.5}",
         "{\"id\":7,\"error\":\"mistyped_field\",\"field\":\"window\"}"},
        {"{\"id\":8,\"command\":\"decorate\",\"window\":4294967296}",
         "{\"id\":8,\"error\":\"out_of_range\",\"field\":\"window\"}"},
        {"{\"id\":8,\"command\":\"decorate\",\"window\":-1}",
         "{\"id\":8,\"error\":\"out_of_range\",\"field\":\"window\"}"},
        {"{\"id\":8,\"command\":\"release\",\"window\":99999999999999999999}",
         "{\"id\":8,\"error\":\"out_of_range\",\"field\":\"window\"}"},
        {"{\"id\":9,\"command\":\"release\"}",
         "{\"id\":9,\"error\":\"missing_field\",\"field\":\"window\"}"},
        {"{\"id\":9,\"command\":\"release\",\"title\":\"x\"}",
         "{\"id\":9,\"error\":\"unknown_field\",\"field\":\"title\"}"},
        {"{\"id\":10,\"command\":\"decorate\",\"title\":\"\"}",
         "{\"id\":10,\"error\":\"mistyped_field\",\"field\":\"title\"}"},
        {"{\"id\":10,\"command\":\"decorate\",\"title\":\"a\\u0000b\"}",
         "{\"id\":10,\"error\":\"mistyped_field\",\"field\":\"title\"}"},
        {"{\"id\":10,\"command\":\"follow\",\"process\":true}",
         "{\"id\":10,\"error\":\"mistyped_field\",\"field\":\"process\"}"},
        {"{\"id\":10,\"command\":\"follow\",\"process\":4294967296}",
         "{\"id\":10,\"error\":\"out_of_range\",\"field\":\"process\"}"},
        {"{\"id\":11,\"command\":\"share_state\"}",
         "{\"id\":11,\"error\":\"missing_field\",\"field\":\"state\"}"},
        {"{\"id\":11,\"command\":\"share_state\",\"state\":1}",
         "{\"id\":11,\"error\":\"mistyped_field\",\"field\":\"state\"}"},
        {"{\"id\":11,\"command\":\"share_state\",\"state\":\"on\"}",
         "{\"id\":11,\"error\":\"out_of_range\",\"field\":\"state\"}"},
        {"{\"id\":12,\"command\":\"menu\",\"pause_enabled\":true}",
         "{\"id\":12,\"error\":\"missing_field\",\"field\":\"toggle_disabled\"}"},
        {"{\"id\":12,\"command\":\"menu\",\"toggle_disabled\":0,\"pause_enabled\":true}",
         "{\"id\":12,\"error\":\"mistyped_field\",\"field\":\"toggle_disabled\"}"},
        {"{\"id\":13,\"command\":\"margin\",\"pixels\":-1}",
         "{\"id\":13,\"error\":\"out_of_range\",\"field\":\"pixels\"}"},
        {"{\"id\":13,\"command\":\"margin\",\"pixels\":\"2\"}",
         "{\"id\":13,\"error\":\"mistyped_field\",\"field\":\"pixels\"}"},
    };
    for (const auto& c : cases) {
        auto command = std::make_unique<ServeCommand>();
        EXPECT_EQ(ErrorFor(c.line, command.get()), c.error) << c.line;
    }
}

TEST(ServeCommands, GoodLinesReadAsTheirCommands)
{
    auto c = std::make_unique<ServeCommand>();
    ASSERT_EQ(ErrorFor("{\"command\":\"decorate\",\"window\":4294967295,\"id\":\"a b\"}", c.get()), "");
    EXPECT_EQ(c->kind, SERVE_DECORATE);
    EXPECT_EQ(c->target, SERVE_BY_WINDOW);
    EXPECT_EQ(c->value, 0xFFFFFFFFu);
    EXPECT_EQ(std::string(c->id, c->idLength), "\"a b\"");

    ASSERT_EQ(ErrorFor(" {\"id\":-2.5e1,\"command\":\"decorate\",\"title\":\"Caf\\u00e9 \xE2\x82\xAC\"} ",
                       c.get()), "");
    EXPECT_EQ(c->target, SERVE_BY_TITLE);
    EXPECT_EQ(std::string(c->text, c->textLength), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(std::string(c->id, c->idLength), "-2.5e1");

    ASSERT_EQ(ErrorFor("{\"id\":1,\"command\":\"follow\",\"process\":\"notepad.exe\"}", c.get()), "");
    EXPECT_EQ(c->kind, SERVE_FOLLOW);
    EXPECT_EQ(c->target, SERVE_BY_PROCESS_NAME);
    EXPECT_EQ(std::string(c->text, c->textLength), "notepad.exe");
    ASSERT_EQ(ErrorFor("{\"id\":1,\"command\":\"decorate\",\"process\":0}", c.get()), "");
    EXPECT_EQ(c->target, SERVE_BY_PROCESS_ID);
    EXPECT_EQ(c->value, 0u);

    const struct {
        const char* line;
        ServeCommandKind kind;
    } kinds[] = {
        {"{\"id\":1,\"command\":\"release\",\"window\":5}", SERVE_RELEASE},
        {"{\"id\":1,\"command\":\"release_all\"}", SERVE_RELEASE_ALL},
        {"{\"id\":1,\"command\":\"list\"}", SERVE_LIST},
        {"{\"id\":1,\"command\":\"end\"}", SERVE_END},
        {"{\"id\":1,\"command\":\"margin\",\"pixels\":10000}", SERVE_MARGIN},
    };
    for (const auto& k : kinds) {
        ASSERT_EQ(ErrorFor(k.line, c.get()), "") << k.line;
        EXPECT_EQ(c->kind, k.kind) << k.line;
    }
    const struct {
        const char* state;
        ServeShareState value;
    } states[] = {{"off", SERVE_SHARE_OFF}, {"sharing", SERVE_SHARE_SHARING},
                  {"paused", SERVE_SHARE_PAUSED}};
    for (const auto& s : states) {
        ASSERT_EQ(ErrorFor(std::string("{\"id\":1,\"command\":\"share_state\",\"state\":\"") +
                               s.state + "\"}", c.get()), "");
        EXPECT_EQ(c->shareState, s.value) << s.state;
    }
    ASSERT_EQ(ErrorFor("{\"id\":1,\"command\":\"menu\",\"toggle_disabled\":true,"
                       "\"pause_enabled\":false}", c.get()), "");
    EXPECT_TRUE(c->toggleDisabled);
    EXPECT_FALSE(c->pauseEnabled);
}

TEST(ServeOutcomes, EachLastErrorInTheProtocolsWords)
{
    const struct {
        bool decorating;
        DWORD error;
        bool shown;
        const char* result;
        const char* reason;
    } cases[] = {
        {true, ERROR_SUCCESS, true, "decorated", nullptr},
        {true, ERROR_SUCCESS, false, "refused", "no_caption"},
        {false, ERROR_SUCCESS, false, "released", nullptr},
        {true, ERROR_TIMEOUT, false, "later", nullptr},
        {false, ERROR_TIMEOUT, false, "later", nullptr},
        {true, ERROR_INVALID_WINDOW_HANDLE, false, "not_a_window", nullptr},
        {false, ERROR_INVALID_WINDOW_HANDLE, false, "not_a_window", nullptr},
        {true, ERROR_ACCESS_DENIED, false, "refused", "elevated"},
        {true, ERROR_EXE_MACHINE_TYPE_MISMATCH, false, "refused", "other_machine"},
        {true, ERROR_PIPE_NOT_CONNECTED, false, "refused", "not_answering"},
        {false, ERROR_PIPE_NOT_CONNECTED, false, "refused", "not_answering"},
        {true, ERROR_GEN_FAILURE, false, "refused", "failed"},
    };
    for (const auto& c : cases) {
        const ServeOutcome outcome = ServeOutcomeOf(c.decorating, c.error, c.shown);
        EXPECT_STREQ(ServeResultName(outcome.result), c.result) << c.error;
        const char* reason = ServeReasonName(outcome.reason);
        EXPECT_EQ(reason ? std::string(reason) : "", c.reason ? std::string(c.reason) : "")
            << c.error;
    }
}

TEST(ServeOutcomes, NotificationNamesAreTheLibrarysCodes)
{
    EXPECT_EQ(ServeNotificationName(0), nullptr);
    EXPECT_STREQ(ServeNotificationName(1), "NOTIFY_HELP");
    EXPECT_STREQ(ServeNotificationName(6), "NOTIFY_STOP_SHARING");
    EXPECT_STREQ(ServeNotificationName(7), "NOTIFY_CHOOSE_WINDOW");
    EXPECT_EQ(ServeNotificationName(8), nullptr);
    EXPECT_EQ(ServeNotificationName(0x100000001ull), nullptr);
}

TEST(ServeQueue, TakesUntilTheLimitThenLosesAndSaysSoFirst)
{
    const struct {
        uint32_t queued, limit;
        uint64_t lost;
        ServeQueueChoice choice;
    } cases[] = {
        {0, 8192, 0, SERVE_QUEUE_TAKE},
        {8191, 8192, 0, SERVE_QUEUE_TAKE},
        {8192, 8192, 0, SERVE_QUEUE_LOSE},
        {9000, 8192, 5, SERVE_QUEUE_LOSE},
        {8191, 8192, 5, SERVE_QUEUE_OVERFLOW_FIRST},
        {0, 1, 1, SERVE_QUEUE_OVERFLOW_FIRST},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServeQueueChoiceFor(c.queued, c.limit, c.lost), c.choice)
            << c.queued << "/" << c.limit << " lost " << c.lost;
}

// What the framer hands back for the bytes, read in pieces of the given size.
std::vector<std::string> Frame(const std::string& bytes, size_t piece, bool* cutOff)
{
    auto framer = std::make_unique<ServeLineFramer>();
    ServeFramerInit(framer.get());
    std::vector<std::string> items;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const char* data = bytes.data() + at;
        size_t size = std::min(piece, bytes.size() - at);
        for (;;) {
            const ServeLineKind kind = ServeFramerTake(framer.get(), &data, &size);
            if (kind == SERVE_LINE_NONE)
                break;
            items.push_back(kind == SERVE_LINE_TEXT ? std::string(framer->line, framer->length)
                                                    : std::string("<overlong>"));
            ServeFramerNext(framer.get());
        }
    }
    *cutOff = ServeFramerCutOff(framer.get());
    return items;
}

TEST(ServeLines, LinesOfAnyPiecesCutOffAndOverlong)
{
    const std::string limit(SERVE_LINE_LIMIT, 'x');
    const struct {
        std::string bytes;
        std::vector<std::string> items;
        bool cutOff;
    } cases[] = {
        {"a\nbc\n", {"a", "bc"}, false},
        {"a\r\nb\r\n", {"a", "b"}, false},
        {"\n\r\n", {"", ""}, false},
        {"a\rb\n", {"a\rb"}, false},
        {"a\nrest", {"a"}, true},
        {"", {}, false},
        {limit + "\n", {limit}, false},
        {limit + "\r\n", {limit}, false},
        {limit + "y\n" + "next\n", {"<overlong>", "next"}, false},
        {limit + "yy\r\n", {"<overlong>"}, false},
        {limit + "y", {}, true},
    };
    for (const auto& c : cases)
        for (size_t piece : {(size_t)1, (size_t)3, (size_t)4096, c.bytes.size() + 1}) {
            bool cutOff = false;
            EXPECT_EQ(Frame(c.bytes, piece, &cutOff), c.items)
                << c.bytes.substr(0, 16) << " in pieces of " << piece;
            EXPECT_EQ(cutOff, c.cutOff) << c.bytes.substr(0, 16) << " in pieces of " << piece;
        }
}

TEST(ServeLines, HandlesAreTheirSharedThirtyTwoBits)
{
    EXPECT_EQ(ServeHandleNumber((uintptr_t)0x1234), 0x1234u);
    EXPECT_EQ(ServeHandleValue(0x1234), (uintptr_t)0x1234);
    // A handle with its top bit set widens with its sign in a 64-bit process.
    EXPECT_EQ(ServeHandleValue(0xFFFF0010u), (uintptr_t)(intptr_t)(int32_t)0xFFFF0010u);
    EXPECT_EQ(ServeHandleNumber(ServeHandleValue(0xFFFF0010u)), 0xFFFF0010u);
}

}  // namespace
