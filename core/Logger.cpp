#include "core/Logger.h"

#include <log4c.h>
#include <log4c/buffer.h>
#include <log4c/layout_type_basic.h>
#include <log4c/layout_type_basic_r.h>
#include <log4c/layout_type_dated.h>
#include <log4c/layout_type_dated_r.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/CallbacksManager.h"
#include "core/Log4cLock.h"

// log4c 1.2.4 registers and exports these two layouts but installs no header
// for them.
extern "C" {
extern const log4c_layout_type_t log4c_layout_type_dated_local;
extern const log4c_layout_type_t log4c_layout_type_dated_local_r;
}

namespace {

using zq::app::callbacks::CallbacksManager;
using zq::app::logging::Log4cLock;
using zq::app::logging::log4cLock;

enum loggerType_t {
  DEVELOPER_FILE = 0,
  COMMUNICATION_FILE = 1,
  BUSINESS_FILE = 2,
  DEVELOPER_INNER = 3,
  COMMUNICATION_INNER = 4,
  BUSINESS_INNER = 5,
};

enum loggingPriority_t {
  LEVEL_FATAL = 0,
  LEVEL_ERROR = 1,
  LEVEL_WARN = 2,
  LEVEL_INFO = 3,
  LEVEL_DEBUG = 4,
  LEVEL_TRACE = 5,
};

// log4c priorities of the six levels, indexed by loggingPriority_t.
constexpr int LOG4C_PRIORITY_OF[] = {0, 300, 400, 600, 700, 800};

// The loggers' handles, read and changed only under log4cLock().
log4c_category_t* developerFileLogger = nullptr;
log4c_category_t* communicationFileLogger = nullptr;
log4c_category_t* businessFileLogger = nullptr;
log4c_category_t* developerInnerLogger = nullptr;
log4c_category_t* communicationInnerLogger = nullptr;
log4c_category_t* businessInnerLogger = nullptr;

log4c_appender_t* appenderDevInner = nullptr;
log4c_appender_t* appenderCommInner = nullptr;
log4c_appender_t* appenderBusInner = nullptr;

// Once stopped the facade stays down for the rest of the process: its
// stop runs at exit, and a line logged after it has nowhere to go.
bool stoppedForGood = false;

const char* const DASHES = "-------------------------------------------------------------------";
const char* const HEX_HEADER =
    "00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15    0123456789ABCDEF";
const char* const EMPTY_BUFFER = "Empty buffer";

constexpr size_t HEX_BYTES_PER_LINE = 16;
// 16 columns of "XX ", three blanks, 16 characters, the zero byte.
constexpr size_t HEX_LINE_SIZE = HEX_BYTES_PER_LINE * 3 + 3 + HEX_BYTES_PER_LINE + 1;
constexpr size_t COMM_LINE_WIDTH = 64;

constexpr unsigned char STX = 0x02;
constexpr unsigned char ETX = 0x03;
constexpr unsigned char FS = 0x1C;
const char* const STX_MARK = "<STX>";
const char* const ETX_LRC_MARK = "<ETX><LRC>";

log4c_category_t* getLogger(loggerType_t type) {
  switch (type) {
    case COMMUNICATION_FILE:
      return communicationFileLogger;
    case BUSINESS_FILE:
      return businessFileLogger;
    case DEVELOPER_INNER:
      return developerInnerLogger;
    case COMMUNICATION_INNER:
      return communicationInnerLogger;
    case BUSINESS_INNER:
      return businessInnerLogger;
    case DEVELOPER_FILE:
    default:
      return developerFileLogger;
  }
}

int log4cPriority(loggingPriority_t level) {
  size_t index = static_cast<size_t>(level);
  return index < sizeof LOG4C_PRIORITY_OF / sizeof LOG4C_PRIORITY_OF[0]
             ? LOG4C_PRIORITY_OF[index]
             : LOG4C_PRIORITY_OF[LEVEL_TRACE];
}

// log4c hands a line to the category's own appender and, while the category
// is additive, on to its parent's (root: the six names have no dots). A
// category without an appender that passes nothing on delivers a line to no
// one, so nothing is formatted or built for it.
bool reachesNoAppender(const log4c_category_t* category) {
  return log4c_category_get_appender(category) == nullptr && !log4c_category_get_additivity(category);
}

// The level as the host line shows it: log4c's name of the priority, its
// length, and its first six characters padded to six columns.
constexpr size_t LEVEL_COLUMNS = 6;
struct LevelName {
  size_t length = 0;
  char column[LEVEL_COLUMNS] = {' ', ' ', ' ', ' ', ' ', ' '};
};

LevelName makeLevelName(int priority) {
  LevelName level;
  const char* const name = log4c_priority_to_string(priority);
  while (name[level.length] != '\0') ++level.length;
  std::memcpy(level.column, name, std::min(level.length, LEVEL_COLUMNS));
  return level;
}

// The names of the library's six priorities, made at the start: every host
// line, and the room of every file line, needs one, and log4c's names do not
// change.
LevelName levelNames[sizeof LOG4C_PRIORITY_OF / sizeof LOG4C_PRIORITY_OF[0]];

void makeLevelNames() {
  for (size_t i = 0; i < sizeof LOG4C_PRIORITY_OF / sizeof LOG4C_PRIORITY_OF[0]; ++i)
    levelNames[i] = makeLevelName(LOG4C_PRIORITY_OF[i]);
}

LevelName levelNameOf(int priority) {
  for (size_t i = 0; i < sizeof LOG4C_PRIORITY_OF / sizeof LOG4C_PRIORITY_OF[0]; ++i) {
    if (LOG4C_PRIORITY_OF[i] == priority) return levelNames[i];
  }
  return makeLevelName(priority);  // a line the host logged through log4c itself
}

bool isFileCategory(loggerType_t type) {
  return type == DEVELOPER_FILE || type == COMMUNICATION_FILE || type == BUSINESS_FILE;
}

// No bound: the layout is not one of log4c's, or the category is not a file one.
constexpr size_t ANY_LENGTH = static_cast<size_t>(-1);

// The most characters of a message that one of log4c's own layouts writes
// whole, with its line end. Each formats its line into a buffer of its own
// and cuts it there, line end included, so that a longer message would run on
// into the next line of the file: "dated", "dated_local" and "basic" into
// 1024 bytes, the "_r" layouts into the event's buffer, of `bufsize` bytes
// (512 with 0). The head before the message is the date and time (22), the
// level padded to eight and a blank, the category and "- " (" - " for
// "basic" and the "_r" layouts; counted as three for all of those). Any
// other layout (the host's own) formats as it pleases: ANY_LENGTH.
size_t messageRoomOfLayout(const log4c_layout_t* layout, size_t levelLength, size_t categoryLength) {
  const log4c_layout_type_t* const type = log4c_layout_get_type(layout);
  constexpr size_t FIXED_BUFFER = 1024;
  constexpr size_t DATE = 22;  // "YYYYMMDD HH:MM:SS.mmm "
  const int bufsize = log4c_rc->config.bufsize;
  const size_t eventBuffer = bufsize > 0 ? static_cast<size_t>(bufsize) : LOG4C_BUFFER_SIZE_DEFAULT;
  const size_t level = std::max<size_t>(8, levelLength) + 1;
  size_t buffer = 0;
  size_t head = 0;
  if (type == &log4c_layout_type_dated || type == &log4c_layout_type_dated_local) {
    buffer = FIXED_BUFFER;
    head = DATE + level + categoryLength + 2;
  } else if (type == &log4c_layout_type_basic) {
    buffer = FIXED_BUFFER;
    head = level + categoryLength + 3;
  } else if (type == &log4c_layout_type_dated_r || type == &log4c_layout_type_dated_local_r) {
    buffer = eventBuffer;
    head = DATE + level + categoryLength + 3;
  } else if (type == &log4c_layout_type_basic_r) {
    buffer = eventBuffer;
    head = level + categoryLength + 3;
  } else {
    return ANY_LENGTH;
  }
  // The head, the message and the line end, then the terminating zero.
  return buffer > head + 2 ? buffer - head - 2 : 0;
}

// The most characters of a message that every appender a line of `category`
// reaches writes whole with its line end: its own, and while it is additive
// root's (the six names have no dots).
size_t messageRoom(const log4c_category_t* category, int priority) {
  const size_t levelLength = levelNameOf(priority).length;
  const size_t categoryLength = std::strlen(log4c_category_get_name(category));
  size_t room = ANY_LENGTH;
  const log4c_category_t* reached = category;
  while (reached) {
    if (const log4c_appender_t* appender = log4c_category_get_appender(reached)) {
      room = std::min(room, messageRoomOfLayout(log4c_appender_get_layout(appender), levelLength,
                                                categoryLength));
    }
    if (!log4c_category_get_additivity(reached)) break;
    const log4c_category_t* const root = log4c_category_get("root");
    reached = reached != root ? root : nullptr;
  }
  return room;
}

// log4c_category_vlog with arguments of its own.
void logFormatted(const log4c_category_t* category, int priority, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log4c_category_vlog(category, priority, format, args);
  va_end(args);
}

// Text lines reach every appender of the category whatever its configured
// priority: log4c_category_vlog does not test it. A file category's message
// is cut where its layouts still end the line, so that a long line is cut in
// the file and the next one begins a line of its own. The inner categories
// get the message whole, and the host its line as it always was.
void logMessage(loggerType_t type, loggingPriority_t level, const char* format, va_list args) {
  log4c_category_t* category = getLogger(type);
  if (!category || !format || reachesNoAppender(category)) return;
  const int priority = log4cPriority(level);
  size_t room = isFileCategory(type) ? messageRoom(category, priority) : ANY_LENGTH;
  if (room == ANY_LENGTH) {
    log4c_category_vlog(category, priority, format, args);
    return;
  }
  // Most rooms fit the stack; a larger bufsize of an "_r" layout gets its
  // text from the heap, or, without memory, a shorter cut.
  char onStack[1024];
  std::unique_ptr<char[]> onHeap;
  char* text = onStack;
  if (room >= sizeof onStack) {
    onHeap.reset(new (std::nothrow) char[room + 1]);
    if (onHeap) {
      text = onHeap.get();
    } else {
      room = sizeof onStack - 1;
    }
  }
  text[0] = '\0';
  std::vsnprintf(text, room + 1, format, args);
  logFormatted(category, priority, "%s", text);
}

void logText(loggerType_t file, loggerType_t inner, loggingPriority_t level, const char* format,
             va_list args) {
  va_list copy;
  va_copy(copy, args);
  logMessage(file, level, format, copy);
  va_end(copy);
  va_copy(copy, args);
  logMessage(inner, level, format, copy);
  va_end(copy);
}

// The lines of one dump: each one log4c_category_log call, which, unlike a
// text line, obeys the category's priority. In a file category a line is cut
// where the layouts still end it, as a text line is; a dump's lines are
// short, so only a tiny `bufsize` of an "_r" layout cuts them.
class DumpLines {
 public:
  DumpLines(loggerType_t type, const log4c_category_t* category, int priority)
      : category_(category), priority_(priority) {
    const size_t room = isFileCategory(type) ? messageRoom(category, priority) : ANY_LENGTH;
    precision_ = room < static_cast<size_t>(INT_MAX) ? static_cast<int>(room) : INT_MAX;
  }
  void operator()(const char* text) const { log4c_category_log(category_, priority_, "%.*s", precision_, text); }

 private:
  const log4c_category_t* category_;
  int priority_;
  int precision_;
};

void log_hex(loggerType_t type, loggingPriority_t level, const void* data, size_t length) {
  log4c_category_t* category = getLogger(type);
  if (!category || reachesNoAppender(category)) return;
  const int priority = log4cPriority(level);
  if (!log4c_category_is_priority_enabled(category, priority)) return;
  const DumpLines dump(type, category, priority);
  // A count without bytes behind it is shown as the empty buffer it really is.
  if (!data) length = 0;
  char count[64];
  std::snprintf(count, sizeof count, "Printing %zu bytes: ", length);
  dump(count);
  if (length == 0) {
    dump(EMPTY_BUFFER);
    return;
  }
  dump(HEX_HEADER);
  dump(DASHES);

  static const char HEX_DIGITS[] = "0123456789ABCDEF";
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  char line[HEX_LINE_SIZE];
  for (size_t offset = 0; offset < length; offset += HEX_BYTES_PER_LINE) {
    const size_t count = std::min(HEX_BYTES_PER_LINE, length - offset);
    char* out = line;
    for (size_t column = 0; column < HEX_BYTES_PER_LINE; ++column) {
      if (column < count) {
        const unsigned char byte = bytes[offset + column];
        *out++ = HEX_DIGITS[byte >> 4];
        *out++ = HEX_DIGITS[byte & 0x0F];
      } else {
        *out++ = ' ';
        *out++ = ' ';
      }
      *out++ = ' ';
    }
    for (int blank = 0; blank < 3; ++blank) *out++ = ' ';
    for (size_t column = 0; column < count; ++column) {
      const unsigned char byte = bytes[offset + column];
      *out++ = std::isprint(byte) ? static_cast<char>(byte) : '.';
    }
    *out = '\0';
    dump(line);
  }
  dump(DASHES);
}

// Frames shown as text: STX and ETX marked, the LRC after an ETX hidden (it is
// a checksum, not text), FS as "|", and a marker never split across lines.
void log_comm_data(loggerType_t type, loggingPriority_t level, const void* data, size_t length) {
  log4c_category_t* category = getLogger(type);
  if (!category || reachesNoAppender(category)) return;
  const int priority = log4cPriority(level);
  if (!log4c_category_is_priority_enabled(category, priority)) return;
  const DumpLines dump(type, category, priority);
  if (!data) length = 0;
  char count[64];
  std::snprintf(count, sizeof count, "Printing %zu communication data bytes: ", length);
  dump(count);
  if (length == 0) {
    dump(EMPTY_BUFFER);
    return;
  }
  dump(DASHES);

  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  char line[COMM_LINE_WIDTH + 1];
  size_t column = 0;
  auto flush = [&]() {
    std::memset(line + column, ' ', COMM_LINE_WIDTH - column);
    line[COMM_LINE_WIDTH] = '\0';
    dump(line);
    column = 0;
  };
  for (size_t i = 0; i < length; ++i) {
    const unsigned char byte = bytes[i];
    char single = '.';
    const char* text = &single;
    size_t width = 1;
    if (byte == STX) {
      text = STX_MARK;
      width = std::strlen(STX_MARK);
    } else if (byte == ETX) {
      text = ETX_LRC_MARK;
      width = std::strlen(ETX_LRC_MARK);
    } else if (byte == FS) {
      single = '|';
    } else if (std::isprint(byte)) {
      single = static_cast<char>(byte);
    }
    if (column + width > COMM_LINE_WIDTH) flush();
    std::memcpy(line + column, text, width);
    column += width;
    if (byte == ETX) ++i;
  }
  if (column > 0) flush();
  dump(DASHES);
}

// A line of a layout other than the library's own is cut as the "dated"
// layout's lines are cut: "YYYYMMDD HH:MM:SS.mmm LEVEL    category- message\n"
// gives the host the time of day, the level and "- message\n". A line of any
// other shape is handed on unchanged rather than cut at a guessed place.
// The text goes into `rendered`, replacing what it held.
void renderInnerLogMessage(const char* line, std::string& rendered) {
  rendered.clear();
  if (!line) return;
  const size_t length = std::strlen(line);
  const char* dash = std::strchr(line, '-');
  if (length < 9 || !dash) {
    rendered.assign(line, length);
    return;
  }
  const size_t time = std::min<size_t>(19, length - 9);
  const size_t tail = length - static_cast<size_t>(dash - line);
  rendered.reserve(time + tail);
  rendered.append(line + 9, time);
  rendered.append(dash, tail);
}

// "HH:MM:SS." of the second of the last host line this thread made.
struct ClockText {
  long long second = -1;
  char text[9] = {};
};
thread_local ClockText lastClock;

// The host's line of an event, made from the event itself: exactly the text
// the host got when the inner appenders had the "dated" layout and their line
// was cut from it (time of day in UTC, the level padded to eight and cut to
// six, "- ", the message, the newline), cut where that layout's 1024-byte
// buffer cut it.
void renderHostLine(const log4c_logging_event_t& event, std::string& rendered) {
  constexpr size_t DATED_LINE_LIMIT = 1023;
  constexpr size_t HEAD = 21;  // "HH:MM:SS.mmm LEVEL - "
  constexpr long SECONDS_A_DAY = 24 * 60 * 60;
  const LevelName level = levelNameOf(event.evt_priority);
  const size_t levelLength = level.length;
  const char* const category = event.evt_category ? event.evt_category : "";
  const char* const message = event.evt_msg ? event.evt_msg : "";
  // "YYYYMMDD HH:MM:SS.mmm ", the padded level, a blank, the category, "- ".
  const size_t beforeMessage = 22 + std::max<size_t>(8, levelLength) + 1 + std::strlen(category) + 2;
  const size_t room = DATED_LINE_LIMIT > beforeMessage ? DATED_LINE_LIMIT - beforeMessage : 0;
  const size_t length = std::strlen(message);
  const size_t kept = std::min(length, room);
  const bool newline = length < room;
  // The text is sized once and written in place, digit by digit: a printf
  // per line would cost more than all the rest of the host's line.
  rendered.resize(HEAD + kept + (newline ? 1 : 0));
  char* const out = &rendered[0];
  auto twoDigits = [](char* at, unsigned value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
  };
  // Most lines of a thread fall in the second of its line before.
  if (lastClock.second != static_cast<long long>(event.evt_timestamp.tv_sec)) {
    const auto secondOfDay = static_cast<unsigned>(event.evt_timestamp.tv_sec % SECONDS_A_DAY);
    twoDigits(lastClock.text, secondOfDay / 3600);
    lastClock.text[2] = ':';
    twoDigits(lastClock.text + 3, secondOfDay / 60 % 60);
    lastClock.text[5] = ':';
    twoDigits(lastClock.text + 6, secondOfDay % 60);
    lastClock.text[8] = '.';
    lastClock.second = event.evt_timestamp.tv_sec;
  }
  std::memcpy(out, lastClock.text, sizeof lastClock.text);
  const auto millisecond = static_cast<unsigned>(event.evt_timestamp.tv_usec / 1000);
  out[9] = static_cast<char>('0' + millisecond / 100);
  twoDigits(out + 10, millisecond % 100);
  out[12] = ' ';
  std::memcpy(out + 13, level.column, LEVEL_COLUMNS);
  out[19] = '-';
  out[20] = ' ';
  std::memcpy(out + HEAD, message, kept);
  if (newline) out[HEAD + kept] = '\n';
}

// Raised when the thread's host lines below are destroyed. A thread still
// logs after that: from the destructors of the host's own thread_local
// objects, and on the main thread from atexit handlers and static
// destructors, which run after the main thread's thread_local objects are
// gone while the loggers are still up. A flag without a destructor stays
// readable to the thread's very end.
thread_local bool hostLinesGone = false;

using Forward = void (CallbacksManager::*)(const std::string&);

// A line for the host and the log callback it goes to.
struct HostLine {
  std::string text;
  Forward forward = nullptr;
};

// The host lines that a thread's log call has made inside log4c and not yet
// handed on. They go to the host only once log4c has returned and the lock
// is released: the host's callback may take its time, log through the
// library or wait for another thread that logs, and none of that may happen
// under the lock. Each line is kept from call to call so that a line costs
// no allocation once its text has grown to the longest one. The lines are
// held by pointer: a line that a callback logs while it reads another is
// added behind it and moves none of them.
struct HostLines {
  std::vector<std::unique_ptr<HostLine>> lines;
  size_t used = 0;

  HostLines() = default;
  HostLines(const HostLines&) = delete;
  HostLines& operator=(const HostLines&) = delete;

  // Where the next line is made; it counts once taken.
  HostLine& next() {
    if (used == lines.size()) lines.push_back(std::make_unique<HostLine>());
    return *lines[used];
  }
  void take(Forward forward) {
    lines[used]->forward = forward;
    ++used;
  }
};

struct ThreadHostLines : HostLines {
  ~ThreadHostLines() { hostLinesGone = true; }
};

// The one per-thread object of the library with a destructor: it frees the
// lines of every thread that ends, and the flag above takes over from it.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wexit-time-destructors"
#pragma clang diagnostic ignored "-Wglobal-constructors"
#endif
thread_local ThreadHostLines threadHostLines;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// The lines of the log call that this thread is making inside log4c, under
// the lock; null outside one.
thread_local HostLines* collecting = nullptr;

// Where a line made on this thread goes: into the library's log call being
// made, or else into the thread's own lines; null once those are gone.
HostLines* linesOfThisThread() {
  if (collecting) return collecting;
  return hostLinesGone ? nullptr : &threadHostLines;
}

// Hands the lines from `first` on to the host, in the order they were made,
// on the thread that logged them. A line logged by a callback is made and
// handed on behind the lines being handed on, and taken away again before
// the next of them.
void handToHost(HostLines& lines, size_t first) noexcept {
  const size_t end = lines.used;
  CallbacksManager& host = CallbacksManager::getInstance();
  for (size_t i = first; i < end; ++i) {
    HostLine& line = *lines.lines[i];
    try {
      (host.*line.forward)(line.text);
    } catch (...) {
      // A line the host could not take is its own loss, not the others'.
    }
  }
  lines.used = first;
}

// Makes the library's calls into log4c under the lock, then hands the host
// the lines they made. A line that its thread logs from inside its own wait
// for the lock, from a signal handler, makes none (Log4cLock::lockForLine).
template <typename Calls>
void logInto(HostLines& lines, Calls& calls) noexcept {
  const size_t first = lines.used;
  {
    Log4cLock& log4c = log4cLock();
    if (!log4c.lockForLine()) return;
    const std::lock_guard<Log4cLock> lock(log4c, std::adopt_lock);
    collecting = &lines;
    calls();
    collecting = nullptr;
  }
  if (lines.used != first) handToHost(lines, first);
}

template <typename Calls>
void logThroughLog4c(Calls calls) noexcept {
  // A host's own appender or layout that logs through the library runs
  // inside log4c, where this thread holds the lock: its line is dropped
  // rather than waiting for the lock forever.
  if (collecting) return;
  if (!hostLinesGone) {
    logInto(threadHostLines, calls);
    return;
  }
  // The thread's own lines are gone: the call makes its lines in a list of
  // its own.
  HostLines own;
  logInto(own, calls);
}

// The inner appenders' layout: it makes the host's line, and nothing else,
// once per line. log4c's "dated" layout would format a full dated line (date,
// time, category) for every text line only for the host line to be cut out of
// it again, and into one buffer for the whole process at that.
const char* formatHostLine(const log4c_layout_t*, const log4c_logging_event_t* event) noexcept {
  // Called from log4c, a C library: nothing may unwind through it. Without a
  // line log4c hands the bare message on, and the append makes the line itself.
  try {
    HostLines* const lines = linesOfThisThread();
    if (!event || !lines) return nullptr;
    HostLine& line = lines->next();
    renderHostLine(*event, line.text);
    return line.text.c_str();
  } catch (...) {
    return nullptr;
  }
}

const log4c_layout_type_t hostLineLayoutType = {"zumbraHostLineLayoutType", formatHostLine};

log4c_layout_t* hostLineLayout = nullptr;

bool usesHostLineLayout(const log4c_appender_t* appender) {
  return log4c_layout_get_type(log4c_appender_get_layout(appender)) == &hostLineLayoutType;
}

// Makes the host's line of `event` in `line`.
void makeHostLine(const log4c_appender_t* appender, const log4c_logging_event_t& event,
                  std::string& line) {
  // log4c formats the event with the appender's layout right before it
  // calls the append: with the library's layout the host line is there.
  if (usesHostLineLayout(appender)) {
    if (event.evt_rendered_msg != line.c_str()) renderHostLine(event, line);
  } else {
    renderInnerLogMessage(event.evt_rendered_msg ? event.evt_rendered_msg : event.evt_msg, line);
  }
}

// The append functions run inside log4c, a C library: nothing may unwind
// through it, so any failure here drops the line for the host.
template <Forward forward>
int forwardInner(const log4c_appender_t* appender, const log4c_logging_event_t* event) noexcept {
  try {
    if (!event) return 0;
    HostLines* const lines = linesOfThisThread();
    if (!lines) {
      std::string line;
      makeHostLine(appender, *event, line);
      (CallbacksManager::getInstance().*forward)(line);
      return 0;
    }
    makeHostLine(appender, *event, lines->next().text);
    const size_t first = lines->used;
    lines->take(forward);
    // A line that the host logged into an inner category through log4c
    // itself, not through the library, holds no lock of the library's and
    // goes on at once.
    if (!collecting) handToHost(*lines, first);
  } catch (...) {
  }
  return 0;
}

int logInnerOpen(log4c_appender_t*) { return 0; }

int logDevInnerAppend(log4c_appender_t* appender, const log4c_logging_event_t* event) {
  return forwardInner<&CallbacksManager::handleDevLog>(appender, event);
}
int logCommInnerAppend(log4c_appender_t* appender, const log4c_logging_event_t* event) {
  return forwardInner<&CallbacksManager::handleCommLog>(appender, event);
}
int logBusInnerAppend(log4c_appender_t* appender, const log4c_logging_event_t* event) {
  return forwardInner<&CallbacksManager::handleBusLog>(appender, event);
}

void logHex(loggerType_t file, loggerType_t inner, loggingPriority_t level, const void* data,
            size_t length) {
  log_hex(file, level, data, length);
  log_hex(inner, level, data, length);
}

// A dump's lines are made in one go under the lock: another thread's lines
// never land in the middle of them.
void logDevHex(loggingPriority_t level, const void* data, size_t length) {
  logThroughLog4c([&] { logHex(DEVELOPER_FILE, DEVELOPER_INNER, level, data, length); });
}

void logBusHex(loggingPriority_t level, const void* data, size_t length) {
  logThroughLog4c([&] { logHex(BUSINESS_FILE, BUSINESS_INNER, level, data, length); });
}

// The host has the hex dump before the file gets the frame's text, as the
// two dumps are logged.
void logCommHex(loggingPriority_t level, const void* data, size_t length) {
  logThroughLog4c([&] { logHex(COMMUNICATION_FILE, COMMUNICATION_INNER, level, data, length); });
  logThroughLog4c([&] {
    log_comm_data(COMMUNICATION_FILE, level, data, length);
    log_comm_data(COMMUNICATION_INNER, level, data, length);
  });
}

const log4c_appender_type_t appenderTypeDevInner = {"devInnerAppenderType", logInnerOpen,
                                                    logDevInnerAppend, nullptr};
const log4c_appender_type_t appenderTypeCommInner = {"commInnerAppenderType", logInnerOpen,
                                                     logCommInnerAppend, nullptr};
const log4c_appender_type_t appenderTypeBusInner = {"busInnerAppenderType", logInnerOpen,
                                                    logBusInnerAppend, nullptr};

log4c_appender_t* attachInnerAppender(log4c_category_t* category, const char* name,
                                      const log4c_appender_type_t* type) {
  log4c_appender_type_set(type);
  log4c_appender_t* appender = log4c_appender_new(name);
  log4c_appender_set_type(appender, type);
  log4c_appender_set_layout(appender, hostLineLayout);
  log4c_category_set_appender(category, appender);
  return appender;
}

}  // namespace

namespace zq::app::logging {

bool initializeLoggers() {
  {
    // Held through the whole start: a line logged meanwhile on another
    // thread waits and then finds the loggers whole, and log4c opens each
    // file once, on the first line that reaches it.
    std::lock_guard<Log4cLock> lock(log4cLock());
    if (stoppedForGood) return false;
    // Already running: a second start would attach a second set of appenders.
    if (developerFileLogger) return true;
    // log4c starts once per process and answers 0 at once when it is up
    // already, started by the host or by an earlier load of the library.
    const int status = log4c_init();
    if (status != 0) {
      std::printf("LOGGER INIT FAILED: %d", status);
      return false;
    }
    makeLevelNames();
    developerFileLogger = log4c_category_get("developerFile");
    communicationFileLogger = log4c_category_get("communicationFile");
    businessFileLogger = log4c_category_get("businessFile");
    developerInnerLogger = log4c_category_get("developerInner");
    communicationInnerLogger = log4c_category_get("communicationInner");
    businessInnerLogger = log4c_category_get("businessInner");

    // A layout object of the library's own, out of log4c's named layouts: the
    // host may use log4c itself, and its types and layouts stay as they are.
    log4c_layout_type_set(&hostLineLayoutType);
    hostLineLayout = log4c_layout_new("zumbraHostLineLayout");
    log4c_layout_set_type(hostLineLayout, &hostLineLayoutType);
    appenderDevInner = attachInnerAppender(developerInnerLogger, "devInnerAppender",
                                           &appenderTypeDevInner);
    appenderCommInner = attachInnerAppender(communicationInnerLogger, "commInnerAppender",
                                            &appenderTypeCommInner);
    appenderBusInner = attachInnerAppender(businessInnerLogger, "busInnerAppender",
                                           &appenderTypeBusInner);
  }
  logDevTrace("Loggers initialized");
  return true;
}

bool closeLoggers() {
  std::lock_guard<Log4cLock> lock(log4cLock());
  // log4c belongs to the process, not to the library: the host may log
  // through it too, also after the library has stopped, and log4c 1.2.4
  // cannot start again once finished. So the library takes away only what
  // it made, its appenders and their layout, and leaves log4c up. The file
  // appenders' streams stay open; the C runtime flushes them at exit.
  const std::pair<log4c_category_t*, log4c_appender_t**> inner[] = {
      {developerInnerLogger, &appenderDevInner},
      {communicationInnerLogger, &appenderCommInner},
      {businessInnerLogger, &appenderBusInner},
  };
  for (const auto& [category, appender] : inner) {
    if (!*appender) continue;
    // Unless the host has given the category an appender of its own since.
    if (category && log4c_category_get_appender(category) == *appender)
      log4c_category_set_appender(category, nullptr);
    log4c_appender_delete(*appender);
    *appender = nullptr;
  }
  if (hostLineLayout) {
    log4c_layout_delete(hostLineLayout);
    hostLineLayout = nullptr;
  }
  const bool wasRunning = developerFileLogger != nullptr;
  developerFileLogger = nullptr;
  communicationFileLogger = nullptr;
  businessFileLogger = nullptr;
  developerInnerLogger = nullptr;
  communicationInnerLogger = nullptr;
  businessInnerLogger = nullptr;
  if (wasRunning) stoppedForGood = true;
  return true;
}

}  // namespace zq::app::logging

// The exported functions: the text ones write the family's file category and
// then its inner one; the dumps do the same line by line.

#define ZQ_TEXT_BODY(family, level)                                                      \
  va_list args;                                                                          \
  va_start(args, format);                                                                \
  logThroughLog4c([&] { logText(family##_FILE, family##_INNER, level, format, args); }); \
  va_end(args)

void logDevFatal(const char* format, ...) { ZQ_TEXT_BODY(DEVELOPER, LEVEL_FATAL); }
void logDevError(const char* format, ...) { ZQ_TEXT_BODY(DEVELOPER, LEVEL_ERROR); }
void logDevWarn(const char* format, ...) { ZQ_TEXT_BODY(DEVELOPER, LEVEL_WARN); }
void logDevInfo(const char* format, ...) { ZQ_TEXT_BODY(DEVELOPER, LEVEL_INFO); }
void logDevDebug(const char* format, ...) { ZQ_TEXT_BODY(DEVELOPER, LEVEL_DEBUG); }
void logDevTrace(const char* format, ...) { ZQ_TEXT_BODY(DEVELOPER, LEVEL_TRACE); }

void logCommFatal(const char* format, ...) { ZQ_TEXT_BODY(COMMUNICATION, LEVEL_FATAL); }
void logCommError(const char* format, ...) { ZQ_TEXT_BODY(COMMUNICATION, LEVEL_ERROR); }
void logCommWarn(const char* format, ...) { ZQ_TEXT_BODY(COMMUNICATION, LEVEL_WARN); }
void logCommInfo(const char* format, ...) { ZQ_TEXT_BODY(COMMUNICATION, LEVEL_INFO); }
void logCommDebug(const char* format, ...) { ZQ_TEXT_BODY(COMMUNICATION, LEVEL_DEBUG); }
void logCommTrace(const char* format, ...) { ZQ_TEXT_BODY(COMMUNICATION, LEVEL_TRACE); }

void logBusFatal(const char* format, ...) { ZQ_TEXT_BODY(BUSINESS, LEVEL_FATAL); }
void logBusError(const char* format, ...) { ZQ_TEXT_BODY(BUSINESS, LEVEL_ERROR); }
void logBusWarn(const char* format, ...) { ZQ_TEXT_BODY(BUSINESS, LEVEL_WARN); }
void logBusInfo(const char* format, ...) { ZQ_TEXT_BODY(BUSINESS, LEVEL_INFO); }
void logBusDebug(const char* format, ...) { ZQ_TEXT_BODY(BUSINESS, LEVEL_DEBUG); }
void logBusTrace(const char* format, ...) { ZQ_TEXT_BODY(BUSINESS, LEVEL_TRACE); }

#undef ZQ_TEXT_BODY

void logDevFatalHex(const void* data, size_t length) { logDevHex(LEVEL_FATAL, data, length); }
void logDevErrorHex(const void* data, size_t length) { logDevHex(LEVEL_ERROR, data, length); }
void logDevWarnHex(const void* data, size_t length) { logDevHex(LEVEL_WARN, data, length); }
void logDevInfoHex(const void* data, size_t length) { logDevHex(LEVEL_INFO, data, length); }
void logDevDebugHex(const void* data, size_t length) { logDevHex(LEVEL_DEBUG, data, length); }
void logDevTraceHex(const void* data, size_t length) { logDevHex(LEVEL_TRACE, data, length); }

void logCommFatalHex(const void* data, size_t length) { logCommHex(LEVEL_FATAL, data, length); }
void logCommErrorHex(const void* data, size_t length) { logCommHex(LEVEL_ERROR, data, length); }
void logCommWarnHex(const void* data, size_t length) { logCommHex(LEVEL_WARN, data, length); }
void logCommInfoHex(const void* data, size_t length) { logCommHex(LEVEL_INFO, data, length); }
void logCommDebugHex(const void* data, size_t length) { logCommHex(LEVEL_DEBUG, data, length); }
void logCommTraceHex(const void* data, size_t length) { logCommHex(LEVEL_TRACE, data, length); }

void logBusFatalHex(const void* data, size_t length) { logBusHex(LEVEL_FATAL, data, length); }
void logBusErrorHex(const void* data, size_t length) { logBusHex(LEVEL_ERROR, data, length); }
void logBusWarnHex(const void* data, size_t length) { logBusHex(LEVEL_WARN, data, length); }
void logBusInfoHex(const void* data, size_t length) { logBusHex(LEVEL_INFO, data, length); }
void logBusDebugHex(const void* data, size_t length) { logBusHex(LEVEL_DEBUG, data, length); }
void logBusTraceHex(const void* data, size_t length) { logBusHex(LEVEL_TRACE, data, length); }
