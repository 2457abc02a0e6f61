// The board's script commands on the whole headless game: the deal of a seeded run is compared
// with the command line's deal of that seed. (The scenario scripts run as tests of their own.)
#include <gtest/gtest.h>

#include <sstream>

#include "engine/json/Json.h"
#include "game/app/RunOptions.h"
#include "game/automation/CliCommands.h"
#include "game/automation/Script.h"

namespace game {
namespace {

using automation::ScriptRegistry;
using automation::ScriptSession;

// The scripts below use `seed` and `dump` as well as the board's own commands, and
// RegisterBoardCommands adds neither of those two, so the generic commands are registered along
// with it.
ScriptRegistry BoardRegistry() {
  ScriptRegistry registry;
  automation::RegisterGenericCommands(registry);
  automation::RegisterBoardCommands(registry);
  return registry;
}

RunOptions Headless() {
  RunOptions o;
  o.display = RunOptions::Display::Offscreen;
  o.sound = false;
  o.network = false;
  return o;
}

struct ScriptRun {
  int code;
  std::string out, err;
};

ScriptRun RunText(const std::string& script) {
  const ScriptRegistry registry = BoardRegistry();
  std::ostringstream out, err;
  std::istringstream in(script);
  int code = 0;
  {
    // The session lives in its own block so that it is destroyed before `out` and `err` are turned
    // into strings; anything written during its teardown would still be in the result.
    ScriptSession session(Headless(), out);
    code = automation::RunScript(in, registry, session, err);
  }
  return {code, out.str(), err.str()};
}

// The last line of `out` that holds a JSON object.
engine::Json LastDump(const std::string& out) {
  // Each line that begins with a brace replaces the one before, so a dump has to stand on one line
  // and earlier dumps are ignored. With no such line the empty string is parsed, which fails the
  // test and yields a null value instead of stopping it.
  std::istringstream lines(out);
  std::string line, last;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.front() == '{') last = line;
  }
  auto parsed = engine::Json::Parse(last);
  EXPECT_TRUE(parsed) << parsed.error;
  return parsed ? *parsed.value : engine::Json();
}

const engine::Json::Array& Items(const engine::Json& json, const char* key) {
  // Static, because the function returns a reference that must outlive the call. A missing key and
  // a member that is not an array both read as this empty array.
  static const engine::Json::Array none;
  const engine::Json* member = json.Find(key);
  return member && member->AsArray() ? *member->AsArray() : none;
}

const engine::Json& Member(const engine::Json& json, const char* key) {
  static const engine::Json null;
  const engine::Json* member = json.Find(key);
  return member ? *member : null;
}

TEST(BoardScripts, ASeededRunDealsWhatTheCommandLineDealsForThatSeed) {
  for (const char* seed : {"7", "123456789"}) {
    SCOPED_TRACE(seed);
    std::ostringstream dealOut, dealErr;
    ASSERT_EQ(automation::RunDealCli({"standard/001", "--seed", seed}, dealOut, dealErr), 0)
        << dealErr.str();
    const engine::Json deal = LastDump(dealOut.str());
    const ScriptRun run = RunText(std::string("seed ") + seed + "\nboard standard/001\ndump\n");
    ASSERT_EQ(run.code, 0) << run.err;
    const engine::Json dump = LastDump(run.out);
    const engine::Json::Array& dealt = Items(deal, "tiles");
    const engine::Json::Array& played = Items(dump, "tiles");
    ASSERT_EQ(dealt.size(), played.size());
    ASSERT_EQ(static_cast<int64_t>(dealt.size()), Member(dump, "NumTilesInBoard").AsInt());
    // Two missing `tiles` members would both read as empty arrays of equal size; this keeps the
    // loop below from passing without comparing a tile.
    ASSERT_FALSE(dealt.empty());
    for (size_t i = 0; i < dealt.size(); ++i) {
      const engine::Json& d = dealt[i];
      const engine::Json& p = played[i];
      EXPECT_EQ(Member(d, "layer"), Member(p, "L")) << i;
      EXPECT_EQ(Member(d, "row"), Member(p, "R")) << i;
      EXPECT_EQ(Member(d, "column"), Member(p, "C")) << i;
      EXPECT_EQ(Member(d, "type"), Member(p, "TileType")) << i;
    }
  }
}

TEST(BoardScripts, TapTileOnACellWithoutATileIsAScriptError) {
  // Layer 8 has to be a valid layer number: the message expected below comes from the tile lookup,
  // which runs only after all three numbers have passed their range checks.
  const ScriptRun run = RunText("board standard/001\ntap-tile 8 0 0\n");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("line 2: tap-tile: no tile"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace game
