/*
 * Registers an entry sink and a line sink side by side and checks that both receive an ordinary
 * line, an exception and a failed assertion in the order they were written, while a check that
 * holds writes nothing.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Check.h"

namespace engine {
namespace {

struct Seen {
  LogLevel level;
  std::string message, stack;
};

TEST(Log, ExceptionsAndFailedChecksCarryAStackAndTheGameGoesOn) {
  Log::SetEcho(false);
  std::vector<Seen> entries;
  std::vector<std::string> lines;
  const int a = Log::AddEntrySink([&](const LogEntry& e) {
    // The views in the entry end with the call, so the sink copies them into strings.
    entries.push_back({e.level, std::string(e.message), std::string(e.stack)});
  });
  const int b = Log::AddSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
  Log::Info("plain {}", 1);
  Log::Exception("boom", "frame 1\nframe 2");
  const int size = 3;
  EXPECT_TRUE(TESS_CHECK(size == 3));
  const bool ok = TESS_CHECK(size > 5);
  // Both sinks hold references to locals, so they are removed before an ASSERT can return early.
  Log::RemoveSink(a);
  Log::RemoveSink(b);
  Log::SetEcho(true);
  EXPECT_FALSE(ok);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].level, LogLevel::Info);
  EXPECT_TRUE(entries[0].stack.empty());
  EXPECT_EQ(entries[1].level, LogLevel::Exception);
  EXPECT_EQ(entries[1].stack, "frame 1\nframe 2");
  EXPECT_EQ(entries[2].level, LogLevel::Assertion);
  EXPECT_EQ(entries[2].message, "Assertion failed: size > 5");
  EXPECT_FALSE(entries[2].stack.empty());
  EXPECT_EQ(lines, (std::vector<std::string>{"plain 1", "boom", "Assertion failed: size > 5"}));
}

}  // namespace
}  // namespace engine
