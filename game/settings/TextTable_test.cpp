// The table format and the lookups made through TextManager, on small resources written here.
#include "game/settings/TextTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/settings/TextCase.h"
#include "game/settings/TextManager.h"

namespace game {
namespace {

// Lines joined with "\r\n"; `final_end` adds one after the last line.
std::string Resource(const std::vector<std::string>& lines, bool final_end = true) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  if (final_end) out += "\r\n";
  return out;
}

TextManager Loaded(const std::string& resource) {
  TextManager m;
  m.Load(resource);
  return m;
}

TEST(TextTableTest, EntriesEndAtTheNextIdLineWithBlankLinesTrimmed) {
  const TextTableParse p =
      ParseTextTable(Resource({"[A]", "", "first", "", "second", "", "", "[B]", "[C]", "x"}));
  EXPECT_TRUE(p.duplicateIds.empty());
  ASSERT_EQ(p.table.size(), 3u);
  // Leading and trailing blank lines vanish; the one between text lines stays.
  EXPECT_EQ(p.table.at("A").text(), "first\r\n\r\nsecond");
  EXPECT_EQ(p.table.at("B").text(), "");
  EXPECT_EQ(p.table.at("C").text(), "x");
  EXPECT_EQ(p.table.at("C").ID, "C");
}

TEST(TextTableTest, AnIdLineWithoutALineEndAfterItIsNoEntry) {
  EXPECT_EQ(ParseTextTable(Resource({"[A]", "a", "[LAST]"}, false)).table.count("LAST"), 0u);
  const TextTableParse with_end = ParseTextTable(Resource({"[A]", "a", "[LAST]"}, true));
  ASSERT_EQ(with_end.table.count("LAST"), 1u);
  EXPECT_EQ(with_end.table.at("LAST").text(), "");
}

TEST(TextTableTest, OnlyCrLfEndsALine) {
  // Plain line feeds: the whole resource is one ID line with nothing after it.
  EXPECT_TRUE(ParseTextTable("[A]\na\n[B]\nb\n").table.empty());
  EXPECT_TRUE(ParseTextTable("").table.empty());
  // Lone CR and LF stay inside a text line; trailing ones are stripped.
  const TextTableParse p = ParseTextTable("[A]\r\none\rtwo\nthree\r\n[B]\r\nb\n\r\r\n");
  EXPECT_EQ(p.table.at("A").text(), "one\rtwo\nthree");
  EXPECT_EQ(p.table.at("B").text(), "b");
}

TEST(TextTableTest, IdsAreUpperCasedAndTheFirstLineIsAlwaysAnIdLine) {
  const TextTableParse p = ParseTextTable(Resource(
      {"xgoal description comboy", "text", "[Yes]", "ja", "[]", "empty id", "[", "short"}));
  EXPECT_EQ(p.table.at("GOAL DESCRIPTION COMBO").text(), "text");
  EXPECT_EQ(p.table.at("YES").text(), "ja");
  // "[]" and "[" both give the empty ID; the second is a repeat and is reported.
  EXPECT_EQ(p.table.at("").text(), "empty id");
  EXPECT_EQ(p.duplicateIds, std::vector<std::string>{""});
}

TEST(TextTableTest, ARepeatedIdKeepsItsFirstText) {
  TextManager m;
  std::vector<std::string> logged;
  const int sink = engine::Log::AddSink(
      [&](engine::LogLevel, std::string_view line) { logged.emplace_back(line); });
  m.Load(Resource({"[OK]", "first", "[ok]", "second"}));
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(m.GetText("OK"), "first");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("OK"), std::string::npos);
}

TEST(TextManagerTest, GetTextIsCaseInsensitiveAndConvertsColourBraces) {
  const TextManager m =
      Loaded(Resource({"[Yes]", "Ja", "[rate]", "{FF0F}# boards{FFFF} free", "[two]", "a", "b"}));
  EXPECT_EQ(m.GetText("YES"), "Ja");
  EXPECT_EQ(m.GetText("yes"), "Ja");
  EXPECT_EQ(m.GetText("Rate"), "^cFF0F# boards^cFFFF free");
  EXPECT_EQ(m.Find("RATE")->text(), "{FF0F}# boards{FFFF} free");  // the raw text is kept
  EXPECT_EQ(m.GetText("two"), "a\r\nb");
  EXPECT_EQ(std::string(TextManager::NEWLINE), "\r\n");
  // Longer than the lookup's stack buffer.
  const std::string long_id(100, 'k');
  EXPECT_EQ(Loaded(Resource({"[" + long_id + "]", "long"})).GetText(long_id), "long");
}

TEST(TextManagerTest, RequiredLastCharacterIsAppendedOnlyWhenMissing) {
  const TextManager m = Loaded(Resource({"[reward]", "Reward:", "[spaced]", "Progress: "}));
  EXPECT_EQ(m.GetText("reward", " "), "Reward: ");
  EXPECT_EQ(m.GetText("spaced", " "), "Progress: ");
  EXPECT_EQ(m.GetText("reward", ""), "Reward:");
}

TEST(TextManagerTest, AMissingIdGivesEmptyTextAndOneDebugLine) {
  const TextManager m = Loaded(Resource({"[A]", "a"}));
  std::vector<std::pair<engine::LogLevel, std::string>> logged;
  const int sink = engine::Log::AddSink(
      [&](engine::LogLevel level, std::string_view line) { logged.emplace_back(level, line); });
  const std::string text = m.GetText("nope", " ");
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(text, "");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].first, engine::LogLevel::Debug);
  EXPECT_EQ(logged[0].second, "Missing Text ID: nope");
}

TEST(TextManagerTest, ReplaceOnAllRewritesEveryTextAndItsShownForm) {
  TextManager m = Loaded(
      Resource({"[Tap]", "Tap", "[a]", "Tap {FF0F}Tap{FFFF}", "[b]", "tap here", "[c]", "none"}));
  m.ReplaceOnAll("Tap", "Click");
  EXPECT_EQ(m.GetText("Tap"), "Click");
  EXPECT_EQ(m.GetText("a"), "Click ^cFF0FClick^cFFFF");
  EXPECT_EQ(m.GetText("b"), "tap here");  // case matters
  m.ReplaceOnAll("", "x");                // an empty pattern changes nothing
  EXPECT_EQ(m.GetText("c"), "none");
  // The replacement is not searched again.
  m.ReplaceOnAll("none", "nonenone");
  EXPECT_EQ(m.GetText("c"), "nonenone");
}

TEST(TextCaseTest, LowerCasesTheCasedScriptsAndLeavesTheRest) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"Tap", "tap"},
      {"Touchez ÉCRAN", "touchez écran"},
      {"Tippe ÄÖÜ ß", "tippe äöü ß"},
      {"Нажмите ЁЖ", "нажмите ёж"},
      {"ŁÓDŹ Ÿ", "łódź ÿ"},
      {"ΑΒΓ", "αβγ"},
      {"タップ 탭 轻触 ×", "タップ 탭 轻触 ×"},
      {std::string("A\xC3") + "B\xFF", std::string("a\xC3") + "b\xFF"},  // broken UTF-8 kept
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToLower(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace game
