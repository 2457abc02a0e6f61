#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Utf8.h"

namespace engine {
namespace detail {
void SanitizerDefaultsAnchor();
}  // namespace detail
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::EntrySink>> sinks;
  int next_id = 1;
  bool echo = true;
};

// The log is process-wide by nature (it must work before and after any App exists); the
// sinks are the only state and each owner removes its own.
LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
    case LogLevel::Assertion:
      return "assertion";
  }
  return "info";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  Write(LogEntry{level, line, {}});
}

void Log::Write(const LogEntry& raw) {
  detail::SanitizerDefaultsAnchor();
  // A line may quote bytes of a damaged file; every reader of the log gets valid UTF-8.
  const std::string message = EscapeInvalidUtf8(raw.message);
  const std::string stack = EscapeInvalidUtf8(raw.stack);
  const LogEntry entry{raw.level, message, stack};
  LogState& s = State();
  std::vector<EntrySink> sinks;
  bool echo;
  {
    std::lock_guard lock(s.mutex);
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    echo = s.echo;
  }
  if (echo) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(entry.level),
                 static_cast<int>(entry.message.size()), entry.message.data());
  }
  for (auto& sink : sinks) sink(entry);
}

void Log::Exception(std::string_view message, std::string_view stack) {
  Write(LogEntry{LogLevel::Exception, message, stack});
}

void Log::Assertion(std::string_view message, std::string_view stack) {
  Write(LogEntry{LogLevel::Assertion, message, stack});
}

int Log::AddSink(Sink sink) {
  return AddEntrySink([sink = std::move(sink)](const LogEntry& e) { sink(e.level, e.message); });
}

int Log::AddEntrySink(EntrySink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.next_id++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

void Log::SetEcho(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

}  // namespace engine
