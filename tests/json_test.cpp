// The service's strict JSON reader and writer, as tables: what it takes, what
// it refuses and why, and what it writes.
#include <gtest/gtest.h>

#include <string>

#include "json.h"

namespace {

JsonStatus Parse(const std::string& text, JsonDocument* d, JsonNode* nodes, uint32_t capacity)
{
    size_t errorAt = 0;
    return JsonParse(text.data(), text.size(), nodes, capacity, d, &errorAt);
}

TEST(Json, TakesWhatTheGrammarAllowsAndRefusesTheRest)
{
    const struct {
        const char* text;
        JsonStatus status;
    } cases[] = {
        {"{}", JSON_OK},
        {" \t\r\n{ \"a\" : [ 1 , -0.5e+3 , true , false , null , \"x\" ] } \n", JSON_OK},
        {"0", JSON_OK},
        {"-0", JSON_OK},
        {"1E9", JSON_OK},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\"", JSON_OK},
        {"\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", JSON_OK},     // é € 😀 as UTF-8
        {"\"\\ud83d\\ude00\"", JSON_OK},                            // a surrogate pair
        {"", JSON_SYNTAX},
        {"   ", JSON_SYNTAX},
        {"{", JSON_SYNTAX},
        {"{\"a\":1,}", JSON_SYNTAX},                                // trailing comma
        {"[1,]", JSON_SYNTAX},
        {"{a:1}", JSON_SYNTAX},                                     // unquoted key
        {"{'a':1}", JSON_SYNTAX},
        {"{\"a\" 1}", JSON_SYNTAX},
        {"01", JSON_SYNTAX},                                        // leading zero
        {"1.", JSON_SYNTAX},
        {".5", JSON_SYNTAX},
        {"1e", JSON_SYNTAX},
        {"+1", JSON_SYNTAX},
        {"-", JSON_SYNTAX},
        {"NaN", JSON_SYNTAX},
        {"tru", JSON_SYNTAX},
        {"nulls", JSON_SYNTAX},
        {"{} {}", JSON_SYNTAX},                                     // two values
        {"\"open", JSON_SYNTAX},
        {"\"tab\there\"", JSON_SYNTAX},                             // a raw control character
        {"\"\\x41\"", JSON_SYNTAX},
        {"\"\\u12G4\"", JSON_SYNTAX},
        {"\"\\u12\"", JSON_SYNTAX},
        {"/* no */ {}", JSON_SYNTAX},
        {"\"\\ud83d\"", JSON_BAD_UTF8},                             // a first half alone
        {"\"\\ude00\"", JSON_BAD_UTF8},                             // a second half alone
        {"\"\\ud83d\\u0041\"", JSON_BAD_UTF8},
        {"\"\xC3\"", JSON_BAD_UTF8},                                // cut off
        {"\"\xC0\xAF\"", JSON_BAD_UTF8},                            // overlong
        {"\"\xED\xA0\x80\"", JSON_BAD_UTF8},                        // a surrogate in UTF-8
        {"\"\xF4\x90\x80\x80\"", JSON_BAD_UTF8},                    // past U+10FFFF
        {"\"\xFF\"", JSON_BAD_UTF8},
        {"{\"a\":1,\"a\":2}", JSON_DUPLICATE_KEY},
        {"{\"a\":1,\"\\u0061\":2}", JSON_DUPLICATE_KEY},            // the same key, escaped
        {"{\"a\":{\"b\":1},\"b\":2}", JSON_OK},                     // one per object
        {"[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]", JSON_OK},             // 16 deep
        {"[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]", JSON_TOO_DEEP},      // 17
    };
    for (const auto& c : cases) {
        JsonNode nodes[64];
        JsonDocument d;
        EXPECT_EQ(Parse(c.text, &d, nodes, 64), c.status) << c.text;
    }
}

TEST(Json, RefusesMoreValuesThanItsStorage)
{
    JsonNode nodes[4];
    JsonDocument d;
    EXPECT_EQ(Parse("[1,2,3]", &d, nodes, 4), JSON_OK);
    EXPECT_EQ(Parse("[1,2,3,4]", &d, nodes, 4), JSON_TOO_MANY_NODES);
}

TEST(Json, MembersIntegersAndStrings)
{
    const std::string text =
        "{\"id\":7,\"big\":9223372036854775807,\"over\":9223372036854775808,"
        "\"low\":-9223372036854775808,\"frac\":1.0,\"exp\":1e2,\"s\":\"a\\u00e9\\ud83d\\ude00\\n\","
        "\"nul\":\"a\\u0000b\",\"nested\":{\"id\":8},\"\\u0074ext\":\"t\"}";
    JsonNode nodes[64];
    JsonDocument d;
    ASSERT_EQ(Parse(text, &d, nodes, 64), JSON_OK);
    int64_t value = 0;
    bool outOfRange = false;
    const struct {
        const char* key;
        bool integer, outOfRange;
        int64_t value;
    } numbers[] = {
        {"id", true, false, 7},
        {"big", true, false, INT64_MAX},
        {"over", false, true, 0},
        {"low", true, false, INT64_MIN},
        {"frac", false, false, 0},
        {"exp", false, false, 0},
        {"s", false, false, 0},
    };
    for (const auto& n : numbers) {
        const int32_t at = JsonMember(d, 0, n.key);
        ASSERT_GE(at, 0) << n.key;
        EXPECT_EQ(JsonInteger(d, (uint32_t)at, &value, &outOfRange), n.integer) << n.key;
        EXPECT_EQ(outOfRange, n.outOfRange) << n.key;
        if (n.integer)
            EXPECT_EQ(value, n.value) << n.key;
    }
    // The nested object's id is not the outer one's; an escaped key is found.
    EXPECT_EQ(JsonMember(d, 0, "id"), 2);
    EXPECT_GE(JsonMember(d, 0, "text"), 0);
    EXPECT_EQ(JsonMember(d, 0, "missing"), -1);
    EXPECT_EQ(JsonMember(d, 0, "i"), -1);
    EXPECT_EQ(JsonMember(d, 0, "idx"), -1);

    char out[32];
    size_t written = 0;
    ASSERT_TRUE(JsonStringValue(d, (uint32_t)JsonMember(d, 0, "s"), out, sizeof(out), &written));
    EXPECT_EQ(std::string(out, written), "a\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_FALSE(JsonStringValue(d, (uint32_t)JsonMember(d, 0, "s"), out, 4, &written));
    EXPECT_FALSE(JsonStringValue(d, (uint32_t)JsonMember(d, 0, "nul"), out, sizeof(out), &written));
    EXPECT_FALSE(JsonStringValue(d, (uint32_t)JsonMember(d, 0, "id"), out, sizeof(out), &written));
}

std::string Written(void (*write)(JsonWriter*), size_t capacity = 256, bool* overflowed = nullptr)
{
    char buf[256];
    JsonWriter w;
    JsonWriterInit(&w, buf, capacity);
    write(&w);
    if (overflowed)
        *overflowed = w.overflowed;
    return std::string(buf, w.length);
}

TEST(Json, WritesWhatItsReaderTakesBack)
{
    const struct {
        void (*write)(JsonWriter*);
        const char* expected;
    } cases[] = {
        {[](JsonWriter* w) { JsonBeginObject(w); JsonEndObject(w); }, "{}"},
        {[](JsonWriter* w) {
             JsonBeginObject(w);
             JsonKey(w, "a");
             JsonInt(w, -12);
             JsonKey(w, "b");
             JsonBeginArray(w);
             JsonBool(w, true);
             JsonNull(w);
             JsonInt(w, INT64_MIN);
             JsonBeginObject(w);
             JsonEndObject(w);
             JsonEndArray(w);
             JsonKey(w, "c");
             JsonRaw(w, "\"x\"", 3);
             JsonEndObject(w);
         },
         "{\"a\":-12,\"b\":[true,null,-9223372036854775808,{}],\"c\":\"x\"}"},
        {[](JsonWriter* w) { JsonString(w, "q\"b\\n\n\t\x01\x1F", 9); },
         "\"q\\\"b\\\\n\\n\\t\\u0001\\u001f\""},
        {[](JsonWriter* w) { JsonCString(w, "\xC3\xA9\xF0\x9F\x98\x80"); }, "\"\xC3\xA9\xF0\x9F\x98\x80\""},
        // Bytes that are no character are written as U+FFFD, one each.
        {[](JsonWriter* w) { JsonCString(w, "a\xFF" "b\xC3"); }, "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        const std::string text = Written(c.write);
        EXPECT_EQ(text, c.expected);
        JsonNode nodes[16];
        JsonDocument d;
        EXPECT_EQ(Parse(text, &d, nodes, 16), JSON_OK) << text;
    }
}

TEST(Json, AWriterOutOfRoomSaysSo)
{
    bool overflowed = false;
    const std::string text = Written(
        [](JsonWriter* w) {
            JsonBeginObject(w);
            JsonKey(w, "key");
            JsonCString(w, "a long value");
            JsonEndObject(w);
        },
        10, &overflowed);
    EXPECT_TRUE(overflowed);
    EXPECT_LE(text.size(), 10u);
    EXPECT_EQ(Written([](JsonWriter* w) { JsonInt(w, 12345); }, 5, &overflowed), "12345");
    EXPECT_FALSE(overflowed);
}

}  // namespace
