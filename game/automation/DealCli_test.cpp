/*
 * Calls the deal subcommand as a function, with string streams in place of the console, and checks
 * the exit code, the JSON and the error text. The tests read real layouts through the engine's
 * resources, so the packaged boards must be available when they run.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "engine/json/Json.h"
#include "engine/res/Resources.h"
#include "game/automation/CliCommands.h"
#include "game/board/rules/LayoutReader.h"

namespace game::automation {
namespace {

struct Result {
  int code;
  std::string out, err;
};

Result Deal(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunDealCli(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(DealCli, ShapeOfTheDeal) {
  const Result r = Deal({"standard/001", "--seed", "7"});
  // Asserted before anything is looked up, because the lines below dereference the found members
  // without checking them.
  ASSERT_EQ(r.code, 0) << r.err;
  auto parsed = engine::Json::Parse(r.out);
  ASSERT_TRUE(parsed) << r.out;
  const engine::Json& j = *parsed.value;
  EXPECT_EQ(*j.Find("file")->AsString(), "standard/001");
  EXPECT_EQ(j.Find("ok")->AsBool(), true);
  EXPECT_EQ(*j.Find("fallback")->AsString(), "none");
  EXPECT_TRUE(j.Find("restarts")->IsInt());

  // The same layout is read directly, as an independent source for the number, place and order of
  // the tiles.
  auto layout = rules::ReadLayout(*engine::Resources().ReadText("boards/standard/001")).layout;
  const engine::Json::Array& tiles = *j.Find("tiles")->AsArray();
  ASSERT_EQ(tiles.size(), layout.anchors.size());
  for (size_t i = 0; i < tiles.size(); ++i) {  // BoardList order is the layout's order
    EXPECT_EQ(*tiles[i].Find("layer")->AsInt(), layout.anchors[i].layer);
    EXPECT_EQ(*tiles[i].Find("row")->AsInt(), layout.anchors[i].row);
    EXPECT_EQ(*tiles[i].Find("column")->AsInt(), layout.anchors[i].column);
  }
  const engine::Json::Array& pairs = *j.Find("pairs")->AsArray();
  ASSERT_EQ(pairs.size() * 2, tiles.size());
  std::map<int64_t, int> seen;
  for (const engine::Json& p : pairs) {
    // A pair holds two indices into `tiles`, not tile types, so both ends can be looked up and
    // must show the same type.
    const int64_t a = *(*p.AsArray())[0].AsInt(), b = *(*p.AsArray())[1].AsInt();
    ++seen[a];
    ++seen[b];
    const int64_t type = *tiles[static_cast<size_t>(a)].Find("type")->AsInt();
    EXPECT_EQ(type, *tiles[static_cast<size_t>(b)].Find("type")->AsInt());
    EXPECT_GE(type, 1);
    EXPECT_LE(type, 42);
  }
  // There are as many indices in the pairs as tiles, so a repeated index leaves too few keys: with
  // four tiles, pairs [0,1] and [1,2] give three keys, not four.
  EXPECT_EQ(seen.size(), tiles.size());  // every tile in exactly one pair
}

TEST(DealCli, ASeedReplaysItsDeal) {
  const Result a = Deal({"standard/001", "--seed", "42"});
  // The same request with its words in another order: the place of the flag must not affect the
  // deal.
  const Result b = Deal({"--seed", "42", "standard/001"});
  const Result c = Deal({"standard/001", "--seed", "43"});
  ASSERT_EQ(a.code, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out);
  const Result cards = Deal({"standard/001", "--seed", "42", "--tileset", "alphabet"});
  ASSERT_EQ(cards.code, 0);
  EXPECT_NE(cards.out.find("\"tileset\":\"alphabet\""), std::string::npos);
}

TEST(DealCli, BadRequestsExitTwo) {
  // `message` is a fragment looked for anywhere in the error text. "manifest.txt" is found under
  // the boards folder but does not read as a layout, so it reaches a later check than the two
  // names that are not found.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"standard/001", "--tileset", "plaid"}, "no tile set named 'plaid'"},
      {{"standard/nope"}, "no layout named 'standard/nope'"},
      {{"../CMakeLists.txt"}, "no layout named"},
      {{"manifest.txt"}, "is malformed"},
      {{}, "usage: deal FILE"},
      {{"standard/001", "--seed"}, "--seed needs a value"},
      {{"standard/001", "--seed", "x"}, "'x' is not a seed"},
      {{"standard/001", "--colour", "red"}, "unknown option --colour"},
  };
  for (const auto& c : cases) {
    const Result r = Deal(c.args);
    EXPECT_EQ(r.code, 2) << testing::PrintToString(c.args);
    // A refused request leaves `out` empty, so a reader of the JSON never sees part of an object.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace game::automation
