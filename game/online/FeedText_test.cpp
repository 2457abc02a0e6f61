/*
 * Checks the feed and code file parsers with small literal texts, including malformed ones. The
 * section and code file tests run tables of inputs through one loop, so a new edge case is just
 * another row.
 */
#include "game/online/FeedText.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(FeedText, SplitRemoteLines) {
  using V = std::vector<std::string>;
  // Mixes all three line endings in one text, and each must split exactly once.
  EXPECT_EQ(SplitRemoteLines("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitRemoteLines("a\n\nb"), (V{"a", "b"}));          // one blank line folds
  EXPECT_EQ(SplitRemoteLines("a\n\n\nb"), (V{"a", "", "b"}));    // one pass only
  // While the pairs are folded this text holds no "\n\n" yet; the blank line appears only once
  // "\r\n" is converted, and so survives.
  EXPECT_EQ(SplitRemoteLines("a\r\n\r\nb"), (V{"a", "", "b"}));  // "\n\n" goes first
  EXPECT_EQ(SplitRemoteLines(""), (V{""}));
  EXPECT_EQ(SplitRemoteLines("x\n"), (V{"x", ""}));
}

TEST(FeedText, Sections) {
  struct Case {
    const char* body;
    const char* options;
    const char* interstitial;
    const char* banner;
  };
  // In the last row the bytes ff and fe are each replaced by the three-byte form of U+FFFD, while
  // "=1" passes unchanged.
  const Case cases[] = {
      // Line 0 is never read, even when it opens a section.
      {"[options]\nshowrating=2", "", "", ""},
      {"header\n[options]\nshowrating=2\n", "showrating=2", "", ""},
      {"h\r\n[Options]\r\na=1\r\nb=2\r\n[interstitial]\r\nbuy\r\n[BANNER]\r\nnow\r\n", "a=1\nb=2",
       "buy", "now"},
      // Names are tested by substring, each on its own; a later section replaces.
      {"h\n[options banner]\nx\n[options]\ny", "y", "", "x"},
      {"h\nstray line\n[unknown]\nz\n[interstitial]", "", "", ""},
      {"h\n[options]\n\xff\xfe=1", "\xef\xbf\xbd\xef\xbf\xbd=1", "", ""},
  };
  for (const Case& c : cases) {
    const FeedSections s = ParseFeedSections(c.body);
    // The body is printed on failure, since the line number is the same for every row.
    EXPECT_EQ(s.optionsText, c.options) << c.body;
    EXPECT_EQ(s.interstitialText, c.interstitial) << c.body;
    EXPECT_EQ(s.bannerText, c.banner) << c.body;
  }
}

TEST(FeedText, CodeFile) {
  struct Case {
    const char* body;
    // Optionals tell a value of 0, which is accepted, from one that was left out.
    std::optional<int32_t> stars, completed;
  };
  // The limits are tested from both sides: 1000000 is kept and 1000001 dropped.
  const Case cases[] = {
      {"stars=120\ncompletedboards=abc", 120, std::nullopt},
      {"STARS= 7 \r\nCompletedBoards=3=9", 7, 3},
      {"stars=-1\ncompletedboards=1000001", std::nullopt, std::nullopt},  // out of range
      {"stars=1000000\ncompletedboards=0", 1000000, 0},
      {"stars=99999999999\nstars", std::nullopt, std::nullopt},
      {" stars=5\nother=1", std::nullopt, std::nullopt},  // the key is not trimmed
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const CodeFileValues v = ParseCodeFile(c.body);
    EXPECT_EQ(v.stars, c.stars) << c.body;
    EXPECT_EQ(v.completedBoards, c.completed) << c.body;
  }
}

TEST(FeedText, UsableText) {
  EXPECT_TRUE(IsUsableRemoteText("x"));
  EXPECT_FALSE(IsUsableRemoteText(""));
  EXPECT_FALSE(IsUsableRemoteText("<h1>Internal Server ERROR</h1>"));
}

}  // namespace
}  // namespace game
