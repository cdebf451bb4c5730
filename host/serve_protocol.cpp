// The service's protocol as pure choices (serve_protocol.h).
#include "serve_protocol.h"

#include <string.h>
#include <winerror.h>

namespace {

const char* const kCommands[] = {"decorate", "follow", "release", "release_all", "share_state",
                                 "menu", "margin", "list", "end"};
const char* const kShareStates[] = {"off", "sharing", "paused"};

// The fields each command takes besides id and command.
bool Allowed(ServeCommandKind kind, const char* key)
{
    switch (kind) {
    case SERVE_DECORATE:
    case SERVE_FOLLOW:
        return !strcmp(key, "window") || !strcmp(key, "title") || !strcmp(key, "process");
    case SERVE_RELEASE: return !strcmp(key, "window");
    case SERVE_SHARE_STATE: return !strcmp(key, "state");
    case SERVE_MENU: return !strcmp(key, "toggle_disabled") || !strcmp(key, "pause_enabled");
    case SERVE_MARGIN: return !strcmp(key, "pixels");
    default: return false;
    }
}

ServeProblem Problem(ServeError error, const char* field = nullptr)
{
    return ServeProblem{error, field, field ? strlen(field) : 0, false};
}

// Equal to a name of ours: the key's bytes, unescaped, and nothing more.
bool KeyIs(const JsonDocument& d, uint32_t key, const char* name)
{
    char text[32];
    size_t length;
    return JsonStringValue(d, key, text, sizeof(text), &length) && length == strlen(name) &&
           memcmp(text, name, length) == 0;
}

// An integer field of 32 unsigned bits (a handle, a process id).
ServeProblem ReadNumber32(const JsonDocument& d, int32_t node, const char* field, uint32_t* value)
{
    int64_t number;
    bool outOfRange;
    if (!JsonInteger(d, (uint32_t)node, &number, &outOfRange))
        return Problem(outOfRange ? SERVE_OUT_OF_RANGE : SERVE_MISTYPED_FIELD, field);
    if (number < 0 || number > 0xFFFFFFFFll)
        return Problem(SERVE_OUT_OF_RANGE, field);
    *value = (uint32_t)number;
    return Problem(SERVE_OK);
}

ServeProblem ReadText(const JsonDocument& d, int32_t node, const char* field, ServeCommand* c)
{
    if (d.nodes[node].type != JSON_STRING ||
        !JsonStringValue(d, (uint32_t)node, c->text, sizeof(c->text), &c->textLength) ||
        c->textLength == 0)
        return Problem(SERVE_MISTYPED_FIELD, field);  // no text, or a NUL in it
    return Problem(SERVE_OK);
}

ServeProblem ReadBool(const JsonDocument& d, int32_t node, const char* field, bool* value)
{
    if (node < 0)
        return Problem(SERVE_MISSING_FIELD, field);
    if (d.nodes[node].type != JSON_TRUE && d.nodes[node].type != JSON_FALSE)
        return Problem(SERVE_MISTYPED_FIELD, field);
    *value = d.nodes[node].type == JSON_TRUE;
    return Problem(SERVE_OK);
}

// The window, title or process that a decoration names: exactly one of them.
ServeProblem ReadTarget(const JsonDocument& d, ServeCommand* c, bool windowOnly)
{
    const int32_t window = JsonMember(d, 0, "window");
    const int32_t title = windowOnly ? -1 : JsonMember(d, 0, "title");
    const int32_t process = windowOnly ? -1 : JsonMember(d, 0, "process");
    const int named = (window >= 0) + (title >= 0) + (process >= 0);
    if (named == 0)
        return Problem(SERVE_MISSING_FIELD, windowOnly ? "window" : "window|title|process");
    if (named > 1)
        return Problem(SERVE_CONFLICTING_FIELDS, "window|title|process");
    if (window >= 0) {
        c->target = SERVE_BY_WINDOW;
        return ReadNumber32(d, window, "window", &c->value);
    }
    if (title >= 0) {
        c->target = SERVE_BY_TITLE;
        return ReadText(d, title, "title", c);
    }
    if (d.nodes[process].type == JSON_STRING) {
        c->target = SERVE_BY_PROCESS_NAME;
        return ReadText(d, process, "process", c);
    }
    c->target = SERVE_BY_PROCESS_ID;
    return ReadNumber32(d, process, "process", &c->value);
}

ServeProblem ReadFields(const JsonDocument& d, ServeCommand* c)
{
    switch (c->kind) {
    case SERVE_DECORATE:
    case SERVE_FOLLOW: return ReadTarget(d, c, false);
    case SERVE_RELEASE: return ReadTarget(d, c, true);
    case SERVE_SHARE_STATE: {
        const int32_t state = JsonMember(d, 0, "state");
        if (state < 0)
            return Problem(SERVE_MISSING_FIELD, "state");
        for (int i = 0; i < 3; ++i)
            if (KeyIs(d, (uint32_t)state, kShareStates[i])) {
                c->shareState = (ServeShareState)i;
                return Problem(SERVE_OK);
            }
        return Problem(d.nodes[state].type == JSON_STRING ? SERVE_OUT_OF_RANGE
                                                          : SERVE_MISTYPED_FIELD, "state");
    }
    case SERVE_MENU: {
        ServeProblem p = ReadBool(d, JsonMember(d, 0, "toggle_disabled"), "toggle_disabled",
                                  &c->toggleDisabled);
        if (p.error == SERVE_OK)
            p = ReadBool(d, JsonMember(d, 0, "pause_enabled"), "pause_enabled", &c->pauseEnabled);
        return p;
    }
    case SERVE_MARGIN: {
        const int32_t pixels = JsonMember(d, 0, "pixels");
        if (pixels < 0)
            return Problem(SERVE_MISSING_FIELD, "pixels");
        bool outOfRange;
        if (!JsonInteger(d, (uint32_t)pixels, &c->margin, &outOfRange))
            return Problem(outOfRange ? SERVE_OUT_OF_RANGE : SERVE_MISTYPED_FIELD, "pixels");
        if (c->margin < 0 || c->margin > 10000)
            return Problem(SERVE_OUT_OF_RANGE, "pixels");
        return Problem(SERVE_OK);
    }
    default: return Problem(SERVE_OK);
    }
}

}  // namespace

ServeProblem ServeReadCommand(const char* line, size_t length, ServeCommand* c)
{
    c->id = nullptr;
    c->idLength = 0;
    c->textLength = 0;
    JsonNode nodes[SERVE_MAX_NODES];
    JsonDocument d;
    size_t errorAt;
    const JsonStatus status = JsonParse(line, length, nodes, SERVE_MAX_NODES, &d, &errorAt);
    if (status != JSON_OK)
        return Problem(SERVE_NOT_JSON);
    if (nodes[0].type != JSON_OBJECT)
        return Problem(SERVE_NOT_AN_OBJECT);
    const int32_t id = JsonMember(d, 0, "id");
    if (id < 0)
        return Problem(SERVE_MISSING_FIELD, "id");
    if (nodes[id].type != JSON_STRING && nodes[id].type != JSON_NUMBER)
        return Problem(SERVE_MISTYPED_FIELD, "id");
    c->id = line + nodes[id].start;
    c->idLength = nodes[id].length;

    const int32_t command = JsonMember(d, 0, "command");
    if (command < 0)
        return Problem(SERVE_MISSING_FIELD, "command");
    if (nodes[command].type != JSON_STRING)
        return Problem(SERVE_MISTYPED_FIELD, "command");
    bool known = false;
    for (size_t i = 0; i < sizeof(kCommands) / sizeof(kCommands[0]) && !known; ++i)
        if (KeyIs(d, (uint32_t)command, kCommands[i])) {
            c->kind = (ServeCommandKind)i;
            known = true;
        }
    if (!known)
        return Problem(SERVE_UNKNOWN_COMMAND, "command");

    for (uint32_t key = 1; key < nodes[0].after; key = nodes[key + 1].after) {
        char name[32];
        size_t nameLength;
        const bool ours = JsonStringValue(d, key, name, sizeof(name) - 1, &nameLength);
        name[ours ? nameLength : 0] = 0;
        if (!ours || (strcmp(name, "id") && strcmp(name, "command") && !Allowed(c->kind, name)))
            return ServeProblem{SERVE_UNKNOWN_FIELD, line + nodes[key].start, nodes[key].length,
                                true};
    }
    return ReadFields(d, c);
}

const char* ServeErrorName(ServeError error)
{
    switch (error) {
    case SERVE_OK: return "none";
    case SERVE_NOT_JSON: return "not_json";
    case SERVE_NOT_AN_OBJECT: return "not_an_object";
    case SERVE_UNKNOWN_COMMAND: return "unknown_command";
    case SERVE_UNKNOWN_FIELD: return "unknown_field";
    case SERVE_MISSING_FIELD: return "missing_field";
    case SERVE_MISTYPED_FIELD: return "mistyped_field";
    case SERVE_OUT_OF_RANGE: return "out_of_range";
    case SERVE_CONFLICTING_FIELDS: return "conflicting_fields";
    case SERVE_LINE_TOO_LONG: return "line_too_long";
    case SERVE_CUT_OFF: return "cut_off";
    }
    return "unknown";
}

const char* ServeNotificationName(uint64_t code)
{
    // The library's NOTIFY_* codes, 1 to 7 (vorlinthook.h).
    static const char* const names[] = {"NOTIFY_HELP", "NOTIFY_STOP_WINDOW", "NOTIFY_START_WINDOW",
                                        "NOTIFY_PAUSE", "NOTIFY_RESUME", "NOTIFY_STOP_SHARING",
                                        "NOTIFY_CHOOSE_WINDOW"};
    return code >= 1 && code <= 7 ? names[code - 1] : nullptr;
}

ServeOutcome ServeOutcomeOf(bool decorating, uint32_t lastError, bool shown)
{
    switch (lastError) {
    case ERROR_SUCCESS:
        if (!decorating)
            return ServeOutcome{SERVE_RELEASED, SERVE_NO_REASON};
        // Taken, yet no button: the library leaves windows without a proper
        // caption (or title) as they are.
        return shown ? ServeOutcome{SERVE_DECORATED, SERVE_NO_REASON}
                     : ServeOutcome{SERVE_REFUSED, SERVE_NO_CAPTION};
    case ERROR_TIMEOUT: return ServeOutcome{SERVE_LATER, SERVE_NO_REASON};
    case ERROR_INVALID_WINDOW_HANDLE: return ServeOutcome{SERVE_NOT_A_WINDOW, SERVE_NO_REASON};
    case ERROR_ACCESS_DENIED: return ServeOutcome{SERVE_REFUSED, SERVE_ELEVATED};
    case ERROR_EXE_MACHINE_TYPE_MISMATCH: return ServeOutcome{SERVE_REFUSED, SERVE_OTHER_MACHINE};
    case ERROR_PIPE_NOT_CONNECTED: return ServeOutcome{SERVE_REFUSED, SERVE_NOT_ANSWERING};
    default: return ServeOutcome{SERVE_REFUSED, SERVE_FAILED};
    }
}

const char* ServeResultName(ServeResult result)
{
    switch (result) {
    case SERVE_DECORATED: return "decorated";
    case SERVE_RELEASED: return "released";
    case SERVE_LATER: return "later";
    case SERVE_NOT_A_WINDOW: return "not_a_window";
    case SERVE_REFUSED: return "refused";
    }
    return "refused";
}

const char* ServeReasonName(ServeReason reason)
{
    switch (reason) {
    case SERVE_NO_REASON: return nullptr;
    case SERVE_ELEVATED: return "elevated";
    case SERVE_OTHER_MACHINE: return "other_machine";
    case SERVE_NO_CAPTION: return "no_caption";
    case SERVE_NOT_ANSWERING: return "not_answering";
    case SERVE_NOT_SUPPORTED: return "not_supported";
    case SERVE_TOO_MANY_WINDOWS: return "too_many_windows";
    case SERVE_FAILED: return "failed";
    }
    return "failed";
}

ServeQueueChoice ServeQueueChoiceFor(uint32_t queuedEvents, uint32_t limit, uint64_t lost)
{
    if (queuedEvents >= limit)
        return SERVE_QUEUE_LOSE;
    return lost ? SERVE_QUEUE_OVERFLOW_FIRST : SERVE_QUEUE_TAKE;
}

void ServeFramerInit(ServeLineFramer* framer)
{
    framer->length = 0;
    framer->overlong = false;
}

ServeLineKind ServeFramerTake(ServeLineFramer* framer, const char** data, size_t* size)
{
    while (*size) {
        const char c = **data;
        ++*data;
        --*size;
        if (c == '\n') {
            if (framer->overlong)
                return SERVE_LINE_OVERLONG;
            if (framer->length && framer->line[framer->length - 1] == '\r')
                --framer->length;
            // The CR that may end a line is the one byte past the limit.
            if (framer->length > SERVE_LINE_LIMIT)
                return SERVE_LINE_OVERLONG;
            return SERVE_LINE_TEXT;
        }
        if (framer->overlong)
            continue;
        if (framer->length == SERVE_LINE_LIMIT + 1) {
            framer->overlong = true;
            continue;
        }
        framer->line[framer->length++] = c;
    }
    return SERVE_LINE_NONE;
}

bool ServeFramerCutOff(const ServeLineFramer* framer)
{
    return framer->length > 0 || framer->overlong;
}

void ServeFramerNext(ServeLineFramer* framer)
{
    ServeFramerInit(framer);
}

// The lines.

namespace {

void WriteId(JsonWriter* w, const char* id, size_t idLength)
{
    JsonKey(w, "id");
    if (id)
        JsonRaw(w, id, idLength);
    else
        JsonNull(w);
}

void WriteOutcome(JsonWriter* w, ServeOutcome outcome)
{
    JsonKey(w, "result");
    JsonCString(w, ServeResultName(outcome.result));
    if (const char* reason = ServeReasonName(outcome.reason)) {
        JsonKey(w, "reason");
        JsonCString(w, reason);
    }
}

}  // namespace

void ServeWriteHello(JsonWriter* w, const char* libraryVersion, int width, uint32_t queueLimit)
{
    JsonBeginObject(w);
    JsonKey(w, "event");
    JsonCString(w, "hello");
    JsonKey(w, "protocol");
    JsonInt(w, SERVE_PROTOCOL_VERSION);
    JsonKey(w, "library");
    JsonCString(w, libraryVersion);
    JsonKey(w, "width");
    JsonInt(w, width);
    JsonKey(w, "line_limit");
    JsonInt(w, SERVE_LINE_LIMIT);
    JsonKey(w, "queue_limit");
    JsonInt(w, queueLimit);
    JsonEndObject(w);
}

void ServeWriteError(JsonWriter* w, const char* id, size_t idLength, ServeProblem problem)
{
    JsonBeginObject(w);
    WriteId(w, id, idLength);
    JsonKey(w, "error");
    JsonCString(w, ServeErrorName(problem.error));
    if (problem.field) {
        JsonKey(w, "field");
        if (problem.fieldIsJson)
            JsonRaw(w, problem.field, problem.fieldLength);
        else
            JsonString(w, problem.field, problem.fieldLength);
    }
    if (problem.error == SERVE_LINE_TOO_LONG) {
        JsonKey(w, "limit");
        JsonInt(w, SERVE_LINE_LIMIT);
    }
    JsonEndObject(w);
}

void ServeWriteWindow(JsonWriter* w, const ServeWindowOutcome& window)
{
    JsonBeginObject(w);
    JsonKey(w, "window");
    JsonInt(w, window.window);
    if (window.width) {
        JsonKey(w, "width");
        JsonInt(w, window.width);
    }
    WriteOutcome(w, window.outcome);
    JsonEndObject(w);
}

void ServeWriteWindows(JsonWriter* w, const char* id, size_t idLength,
                       const ServeWindowOutcome* windows, size_t count)
{
    JsonBeginObject(w);
    WriteId(w, id, idLength);
    JsonKey(w, "windows");
    JsonBeginArray(w);
    for (size_t i = 0; i < count; ++i)
        ServeWriteWindow(w, windows[i]);
    JsonEndArray(w);
    JsonEndObject(w);
}

void ServeWriteDone(JsonWriter* w, const char* id, size_t idLength)
{
    JsonBeginObject(w);
    WriteId(w, id, idLength);
    JsonKey(w, "result");
    JsonCString(w, "done");
    JsonEndObject(w);
}

void ServeWriteRefused(JsonWriter* w, const char* id, size_t idLength, ServeReason reason)
{
    JsonBeginObject(w);
    WriteId(w, id, idLength);
    WriteOutcome(w, ServeOutcome{SERVE_REFUSED, reason});
    JsonEndObject(w);
}

void ServeWriteNotification(JsonWriter* w, uint64_t seq, uint64_t code, uint32_t window)
{
    JsonBeginObject(w);
    JsonKey(w, "event");
    JsonCString(w, "notification");
    JsonKey(w, "seq");
    JsonInt(w, (int64_t)seq);
    JsonKey(w, "name");
    JsonCString(w, ServeNotificationName(code));
    JsonKey(w, "code");
    JsonInt(w, (int64_t)code);
    JsonKey(w, "window");
    if (window)
        JsonInt(w, window);
    else
        JsonNull(w);
    JsonEndObject(w);
}

void ServeWriteWindowEvent(JsonWriter* w, const char* name, uint64_t seq, uint32_t window)
{
    JsonBeginObject(w);
    JsonKey(w, "event");
    JsonCString(w, name);
    JsonKey(w, "seq");
    JsonInt(w, (int64_t)seq);
    JsonKey(w, "window");
    JsonInt(w, window);
    JsonEndObject(w);
}

void ServeWriteBridgeEvent(JsonWriter* w, const char* name, uint64_t seq, uint32_t pid)
{
    JsonBeginObject(w);
    JsonKey(w, "event");
    JsonCString(w, name);
    JsonKey(w, "seq");
    JsonInt(w, (int64_t)seq);
    JsonKey(w, "pid");
    JsonInt(w, pid);
    JsonEndObject(w);
}

void ServeWriteOverflow(JsonWriter* w, uint64_t lost, uint64_t firstSeq, uint64_t lastSeq)
{
    JsonBeginObject(w);
    JsonKey(w, "event");
    JsonCString(w, "overflow");
    JsonKey(w, "lost");
    JsonInt(w, (int64_t)lost);
    JsonKey(w, "first_seq");
    JsonInt(w, (int64_t)firstSeq);
    JsonKey(w, "last_seq");
    JsonInt(w, (int64_t)lastSeq);
    JsonEndObject(w);
}
