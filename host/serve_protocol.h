// The service's protocol (vorlinthost --serve): one JSON object a line on
// standard input and output. The choices are pure functions over plain data:
// a command line read into a command or an error, how a command went in the
// protocol's words, and the lines that leave. No Win32 here.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "json.h"

enum {
    SERVE_PROTOCOL_VERSION = 1,
    // Bytes of one command line, its line end not counted.
    SERVE_LINE_LIMIT = 65536,
    // Events waiting for a reader that does not read; past it they are
    // counted and said in one overflow line (see ServeQueueChoice).
    SERVE_QUEUE_DEFAULT = 8192,
    SERVE_QUEUE_MAX = 1000000,
    // Values in one command line: far more than any command has.
    SERVE_MAX_NODES = 64,
    // How long the end waits for the reader to take what is queued.
    SERVE_DRAIN_MS = 5000,
    // How long a window is given to say whether it shows the button.
    SERVE_QUERY_MS = 2000,
    // How often decorated windows and the bridge are looked at.
    SERVE_LOOK_MS = 200,
    // The longest line the service writes for one window or event.
    SERVE_EVENT_BYTES = 512,
    // Windows the service holds decorated at once.
    SERVE_MAX_WINDOWS = 4096,
};

enum ServeCommandKind {
    SERVE_DECORATE,
    SERVE_FOLLOW,
    SERVE_RELEASE,
    SERVE_RELEASE_ALL,
    SERVE_SHARE_STATE,
    SERVE_MENU,
    SERVE_MARGIN,
    SERVE_LIST,
    SERVE_END,
};

enum ServeTargetKind { SERVE_BY_WINDOW, SERVE_BY_TITLE, SERVE_BY_PROCESS_ID, SERVE_BY_PROCESS_NAME };

enum ServeShareState { SERVE_SHARE_OFF, SERVE_SHARE_SHARING, SERVE_SHARE_PAUSED };

enum ServeError {
    SERVE_OK,
    SERVE_NOT_JSON,
    SERVE_NOT_AN_OBJECT,
    SERVE_UNKNOWN_COMMAND,
    SERVE_UNKNOWN_FIELD,
    SERVE_MISSING_FIELD,
    SERVE_MISTYPED_FIELD,
    SERVE_OUT_OF_RANGE,
    SERVE_CONFLICTING_FIELDS,  // a decoration names more than one of window, title, process
    SERVE_LINE_TOO_LONG,
    SERVE_CUT_OFF,
};

// A command read from a line; text and the id point into the line.
struct ServeCommand {
    ServeCommandKind kind;
    const char* id;  // the id's JSON text as the caller wrote it
    size_t idLength;
    ServeTargetKind target;
    uint32_t value;  // window handle or process id (SERVE_BY_WINDOW, SERVE_BY_PROCESS_ID)
    char text[SERVE_LINE_LIMIT];  // title or file name, UTF-8 (SERVE_BY_TITLE, SERVE_BY_PROCESS_NAME)
    size_t textLength;
    ServeShareState shareState;
    bool toggleDisabled, pauseEnabled;
    int64_t margin;
};

// What a line said when it was no command: the error, and the field it names:
// a name of ours, or (fieldIsJson) a key's JSON text as the line wrote it.
struct ServeProblem {
    ServeError error;
    const char* field;  // null when it names none
    size_t fieldLength;
    bool fieldIsJson;
};

// Reads one line (no line end) into *command. The id, where the line has a
// usable one, is set even when the line is refused.
ServeProblem ServeReadCommand(const char* line, size_t length, ServeCommand* command);

// The protocol's words for an error and for a notification code (null when
// the code is none of the library's).
const char* ServeErrorName(ServeError error);
const char* ServeNotificationName(uint64_t code);

// How a decoration or release went, from the last error the hosting call set
// and, for a decoration taken at once, whether the window shows the button.
enum ServeResult {
    SERVE_DECORATED,
    SERVE_RELEASED,
    SERVE_LATER,
    SERVE_NOT_A_WINDOW,
    SERVE_REFUSED,
};
enum ServeReason {
    SERVE_NO_REASON,
    SERVE_ELEVATED,
    SERVE_OTHER_MACHINE,
    SERVE_NO_CAPTION,
    SERVE_NOT_ANSWERING,
    SERVE_NOT_SUPPORTED,
    SERVE_TOO_MANY_WINDOWS,
    SERVE_FAILED,
};
struct ServeOutcome {
    ServeResult result;
    ServeReason reason;
};
// lastError as the hosting library sets it (vorlinthosting.h); shown is read
// only for a decoration the window took at once.
ServeOutcome ServeOutcomeOf(bool decorating, uint32_t lastError, bool shown);
const char* ServeResultName(ServeResult result);
const char* ServeReasonName(ServeReason reason);

// Handles in the protocol are the 32 bits that every process of either width
// shares; a 64-bit process widens them with their sign.
inline uint32_t ServeHandleNumber(uintptr_t handle)
{
    return (uint32_t)handle;
}
inline uintptr_t ServeHandleValue(uint32_t number)
{
    return (uintptr_t)(intptr_t)(int32_t)number;
}

// Whether an event may join the queue now: the queue holds at most limit
// events; past it they are lost and counted, and the count goes out as one
// overflow line before the next event that fits.
enum ServeQueueChoice { SERVE_QUEUE_TAKE, SERVE_QUEUE_OVERFLOW_FIRST, SERVE_QUEUE_LOSE };
ServeQueueChoice ServeQueueChoiceFor(uint32_t queuedEvents, uint32_t limit, uint64_t lost);

// Splits the bytes of standard input into lines. Feed it what each read
// brought; it hands back one item at a time.
enum ServeLineKind { SERVE_LINE_NONE, SERVE_LINE_TEXT, SERVE_LINE_OVERLONG };
struct ServeLineFramer {
    char line[SERVE_LINE_LIMIT + 1];  // one byte for a CR that ends it
    size_t length;
    bool overlong;  // the current line passed the limit: its bytes are dropped
};
void ServeFramerInit(ServeLineFramer* framer);
// Takes bytes from *data (advancing it) until a line ends: then SERVE_LINE_TEXT
// (the line in framer->line, framer->length bytes, its CR LF or LF taken off)
// or SERVE_LINE_OVERLONG; SERVE_LINE_NONE when the bytes ran out first.
ServeLineKind ServeFramerTake(ServeLineFramer* framer, const char** data, size_t* size);
// At the end of input: true when a line was cut off by it (no line end).
bool ServeFramerCutOff(const ServeLineFramer* framer);
// After a line was handled.
void ServeFramerNext(ServeLineFramer* framer);

// Lines the service writes, each without its line end.
struct ServeWindowOutcome {
    uint32_t window;
    int width;  // 32 or 64; 0 when unknown
    ServeOutcome outcome;
};
void ServeWriteHello(JsonWriter* w, const char* libraryVersion, int width, uint32_t queueLimit);
void ServeWriteError(JsonWriter* w, const char* id, size_t idLength, ServeProblem problem);
void ServeWriteWindows(JsonWriter* w, const char* id, size_t idLength,
                       const ServeWindowOutcome* windows, size_t count);
void ServeWriteWindow(JsonWriter* w, const ServeWindowOutcome& window);
void ServeWriteDone(JsonWriter* w, const char* id, size_t idLength);
void ServeWriteRefused(JsonWriter* w, const char* id, size_t idLength, ServeReason reason);
void ServeWriteNotification(JsonWriter* w, uint64_t seq, uint64_t code, uint32_t window);
void ServeWriteWindowEvent(JsonWriter* w, const char* name, uint64_t seq, uint32_t window);
void ServeWriteBridgeEvent(JsonWriter* w, const char* name, uint64_t seq, uint32_t pid);
void ServeWriteOverflow(JsonWriter* w, uint64_t lost, uint64_t firstSeq, uint64_t lastSeq);
