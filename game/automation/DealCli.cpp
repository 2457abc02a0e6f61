/*
 * Deals one packaged layout and prints the deal as a JSON object, or explains on `err` why it
 * can't and returns 2. The arguments, the tile set, the layout's name and its contents are checked
 * in that order, and nothing goes to `out` before all have passed. The seed used is part of the
 * output, so a deal seeded from the clock can be repeated.
 */
#include <ostream>

#include "engine/core/ClockSeed.h"
#include "engine/res/Resources.h"
#include "game/app/Globals.h"
#include "game/automation/CliArgs.h"
#include "game/automation/CliCommands.h"
#include "game/automation/LayoutDeal.h"
#include "game/automation/Script.h"
#include "game/automation/ScriptArgs.h"
#include "game/automation/TilesetFaces.h"

namespace game::automation {

int RunDealCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  std::string file, tileset(Globals::OPTION_DEFAULT_TILESET);
  uint64_t seed = 0;
  try {
    CliArgs args = ParseCliArgs(words, {"--tileset", "--seed"});
    if (args.positional.size() != 1)
      throw ScriptError("usage: deal FILE [--tileset NAME] [--seed N]");
    file = args.positional[0];
    if (auto t = args.Flag("--tileset")) tileset = *t;
    // Inside the try block because ParseSeed reports a bad number as a ScriptError.
    seed = args.Flag("--seed") ? ParseSeed(*args.Flag("--seed")) : engine::SeedFromClock();
  } catch (const ScriptError& e) {
    err << "deal: " << e.what() << '\n';
    return 2;
  }
  const std::optional<int32_t> faces = TilesetFaceCount(tileset);
  if (!faces) {
    err << "deal: no tile set named '" << tileset << "'\n";
    return 2;
  }
  const std::optional<std::string> text = engine::Resources().ReadText("boards/" + file);
  if (!text) {
    err << "deal: no layout named '" << file << "'\n";
    return 2;
  }
  const rules::LayoutRead read = rules::ReadLayout(*text);
  if (!read.ok()) {
    err << "deal: layout '" << file << "' is malformed:\n";
    for (const rules::LayoutIssue& issue : read.issues) {
      err << "  " << rules::DescribeLayoutIssue(issue) << '\n';
    }
    return 2;
  }
  const LayoutDeal deal = DealLayout(read.layout, file, tileset, *faces, seed);
  engine::Json json = DealJson(file, deal);
  json.Set("tileset", tileset);
  // Written as a string: a 64-bit unsigned seed such as 18446744073709551615 exceeds a signed
  // integer and would lose digits as a double.
  json.Set("seed", std::to_string(seed));
  out << json.Dump() << '\n';
  return 0;
}

}  // namespace game::automation
