/*
 * Checks how typed reads turn stored JSON into ints, floats, bools and texts, and what they give
 * back when a value is absent or of another kind. Most tests plant a raw value through the manager
 * and then read it through q, which works on that same manager. The merge tests put differing
 * values under one key in the local save and in a second save, and compare the result with the
 * rule passed in. The last test stands outside the fixture because it needs an App without a
 * manager.
 */
#include "game/persistence/QuorvinSave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "game/persistence/SaveTestSupport.h"

namespace game {
namespace {

using engine::Json;
using Q = QuorvinSave;
using ST = Q::SaveType;
using OW = Q::OverwriteWith;
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

class QuorvinSaveTest : public ::testing::Test {
 protected:
  // Goes past q's typed setters, so a test can store a kind of value that the getter under test
  // does not expect.
  void Put(ST type, const std::string& key, Json v) {
    t.manager->AddSavegameItem(key, std::move(v), type);
  }
  testing::SaveTestApp t;
  // Built from t's manager, so t has to stay declared above it: members are constructed in order
  // of declaration.
  QuorvinSave q{*t.manager};
};

// Finite numbers beyond the range stop at its ends: 1 << 40 is 1099511627776, above 2147483647, so
// it reads as kIntMax. Fractions are cut toward zero, so -3.7 gives -3. NaN and infinity give the
// default instead of an end of the range.
TEST_F(QuorvinSaveTest, GetIntConvertsNumbersOnlyAndClampsToTheIntRange) {
  struct Case {
    Json stored;
    int32_t expected;
  } cases[] = {
      {Json(5), 5},
      {Json(int64_t{1} << 40), kIntMax},
      {Json(-(int64_t{1} << 40)), kIntMin},
      {Json(3.7), 3},
      {Json(-3.7), -3},
      {Json(1e300), kIntMax},
      {Json(-1e300), kIntMin},
      {Json(std::numeric_limits<double>::quiet_NaN()), 99},
      {Json(std::numeric_limits<double>::infinity()), 99},
      {Json("5"), 99},
      {Json(true), 99},
      {Json(), 99},
      {Json::MakeArray(), 99},
  };
  for (const Case& c : cases) {
    // The one key is reused, so each case replaces the value before it. The default 99 differs
    // from the converted results, so a fallback cannot pass for a conversion.
    Put(ST::Local, "k", c.stored);
    EXPECT_EQ(q.GetInt("k", 99), c.expected) << c.stored.Dump();
  }
  EXPECT_EQ(q.GetInt("never written", 42), 42);
}

// Text and numbers differ when too large: the text "1e39" is above the largest float, about
// 3.4e38, and gives the default, while the number 1e300 is clamped to that largest float. A
// decimal comma is refused, not read as 0.
TEST_F(QuorvinSaveTest, GetFloatReadsInvariantTextAndNumbers) {
  struct Case {
    Json stored;
    float expected;
  } cases[] = {
      {Json("0.4"), 0.4f},
      {Json(" -2.5 "), -2.5f},
      {Json("1e3"), 1000.f},
      {Json("0,4"), 9.f},
      {Json("abc"), 9.f},
      {Json("nan"), 9.f},
      {Json("inf"), 9.f},
      {Json("1e39"), 9.f},
      {Json(7), 7.f},
      {Json(0.5), 0.5f},
      {Json(1e300), std::numeric_limits<float>::max()},
      {Json(false), 9.f},
      {Json(), 9.f},
  };
  for (const Case& c : cases) {
    Put(ST::Local, "k", c.stored);
    EXPECT_EQ(q.GetFloat("k", 9.f), c.expected) << c.stored.Dump();
  }
}

TEST_F(QuorvinSaveTest, BoolsAndTextsOfAnotherKindReadAsMissing) {
  Put(ST::Local, "b", Json("true"));
  Put(ST::Local, "s", Json(5));
  // Asking with both defaults shows that the answer follows the default and not the text "true".
  EXPECT_TRUE(q.GetBool("b", true));
  EXPECT_FALSE(q.GetBool("b", false));
  EXPECT_EQ(q.GetString("s", "dflt"), "dflt");
  // Also from another save: the wrong kind there leaves the local value.
  q.SetBool("b2", true);
  Put(ST::Cloud, "b2", Json(0));
  // The default is false here, so true can only have come from the local save.
  EXPECT_TRUE(q.GetBool("b2", false, ST::Cloud, OW::CurrentSavetype));
  q.SetString("s2", "");
  Put(ST::QuorvinAccounts, "s2", Json::MakeObject());
  // An empty local text would let the other save's text through, but an object is no text, so the
  // result stays empty.
  EXPECT_EQ(q.GetString("s2", "", ST::QuorvinAccounts), "");
}

TEST_F(QuorvinSaveTest, SetFloatStoresInvariantTextWithSevenDigits) {
  // As a double, 0.4f is about 0.400000006; seven significant digits bring it back to 0.4.
  q.SetFloat("f", 0.4f);
  EXPECT_EQ(*t.manager->ListSaveItems.Find("f"), Json("0.4"));
  EXPECT_EQ(q.GetFloat("f", 1.f), 0.4f);
  EXPECT_EQ(q.GetInt("f", 8), 8);  // a text is no integer
  q.SetFloat("f", 1.f / 3.f);
  EXPECT_EQ(*t.manager->ListSaveItems.Find("f"), Json("0.3333333"));
  q.SetFloat("f", 1e10f);
  EXPECT_EQ(q.GetFloat("f", 0.f), 1e10f);
  q.SetInt("f", 3);  // a setter replaces whatever kind was there
  EXPECT_EQ(q.GetInt("f", 0), 3);
}

TEST_F(QuorvinSaveTest, NumbersFromAnotherSaveMergeByTheRule) {
  struct Case {
    std::optional<int> other;  // none: the other save lacks the key
    OW rule;
    int expected;
  } cases[] = {
      {7, OW::Highest, 7},
      {7, OW::Lowest, 5},
      {7, OW::CurrentSavetype, 7},
      {3, OW::Highest, 5},
      {3, OW::Lowest, 3},
      {3, OW::CurrentSavetype, 3},
      {std::nullopt, OW::Highest, 5},
      {std::nullopt, OW::Lowest, 5},
      {std::nullopt, OW::CurrentSavetype, 5},
  };
  for (ST other : {ST::Cloud, ST::QuorvinAccounts}) {
    for (const Case& c : cases) {
      // Needed for the cases without another value: otherwise the 3 from the case before would
      // still be there.
      t.manager->Map(other).Clear();
      q.SetInt("n", 5);
      q.SetFloat("x", 5.f);
      if (c.other) {
        Put(other, "n", Json(*c.other));
        // Floats are kept as text, so the other save gets "7" here and not the number 7.
        Put(other, "x", Json(std::to_string(*c.other)));
      }
      EXPECT_EQ(q.GetInt("n", 0, other, c.rule), c.expected);
      EXPECT_EQ(q.GetFloat("x", 0.f, other, c.rule), static_cast<float>(c.expected));
    }
  }
  // Neither save has the key: the default. Only the other has it: merged with the default.
  EXPECT_EQ(q.GetInt("none", 4, ST::Cloud, OW::Highest), 4);
  Put(ST::Cloud, "only", Json(9));
  // With no local value the default 4 takes its place, so Lowest picks 4 from 4 and 9, and Highest
  // picks 9.
  EXPECT_EQ(q.GetInt("only", 4, ST::Cloud, OW::Lowest), 4);
  EXPECT_EQ(q.GetInt("only", 4, ST::Cloud, OW::Highest), 9);
  // An unconvertible other value counts as the local one.
  Put(ST::Cloud, "n", Json("12"));
  // The local "n" still holds the 5 set in the last round of the loop above.
  EXPECT_EQ(q.GetInt("n", 0, ST::Cloud, OW::CurrentSavetype), 5);
}

// With true counted above false, Highest works as a logical or and Lowest as a logical and, while
// CurrentSavetype takes the other save's value.
TEST_F(QuorvinSaveTest, BoolsFromAnotherSaveMergeByTheRule) {
  struct Case {
    bool other, local;
    OW rule;
    bool expected;
  } cases[] = {
      {true, false, OW::Highest, true},         {true, false, OW::Lowest, false},
      {true, false, OW::CurrentSavetype, true}, {false, true, OW::Highest, true},
      {false, true, OW::Lowest, false},         {false, true, OW::CurrentSavetype, false},
      {true, true, OW::Lowest, true},           {false, false, OW::Highest, false},
  };
  for (const Case& c : cases) {
    q.SetBool("b", c.local);
    Put(ST::Cloud, "b", Json(c.other));
    // The default is the opposite of the local value, so a read that wrongly used it would show:
    // with both saves true, Lowest would give false.
    EXPECT_EQ(q.GetBool("b", !c.local, ST::Cloud, c.rule), c.expected)
        << c.other << c.local << static_cast<int>(c.rule);
  }
}

TEST_F(QuorvinSaveTest, TextsFromAnotherSaveOnlyFillAnEmptyLocalValue) {
  Put(ST::Cloud, "s", Json("xyz"));
  // The default stands in for the missing local text, and as it is not empty the cloud text is not
  // used.
  EXPECT_EQ(q.GetString("s", "classic6", ST::Cloud), "classic6");
  EXPECT_EQ(q.GetString("s", "", ST::Cloud), "xyz");
  q.SetString("s", "abc");
  EXPECT_EQ(q.GetString("s", "", ST::Cloud), "abc");
  q.SetString("s", "");
  // A stored empty text is filled from the cloud before the default is considered.
  EXPECT_EQ(q.GetString("s", "dflt", ST::Cloud), "xyz");
  auto join = [](const std::string& l, const std::string& o) { return l + "|" + o; };
  q.SetString("s", "abc");
  EXPECT_EQ(q.GetString("s", "", ST::Cloud, join), "abc|xyz");
  // Neither save has the key, so the default comes back without passing through join, which would
  // have added a "|".
  EXPECT_EQ(q.GetString("absent", "d", ST::Cloud, join), "d");
}

TEST_F(QuorvinSaveTest, DeleteKeyRemovesTheKeyEverywhere) {
  q.SetInt("k", 1);
  Put(ST::Cloud, "k", Json(2));
  Put(ST::QuorvinAccounts, "k", Json(3));
  // This entry sits directly in the preferences store, outside the three save maps, and has to go
  // as well.
  t.store().Set("k", "plain entry");
  t.store().Set("other", "stays");
  q.DeleteKey("k");
  for (ST type : {ST::Local, ST::Cloud, ST::QuorvinAccounts}) {
    // Under Highest, a leftover 1, 2 or 3 would win over the default -1.
    EXPECT_EQ(q.GetInt("k", -1, type, OW::Highest), -1);
    EXPECT_FALSE(t.manager->Map(type).Contains("k"));
  }
  EXPECT_FALSE(t.store().Has("k"));
  EXPECT_TRUE(t.store().Has("other"));
}

TEST(QuorvinSaveWithoutManager, AskingForTheStoreIsAnErrorNamingTheCaller) {
  App app;
  try {
    QuorvinSave::Of(app.globals().saveManager, "The test");
    // Reached only when Of returns instead of throwing.
    FAIL() << "a store without a manager";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("The test"), std::string::npos) << e.what();
  }
  testing::SaveTestApp t;
  QuorvinSave::Of(t.manager, "The test").SetInt("k", 1);
  EXPECT_EQ(*t.manager->ListSaveItems.Find("k"), Json(1));
}

}  // namespace
}  // namespace game
