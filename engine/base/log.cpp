#include "engine/base/log.h"

#include <algorithm>
#include <cstdio>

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

void Log::RemoveSink(LogSink* sink) {
  std::lock_guard lock(State().mutex);
  auto& sinks = State().sinks;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

void Log::Write(LogLevel level, std::string message) {
  LogState& state = State();
  if (level < state.level) return;
  LogEntry entry{level, std::move(message)};
  std::lock_guard lock(state.mutex);
  if (state.console) std::fprintf(stderr, "[%s] %s\n", ToString(level), entry.message.c_str());
  for (LogSink* sink : state.sinks) sink->Write(entry);
}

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

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(m_Mutex);
  return size_t(std::count_if(m_Entries.begin(), m_Entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(m_Mutex);
  m_Entries.clear();
}

}  // namespace engine
