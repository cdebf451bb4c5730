// A small strict JSON reader and writer for the service's lines: plain data,
// no allocation, no Win32. The reader takes one UTF-8 text and fills a flat
// array of nodes in the caller's storage; the writer appends to the caller's
// buffer.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum JsonType { JSON_NULL, JSON_FALSE, JSON_TRUE, JSON_NUMBER, JSON_STRING, JSON_ARRAY, JSON_OBJECT };

// A value: where its text lies, and for an array or object its members.
// An object's members are a key (a string node) followed by its value; the
// nodes of a value's members follow it, and after = the index past them.
struct JsonNode {
    JsonType type;
    uint32_t start, length;  // of the value's text, quotes and brackets included
    uint32_t members;        // an array's values, an object's keys
    uint32_t after;
};

enum JsonStatus {
    JSON_OK,
    JSON_SYNTAX,          // not JSON
    JSON_BAD_UTF8,        // bytes that are not UTF-8, or an escape that is no character
    JSON_DUPLICATE_KEY,   // an object names one key twice
    JSON_TOO_DEEP,        // nested deeper than JSON_MAX_DEPTH
    JSON_TOO_MANY_NODES,  // more values than the caller's storage
};

enum { JSON_MAX_DEPTH = 16 };

struct JsonDocument {
    const char* text;
    size_t length;
    JsonNode* nodes;
    uint32_t used;
};

// Parses text (length bytes; one value, white space around it only) into
// nodes[0..capacity). On failure *errorAt is the byte where it failed.
JsonStatus JsonParse(const char* text, size_t length, JsonNode* nodes, uint32_t capacity,
                     JsonDocument* document, size_t* errorAt);

// The value of an object's member named key (bytes, no escapes in it), or -1.
int32_t JsonMember(const JsonDocument& document, uint32_t object, const char* key);

// An integer written as such (no fraction, no exponent). False for any other
// node, or one outside the 64-bit range (*outOfRange then says so).
bool JsonInteger(const JsonDocument& document, uint32_t node, int64_t* value, bool* outOfRange);

// A string node's text, unescaped, as UTF-8 without a terminator added when
// it does not fit: false when it does not fit in capacity bytes or holds U+0000.
bool JsonStringValue(const JsonDocument& document, uint32_t node, char* out, size_t capacity,
                     size_t* written);

// The writer: appends to buf; once something did not fit, overflowed stays
// set and nothing more is written.
struct JsonWriter {
    char* buf;
    size_t capacity;
    size_t length;
    bool overflowed;
    bool needComma;
};

void JsonWriterInit(JsonWriter* writer, char* buf, size_t capacity);
void JsonBeginObject(JsonWriter* writer);
void JsonEndObject(JsonWriter* writer);
void JsonBeginArray(JsonWriter* writer);
void JsonEndArray(JsonWriter* writer);
void JsonKey(JsonWriter* writer, const char* key);
// text is UTF-8, length bytes; bytes that are not UTF-8 are written as U+FFFD.
void JsonString(JsonWriter* writer, const char* text, size_t length);
void JsonCString(JsonWriter* writer, const char* text);
void JsonInt(JsonWriter* writer, int64_t value);
void JsonBool(JsonWriter* writer, bool value);
void JsonNull(JsonWriter* writer);
// Text that is JSON already (a value read by JsonParse).
void JsonRaw(JsonWriter* writer, const char* text, size_t length);
