#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace engine {
namespace {

// Bytes that a damaged file may hold, and how a log line and a JSON text carry them.
struct Case {
  std::string bytes;
  std::string logged;  // as the log passes it on
  std::string dumped;  // as a JSON string reads back
};

const Case kCases[] = {
    {"plain é ✓ 😀", "plain é ✓ 😀", "plain é ✓ 😀"},
    {"a\xff"
     "b",
     "a\\xffb",
     "a\xEF\xBF\xBD"
     "b"},
    {"\xc3", "\\xc3", "\xEF\xBF\xBD"},                                            // cut short
    {"\xc0\xaf", "\\xc0\\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},                       // overlong
    {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
    {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // beyond U+10FFFF
    {"\x80 stray", "\\x80 stray", "\xEF\xBF\xBD stray"},
};

TEST(Utf8, LogLinesAndJsonTextsAreAlwaysValid) {
  std::vector<std::string> lines;
  const int sink = Log::AddSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
  Log::SetEcho(false);
  for (const Case& c : kCases) {
    EXPECT_EQ(EscapeInvalidUtf8(c.bytes), c.logged);
    Log::Info("{}", c.bytes);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.logged);

    Json j = Json::MakeObject();
    j.Set(c.bytes, c.bytes);  // keys too
    const auto back = Json::Parse(j.Dump());
    ASSERT_TRUE(back) << back.error;
    ASSERT_EQ(back.value->AsObject()->size(), 1u);
    EXPECT_EQ(back.value->AsObject()->front().first, c.dumped);
    EXPECT_EQ(*back.value->AsObject()->front().second.AsString(), c.dumped);
  }
  Log::SetEcho(true);
  Log::RemoveSink(sink);
}

}  // namespace
}  // namespace engine
