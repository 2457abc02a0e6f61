/*
 * Two tables check how a typed text is read: which kind and code it yields, and whether the range
 * behind a board code parses. Each row goes through NormaliseSupportCode and then
 * ParseSupportCode, so a row covers the whole path from the typed text. No host or network is
 * needed, because both functions work on the text alone.
 */
#include "game/credits/SupportCode.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using K = SupportCodeKind;

TEST(SupportCode, RulesInTheirOrder) {
  struct Case {
    const char* typed;
    K kind;
    const char* code;
  };
  // The third column is what is left once the word is taken out. "SAVE x7q" becomes "savex7q",
  // seven characters, so it is an upload with code "x7q".
  const Case cases[] = {
      {"online", K::Online, ""},
      {" Online ", K::Online, ""},
      {"onlinex", K::None, ""},
      {"resetcache", K::ResetCache, ""},
      {"adtest", K::AdTest, ""},
      {"adinterstitial", K::AdInterstitialTest, ""},
      {"adbanner", K::AdBanner, ""},
      {"sendsave", K::SendSave, ""},
      // Eight characters with "load" and "save": its own code, before the upload rule.
      {"loadsave", K::LoadSave, ""},
      {"abcsave", K::UploadSave, "abc"},
      {"SAVE x7q", K::UploadSave, "x7q"},
      {"abcload", K::DownloadSave, "abc"},
      {"k2mmerge", K::MergeSave, "k2m"},
      // Lengths decide: six or eight characters with "save" are no upload.
      {"absave", K::None, ""},
      {"abcdsave", K::None, ""},
      {"mydevice", K::Device, ""},
      {"pleaserate", K::Rate, ""},
      {"resetboards-5,10", K::ResetBoards, ""},
      {"resetdailyboards-1,2", K::ResetDailyBoards, ""},
      {"resetboard", K::ResetBoard, ""},
      {"completeboards-1,3", K::CompleteBoards, ""},
      {"completedailyboards-1,3", K::CompleteDailyBoards, ""},
      {"", K::None, ""},
      {"hello world", K::None, ""},
  };
  for (const Case& c : cases) {
    const SupportCode code = ParseSupportCode(NormaliseSupportCode(c.typed));
    EXPECT_EQ(code.kind, c.kind) << c.typed;
    EXPECT_EQ(code.code, c.code) << c.typed;
  }
}

TEST(SupportCode, Ranges) {
  struct Case {
    const char* typed;
    bool parses;
    int from, to;
  };
  // Blanks are gone before the range is read, so "- 5 , 10" gives 5 and 10. In "--3,-1" the first
  // dash belongs to the word and the second is the sign. 99999999999 does not fit in 32 bits and
  // is refused, not wrapped.
  const Case cases[] = {
      {"resetboards-5,10", true, 5, 10},          {"resetboards- 5 , 10", true, 5, 10},
      {"resetboards--3,-1", true, -3, -1},        {"resetboards-5", false, 0, 0},
      {"resetboards-a,b", false, 0, 0},           {"resetboards-5,10x", false, 0, 0},
      {"resetboards-99999999999,1", false, 0, 0}, {"completeboards-1,1", true, 1, 1},
  };
  for (const Case& c : cases) {
    const SupportCode code = ParseSupportCode(NormaliseSupportCode(c.typed));
    EXPECT_EQ(code.hasRange, c.parses) << c.typed;
    // The zeros in the rows that do not parse are fillers and are not compared.
    if (c.parses) {
      EXPECT_EQ(code.from, c.from) << c.typed;
      EXPECT_EQ(code.to, c.to) << c.typed;
    }
  }
}

}  // namespace
}  // namespace game
