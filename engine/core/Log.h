#pragma once
// The engine's log: every line goes to standard error and to each registered sink, so that
// a test or a script run can collect what the game wrote.
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void Write(LogLevel level, std::string_view line);
  // Returns an id for RemoveSink. Sinks run on the thread that wrote the line.
  static int AddSink(Sink sink);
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
