#pragma once
// Log: levelled messages to a set of sinks (standard error by default, a capture sink in tests).

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/format.h"

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

class Log {
 public:
  // Messages below this level are dropped before they reach any sink.
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  static bool ParseLevel(std::string_view text, LogLevel& out);

  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  // Standard error is a sink like any other; tests turn it off to keep their output quiet.
  static void SetConsoleEnabled(bool enabled);

  static void Write(LogLevel level, std::string message);

 private:
  // A message below the level is dropped before it is formatted, so a quiet run does not build
  // the texts of the messages it never shows.
  template <class... Args>
  static void Emit(LogLevel level, std::string_view text, const Args&... args) {
    if (level < Level()) return;
    Write(level, Format(text, args...));
  }

 public:
  template <class... Args>
  static void Debug(std::string_view text, const Args&... args) {
    Emit(LogLevel::Debug, text, args...);
  }
  template <class... Args>
  static void Info(std::string_view text, const Args&... args) {
    Emit(LogLevel::Info, text, args...);
  }
  template <class... Args>
  static void Warning(std::string_view text, const Args&... args) {
    Emit(LogLevel::Warning, text, args...);
  }
  template <class... Args>
  static void Error(std::string_view text, const Args&... args) {
    Emit(LogLevel::Error, text, args...);
  }
};

// Keeps every message written while it exists; what tests read fixed messages from.
class LogCapture : public LogSink {
 public:
  LogCapture();
  ~LogCapture() override;
  void Write(const LogEntry& entry) override;

  std::vector<LogEntry> Entries() const;
  std::vector<std::string> Messages(LogLevel atLeast = LogLevel::Debug) const;
  bool Contains(std::string_view text, LogLevel atLeast = LogLevel::Debug) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex m_Mutex;
  std::vector<LogEntry> m_Entries;
};

const char* ToString(LogLevel level);

}  // namespace engine
