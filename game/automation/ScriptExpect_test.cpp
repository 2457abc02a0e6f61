/*
 * Tests path lookup and the expectation check on one small parsed dump. The sample has a member
 * name with dots beside its own first step, "s.o.Tileset" and "s", so that the choice between them
 * is exercised.
 */
#include "game/automation/ScriptExpect.h"

#include <gtest/gtest.h>

#include "game/automation/Script.h"

namespace game::automation {
namespace {

engine::Json Sample() {
  auto parsed = engine::Json::Parse(
      R"({"frame":3,"time":0.05000000000000001,"log":["a - Loading board: standard/001","b"],)"
      R"("prefs":{"s.o.Tileset":"classic6","s":"short"},"tiles":[{"type":7}]})");
  return *parsed.value;
}

TEST(FindDumpPath, MemberNamesMayHoldDots) {
  const engine::Json d = Sample();
  // Stops the test here on null, before the next line dereferences the result.
  ASSERT_NE(FindDumpPath(d, "prefs.s.o.Tileset"), nullptr);
  EXPECT_EQ(*FindDumpPath(d, "prefs.s.o.Tileset")->AsString(), "classic6");
  EXPECT_EQ(*FindDumpPath(d, "prefs.s")->AsString(), "short");
  EXPECT_EQ(*FindDumpPath(d, "tiles.0.type")->AsInt(), 7);
  EXPECT_EQ(FindDumpPath(d, "tiles.1.type"), nullptr);
  EXPECT_EQ(FindDumpPath(d, "tiles.x"), nullptr);
  // "s" matches as a prefix, but the remaining "o" meets a string, which has no members.
  EXPECT_EQ(FindDumpPath(d, "prefs.s.o"), nullptr);
  EXPECT_EQ(FindDumpPath(d, "frame.x"), nullptr);
}

struct Case {
  std::vector<std::string> args;
  int outcome;  // 0 passes, 1 ExpectationFailed, 2 ScriptError
};

// The sample's time differs from 0.05 by far less than the 1e-9 tolerance, while 0.0500001 is 1e-7
// away and must fail.
TEST(CheckExpectation, Table) {
  const Case cases[] = {
      {{"frame", "3"}, 0},
      {{"frame", "3.0"}, 0},
      {{"frame", "4"}, 1},
      {{"time", "0.05"}, 0},
      {{"time", "0.0500001"}, 1},
      {{"prefs.s.o.Tileset", "\"classic6\""}, 0},
      {{"prefs.s.o.Tileset", "classic6"}, 2},  // not JSON: strings are quoted
      {{"prefs.s", "\"long\""}, 1},
      {{"prefs.missing", "absent"}, 0},
      {{"prefs.s", "absent"}, 1},
      {{"prefs.s", "present"}, 0},
      {{"nothing", "present"}, 1},
      {{"nothing", "1"}, 1},
      {{"log", "contains", "Loading", "board:"}, 0},
      {{"log", "contains", "Generation"}, 1},
      {{"log", "contains"}, 2},
      {{"frame"}, 2},
  };
  const engine::Json d = Sample();
  for (const Case& c : cases) {
    // Stays 0 when nothing is thrown. Neither exception type derives from the other, so the order
    // of the handlers does not matter.
    int outcome = 0;
    try {
      CheckExpectation(d, c.args);
    } catch (const ExpectationFailed&) {
      outcome = 1;
    } catch (const ScriptError&) {
      outcome = 2;
    }
    EXPECT_EQ(outcome, c.outcome) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace game::automation
