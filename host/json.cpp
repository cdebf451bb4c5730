// The strict JSON reader and writer (json.h): RFC 8259 and nothing more; no
// comments, no trailing commas, no lone surrogates, one key once per object.
#include "json.h"

#include <string.h>

namespace {

// One code point of UTF-8 at s (n bytes left): its length, or 0 when the
// bytes are no character (overlong, a surrogate, past U+10FFFF, cut off).
size_t Utf8Char(const unsigned char* s, size_t n, uint32_t* point)
{
    const unsigned char c = s[0];
    size_t length;
    uint32_t value, least;
    if (c < 0x80) {
        *point = c;
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) length = 2, value = c & 0x1F, least = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) length = 3, value = c & 0x0F, least = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) length = 4, value = c & 0x07, least = 0x10000;
    else return 0;
    if (n < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (s[i] & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *point = value;
    return length;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hex digits at s, or -1.
int32_t Hex4(const char* s, size_t n)
{
    if (n < 4)
        return -1;
    int32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexDigit(s[i]);
        if (digit < 0)
            return -1;
        value = value << 4 | digit;
    }
    return value;
}

struct Parser {
    const char* s;
    size_t n;
    size_t pos;
    JsonNode* nodes;
    uint32_t capacity;
    uint32_t used;
    JsonStatus status;
};

bool Fail(Parser& p, JsonStatus status)
{
    if (p.status == JSON_OK)
        p.status = status;
    return false;
}

void SkipSpace(Parser& p)
{
    while (p.pos < p.n && (p.s[p.pos] == ' ' || p.s[p.pos] == '\t' || p.s[p.pos] == '\n' ||
                           p.s[p.pos] == '\r'))
        ++p.pos;
}

bool NewNode(Parser& p, JsonType type, uint32_t* index)
{
    if (p.used == p.capacity)
        return Fail(p, JSON_TOO_MANY_NODES);
    *index = p.used++;
    JsonNode& node = p.nodes[*index];
    node.type = type;
    node.start = (uint32_t)p.pos;
    node.length = 0;
    node.members = 0;
    node.after = 0;
    return true;
}

void Close(Parser& p, uint32_t index)
{
    p.nodes[index].length = (uint32_t)(p.pos - p.nodes[index].start);
    p.nodes[index].after = p.used;
}

bool ParseString(Parser& p)
{
    uint32_t index;
    if (!NewNode(p, JSON_STRING, &index))
        return false;
    ++p.pos;  // the opening quote
    while (p.pos < p.n) {
        const unsigned char c = (unsigned char)p.s[p.pos];
        if (c == '"') {
            ++p.pos;
            Close(p, index);
            return true;
        }
        if (c < 0x20)
            return Fail(p, JSON_SYNTAX);
        if (c == '\\') {
            if (p.pos + 1 >= p.n)
                return Fail(p, JSON_SYNTAX);
            const char e = p.s[p.pos + 1];
            if (e != 'u') {
                if (!strchr("\"\\/bfnrt", e) || e == 0)
                    return Fail(p, JSON_SYNTAX);
                p.pos += 2;
                continue;
            }
            const int32_t unit = Hex4(p.s + p.pos + 2, p.n - p.pos - 2);
            if (unit < 0)
                return Fail(p, JSON_SYNTAX);
            p.pos += 6;
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                return Fail(p, JSON_BAD_UTF8);  // a second half with no first
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const bool escape = p.pos + 1 < p.n && p.s[p.pos] == '\\' && p.s[p.pos + 1] == 'u';
                const int32_t low = escape ? Hex4(p.s + p.pos + 2, p.n - p.pos - 2) : -1;
                if (low < 0xDC00 || low > 0xDFFF)
                    return Fail(p, JSON_BAD_UTF8);
                p.pos += 6;
            }
            continue;
        }
        uint32_t point;
        const size_t length = Utf8Char((const unsigned char*)p.s + p.pos, p.n - p.pos, &point);
        if (length == 0)
            return Fail(p, JSON_BAD_UTF8);
        p.pos += length;
    }
    return Fail(p, JSON_SYNTAX);  // no closing quote
}

bool Digits(Parser& p)
{
    const size_t start = p.pos;
    while (p.pos < p.n && p.s[p.pos] >= '0' && p.s[p.pos] <= '9')
        ++p.pos;
    return p.pos > start;
}

bool ParseNumber(Parser& p)
{
    uint32_t index;
    if (!NewNode(p, JSON_NUMBER, &index))
        return false;
    if (p.s[p.pos] == '-')
        ++p.pos;
    if (p.pos < p.n && p.s[p.pos] == '0')
        ++p.pos;  // no other digit may follow a leading zero
    else if (!Digits(p))
        return Fail(p, JSON_SYNTAX);
    if (p.pos < p.n && p.s[p.pos] == '.') {
        ++p.pos;
        if (!Digits(p))
            return Fail(p, JSON_SYNTAX);
    }
    if (p.pos < p.n && (p.s[p.pos] == 'e' || p.s[p.pos] == 'E')) {
        ++p.pos;
        if (p.pos < p.n && (p.s[p.pos] == '+' || p.s[p.pos] == '-'))
            ++p.pos;
        if (!Digits(p))
            return Fail(p, JSON_SYNTAX);
    }
    Close(p, index);
    return true;
}

bool ParseWord(Parser& p, const char* word, JsonType type)
{
    const size_t length = strlen(word);
    if (p.n - p.pos < length || memcmp(p.s + p.pos, word, length) != 0)
        return Fail(p, JSON_SYNTAX);
    uint32_t index;
    if (!NewNode(p, type, &index))
        return false;
    p.pos += length;
    Close(p, index);
    return true;
}

// Steps through a checked string node's characters, escapes undone.
struct StringCursor {
    const char* s;
    size_t pos, end;
};

StringCursor CursorOf(const JsonDocument& document, uint32_t node)
{
    const JsonNode& n = document.nodes[node];
    return StringCursor{document.text, n.start + 1, n.start + n.length - 1};
}

bool NextChar(StringCursor& c, uint32_t* point)
{
    if (c.pos >= c.end)
        return false;
    if (c.s[c.pos] != '\\') {
        c.pos += Utf8Char((const unsigned char*)c.s + c.pos, c.end - c.pos, point);
        return true;
    }
    const char e = c.s[c.pos + 1];
    c.pos += 2;
    switch (e) {
    case 'b': *point = '\b'; return true;
    case 'f': *point = '\f'; return true;
    case 'n': *point = '\n'; return true;
    case 'r': *point = '\r'; return true;
    case 't': *point = '\t'; return true;
    case 'u': break;
    default: *point = (unsigned char)e; return true;
    }
    uint32_t unit = (uint32_t)Hex4(c.s + c.pos, 4);
    c.pos += 4;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        const uint32_t low = (uint32_t)Hex4(c.s + c.pos + 2, 4);
        c.pos += 6;
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    *point = unit;
    return true;
}

bool SameKey(const JsonDocument& document, uint32_t a, uint32_t b)
{
    StringCursor x = CursorOf(document, a), y = CursorOf(document, b);
    for (;;) {
        uint32_t u = 0, v = 0;
        const bool moreX = NextChar(x, &u), moreY = NextChar(y, &v);
        if (moreX != moreY || u != v)
            return false;
        if (!moreX)
            return true;
    }
}

bool ParseValue(Parser& p, int depth);

bool ParseContainer(Parser& p, int depth, bool object)
{
    if (depth >= JSON_MAX_DEPTH)
        return Fail(p, JSON_TOO_DEEP);
    uint32_t index;
    if (!NewNode(p, object ? JSON_OBJECT : JSON_ARRAY, &index))
        return false;
    const char close = object ? '}' : ']';
    ++p.pos;
    SkipSpace(p);
    if (p.pos < p.n && p.s[p.pos] == close) {
        ++p.pos;
        Close(p, index);
        return true;
    }
    for (;;) {
        if (object) {
            if (p.pos >= p.n || p.s[p.pos] != '"')
                return Fail(p, JSON_SYNTAX);
            const uint32_t key = p.used;
            if (!ParseString(p))
                return false;
            const JsonDocument so_far = {p.s, p.n, p.nodes, p.used};
            for (uint32_t k = index + 1; k < key; k = p.nodes[k + 1].after)
                if (SameKey(so_far, k, key))
                    return Fail(p, JSON_DUPLICATE_KEY);
            SkipSpace(p);
            if (p.pos >= p.n || p.s[p.pos] != ':')
                return Fail(p, JSON_SYNTAX);
            ++p.pos;
            SkipSpace(p);
        }
        if (!ParseValue(p, depth + 1))
            return false;
        ++p.nodes[index].members;
        SkipSpace(p);
        if (p.pos < p.n && p.s[p.pos] == ',') {
            ++p.pos;
            SkipSpace(p);
            continue;
        }
        if (p.pos < p.n && p.s[p.pos] == close) {
            ++p.pos;
            Close(p, index);
            return true;
        }
        return Fail(p, JSON_SYNTAX);
    }
}

bool ParseValue(Parser& p, int depth)
{
    if (p.pos >= p.n)
        return Fail(p, JSON_SYNTAX);
    switch (p.s[p.pos]) {
    case '{': return ParseContainer(p, depth, true);
    case '[': return ParseContainer(p, depth, false);
    case '"': return ParseString(p);
    case 't': return ParseWord(p, "true", JSON_TRUE);
    case 'f': return ParseWord(p, "false", JSON_FALSE);
    case 'n': return ParseWord(p, "null", JSON_NULL);
    default:
        if (p.s[p.pos] == '-' || (p.s[p.pos] >= '0' && p.s[p.pos] <= '9'))
            return ParseNumber(p);
        return Fail(p, JSON_SYNTAX);
    }
}

}  // namespace

JsonStatus JsonParse(const char* text, size_t length, JsonNode* nodes, uint32_t capacity,
                     JsonDocument* document, size_t* errorAt)
{
    Parser p = {text, length, 0, nodes, capacity, 0, JSON_OK};
    // Node offsets are 32-bit: a longer text is refused as a whole.
    if (length > 0x7FFFFFFF) {
        *errorAt = 0;
        return JSON_TOO_MANY_NODES;
    }
    SkipSpace(p);
    if (ParseValue(p, 0)) {
        SkipSpace(p);
        if (p.pos != p.n)
            Fail(p, JSON_SYNTAX);  // something after the value
    }
    *errorAt = p.pos;
    *document = JsonDocument{text, length, nodes, p.used};
    return p.status;
}

int32_t JsonMember(const JsonDocument& document, uint32_t object, const char* key)
{
    if (object >= document.used || document.nodes[object].type != JSON_OBJECT)
        return -1;
    const size_t keyLength = strlen(key);
    for (uint32_t k = object + 1; k < document.nodes[object].after;
         k = document.nodes[k + 1].after) {
        StringCursor c = CursorOf(document, k);
        size_t i = 0;
        uint32_t point;
        bool same = true;
        while (same && NextChar(c, &point))
            same = i < keyLength && point == (unsigned char)key[i++];
        if (same && i == keyLength)
            return (int32_t)(k + 1);
    }
    return -1;
}

bool JsonInteger(const JsonDocument& document, uint32_t node, int64_t* value, bool* outOfRange)
{
    *outOfRange = false;
    const JsonNode& n = document.nodes[node];
    if (n.type != JSON_NUMBER)
        return false;
    const char* s = document.text + n.start;
    const bool negative = s[0] == '-';
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? (uint64_t)INT64_MAX + 1 : (uint64_t)INT64_MAX;
    for (uint32_t i = negative ? 1 : 0; i < n.length; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;  // a fraction or an exponent
        const uint64_t digit = (uint64_t)(s[i] - '0');
        if (magnitude > (limit - digit) / 10) {
            *outOfRange = true;
            return false;
        }
        magnitude = magnitude * 10 + digit;
    }
    *value = negative ? (int64_t)(0 - magnitude) : (int64_t)magnitude;
    return true;
}

bool JsonStringValue(const JsonDocument& document, uint32_t node, char* out, size_t capacity,
                     size_t* written)
{
    *written = 0;
    if (document.nodes[node].type != JSON_STRING)
        return false;
    StringCursor c = CursorOf(document, node);
    uint32_t point;
    while (NextChar(c, &point)) {
        if (point == 0)
            return false;
        unsigned char bytes[4];
        size_t length;
        if (point < 0x80) bytes[0] = (unsigned char)point, length = 1;
        else if (point < 0x800)
            bytes[0] = (unsigned char)(0xC0 | point >> 6), bytes[1] = (unsigned char)(0x80 | (point & 0x3F)),
            length = 2;
        else if (point < 0x10000)
            bytes[0] = (unsigned char)(0xE0 | point >> 12),
            bytes[1] = (unsigned char)(0x80 | (point >> 6 & 0x3F)),
            bytes[2] = (unsigned char)(0x80 | (point & 0x3F)), length = 3;
        else
            bytes[0] = (unsigned char)(0xF0 | point >> 18),
            bytes[1] = (unsigned char)(0x80 | (point >> 12 & 0x3F)),
            bytes[2] = (unsigned char)(0x80 | (point >> 6 & 0x3F)),
            bytes[3] = (unsigned char)(0x80 | (point & 0x3F)), length = 4;
        if (*written + length > capacity)
            return false;
        memcpy(out + *written, bytes, length);
        *written += length;
    }
    return true;
}

// The writer.

namespace {

void Put(JsonWriter* w, const char* bytes, size_t length)
{
    if (w->overflowed)
        return;
    if (w->capacity - w->length < length) {
        w->overflowed = true;
        return;
    }
    memcpy(w->buf + w->length, bytes, length);
    w->length += length;
}

void PutChar(JsonWriter* w, char c)
{
    Put(w, &c, 1);
}

// A comma before a value or key that follows another.
void Separate(JsonWriter* w)
{
    if (w->needComma)
        PutChar(w, ',');
    w->needComma = false;
}

}  // namespace

void JsonWriterInit(JsonWriter* writer, char* buf, size_t capacity)
{
    *writer = JsonWriter{buf, capacity, 0, false, false};
}

void JsonBeginObject(JsonWriter* writer)
{
    Separate(writer);
    PutChar(writer, '{');
}

void JsonEndObject(JsonWriter* writer)
{
    PutChar(writer, '}');
    writer->needComma = true;
}

void JsonBeginArray(JsonWriter* writer)
{
    Separate(writer);
    PutChar(writer, '[');
}

void JsonEndArray(JsonWriter* writer)
{
    PutChar(writer, ']');
    writer->needComma = true;
}

void JsonKey(JsonWriter* writer, const char* key)
{
    JsonCString(writer, key);
    PutChar(writer, ':');
    writer->needComma = false;
}

void JsonString(JsonWriter* writer, const char* text, size_t length)
{
    Separate(writer);
    PutChar(writer, '"');
    const unsigned char* s = (const unsigned char*)text;
    for (size_t i = 0; i < length;) {
        const unsigned char c = s[i];
        if (c == '"' || c == '\\') {
            const char escaped[2] = {'\\', (char)c};
            Put(writer, escaped, 2);
            ++i;
        } else if (c < 0x20) {
            const char* named = c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t"
                              : c == '\b' ? "\\b" : c == '\f' ? "\\f" : nullptr;
            if (named) {
                Put(writer, named, 2);
            } else {
                const char hex[] = "0123456789abcdef";
                const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                Put(writer, escaped, 6);
            }
            ++i;
        } else {
            uint32_t point;
            const size_t n = Utf8Char(s + i, length - i, &point);
            if (n == 0) {
                Put(writer, "\xEF\xBF\xBD", 3);  // U+FFFD for a byte that is no character
                ++i;
            } else {
                Put(writer, text + i, n);
                i += n;
            }
        }
    }
    PutChar(writer, '"');
    writer->needComma = true;
}

void JsonCString(JsonWriter* writer, const char* text)
{
    JsonString(writer, text, strlen(text));
}

void JsonInt(JsonWriter* writer, int64_t value)
{
    Separate(writer);
    char digits[24];
    size_t n = 0;
    uint64_t magnitude = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
    do {
        digits[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        digits[n++] = '-';
    for (size_t i = 0; i < n / 2; ++i) {
        const char t = digits[i];
        digits[i] = digits[n - 1 - i];
        digits[n - 1 - i] = t;
    }
    Put(writer, digits, n);
    writer->needComma = true;
}

void JsonBool(JsonWriter* writer, bool value)
{
    Separate(writer);
    Put(writer, value ? "true" : "false", value ? 4 : 5);
    writer->needComma = true;
}

void JsonNull(JsonWriter* writer)
{
    Separate(writer);
    Put(writer, "null", 4);
    writer->needComma = true;
}

void JsonRaw(JsonWriter* writer, const char* text, size_t length)
{
    Separate(writer);
    Put(writer, text, length);
    writer->needComma = true;
}
