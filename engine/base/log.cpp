/*
 * Sends each message that passes the level to standard error and to the registered sinks, in the
 * order they were added. Write drops a low level first, then rewrites raw bytes as printable text,
 * then holds one process-wide mutex while it prints and calls the sinks. As that mutex is not
 * recursive, a sink's Write must not log, add or remove sinks. LogCapture is such a sink: it stays
 * registered for its lifetime and guards its own list with a second mutex, taken after the first.
 */
#include "engine/base/log.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  LogLevel level = LogLevel::Info;
  bool console = true;
};
LogState& State() {
  static LogState s_State;
  return s_State;
}

// Bytes from a bad file or a host reach messages as they came: control bytes (which could move a
// terminal's cursor or hide the line) and bytes that are not UTF-8 are written as "\xNN".
// Line breaks and tabs stay: messages of several lines use them.
size_t Utf8Length(std::string_view s, size_t i) {
  // Plain char may be signed; 0xC3 would then read as negative and fail the range tests below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  // A sequence cut off by the end of the text gives 0, which also keeps the reads below in bounds:
  // a final E2 82 comes out as "\xe2\x82".
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((c == 0xE0 && byte(i + 1) < 0xA0) || (c == 0xED && byte(i + 1) >= 0xA0) || (c == 0xF0 && byte(i + 1) < 0x90) ||
      (c == 0xF4 && byte(i + 1) >= 0x90))
    return 0;
  return n;
}

// Text of printable ASCII, line breaks and tabs is returned as it came. Otherwise a copy is built:
// byte 0x1B has high half 1 and low half 11, so it becomes "\x1b".
std::string EscapeRawBytes(std::string message) {
  auto plain = [](unsigned char c) { return c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F); };
  if (std::all_of(message.begin(), message.end(), [&](char c) { return plain(static_cast<unsigned char>(c)); }))
    return message;
  std::string out;
  out.reserve(message.size() + 16);
  for (size_t i = 0; i < message.size();) {
    const auto c = static_cast<unsigned char>(message[i]);
    if (plain(c)) {
      out += char(c);
      ++i;
    } else if (const size_t n = c >= 0x80 ? Utf8Length(message, i) : 0; n > 0) {
      out.append(message, i, n);
      i += n;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    }
  }
  return out;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::None: return "none";
  }
  return "?";
}

void Log::SetLevel(LogLevel level) { State().level = level; }
LogLevel Log::Level() { return State().level; }

// Accepts exactly the names ToString gives, case included; on failure `out` keeps its value.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::None}) {
    if (text == ToString(l)) {
      out = l;
      return true;
    }
  }
  return false;
}

void Log::AddSink(LogSink* sink) {
  std::lock_guard lock(State().mutex);
  State().sinks.push_back(sink);
}

// Takes the mutex that Write holds during delivery, so once this returns the sink is no longer
// called. A sink added twice loses both entries.
void Log::RemoveSink(LogSink* sink) {
  std::lock_guard lock(State().mutex);
  auto& sinks = State().sinks;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

void Log::Write(LogLevel level, std::string message) {
  LogState& state = State();
  if (level < state.level) return;
  LogEntry entry{level, EscapeRawBytes(std::move(message))};
  std::lock_guard lock(state.mutex);
  if (state.console) std::fprintf(stderr, "[%s] %s\n", ToString(level), entry.message.c_str());
  for (LogSink* sink : state.sinks) sink->Write(entry);
}

// Registers in the body, when the members that Write uses are already constructed.
LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(const LogEntry& entry) {
  std::lock_guard lock(m_Mutex);
  m_Entries.push_back(entry);
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(m_Mutex);
  return m_Entries;
}

std::vector<std::string> LogCapture::Messages(LogLevel atLeast) const {
  std::lock_guard lock(m_Mutex);
  std::vector<std::string> out;
  for (const auto& e : m_Entries)
    if (e.level >= atLeast) out.push_back(e.message);
  return out;
}

bool LogCapture::Contains(std::string_view text, LogLevel atLeast) const {
  std::lock_guard lock(m_Mutex);
  return std::any_of(m_Entries.begin(), m_Entries.end(), [&](const LogEntry& e) {
    return e.level >= atLeast && e.message.find(text) != std::string::npos;
  });
}

// Counts this exact level, whereas Messages and Contains also take the levels above theirs.
size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(m_Mutex);
  return size_t(std::count_if(m_Entries.begin(), m_Entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(m_Mutex);
  m_Entries.clear();
}

}  // namespace engine
