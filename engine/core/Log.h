#pragma once
// The engine's log: every line goes to standard error and to each registered sink, so that
// a test or a script run can collect what the game wrote.
//
// Two kinds stand apart from the levels of ordinary lines: an exception that was caught (at a
// routine's or a frame's boundary, or by a guarded step) and a failed assertion. They carry
// the stack where they were seen, and the error reporter listens for them.
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error, Exception, Assertion };

// One entry as an entry sink sees it; the views live only for the call.
struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string_view message;
  std::string_view stack;  // empty for ordinary lines
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  using EntrySink = std::function<void(const LogEntry&)>;
  static void Write(LogLevel level, std::string_view line);
  static void Write(const LogEntry& entry);
  // Returns an id for RemoveSink. Sinks run on the thread that wrote the line.
  static int AddSink(Sink sink);
  static int AddEntrySink(EntrySink sink);
  // A caught exception and a failed assertion, with the stack they were seen at.
  static void Exception(std::string_view message, std::string_view stack);
  static void Assertion(std::string_view message, std::string_view stack);
  static void RemoveSink(int id);
  // Standard error output can be silenced (tests, the headless runner) without losing sinks.
  static void SetEcho(bool echo);

  template <typename... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warn(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }
};

}  // namespace engine
