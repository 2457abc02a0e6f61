// Any bytes as the two lists of a saved board in progress ("s.s.tiles", then after the first
// newline "s.s.undos"): the check must never crash, and a save it accepts must describe a
// board that can be played and must read back the same after being written again.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "game/board/BoardSaveFormat.h"

namespace {

using game::boardsave::PlanRestore;
using game::boardsave::RestorePlan;
using game::rules::TILE_STATE;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckPlan(const RestorePlan& plan, int32_t numTiles) {
  if (!plan.ok) return;
  Check(!plan.tiles.empty());
  std::set<game::rules::Anchor> cells;
  std::map<int32_t, int32_t> left;
  std::set<size_t> named;
  for (const auto& [a, b] : plan.undos) {
    Check(a < plan.tiles.size() && b < plan.tiles.size() && a != b);
    Check(named.insert(a).second && named.insert(b).second);
    Check(plan.tiles[a].State == TILE_STATE::MATCHED && plan.tiles[b].State == TILE_STATE::MATCHED);
  }
  for (size_t i = 0; i < plan.tiles.size(); ++i) {
    const auto& t = plan.tiles[i];
    Check(game::rules::IsInGrid(t.Layer, t.Row, t.Column));
    Check(cells.insert({t.Layer, t.Row, t.Column}).second);
    Check(t.TileType >= 1 && t.TileType <= numTiles);
    if (!named.count(i)) {
      Check(t.State == TILE_STATE::OPEN || t.State == TILE_STATE::LOCKED);
      ++left[t.TileType];
    }
  }
  for (const auto& [face, count] : left) Check(count % 2 == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view tiles = input.substr(0, newline);
  const std::string_view undos =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  for (int32_t numTiles : {42, 35}) {
    const RestorePlan plan = PlanRestore(tiles, undos, numTiles);
    CheckPlan(plan, numTiles);
    if (!plan.ok) continue;
    // Written again as the board would write it, the plan reads back the same.
    std::vector<game::boardsave::SavedTile> saved = plan.tiles;
    for (auto& t : saved) t.OriginalTileType = t.TileType;
    std::vector<game::boardsave::SavedUndo> savedUndos;
    for (const auto& [a, b] : plan.undos) {
      savedUndos.push_back({{saved[a].Layer, saved[a].Row, saved[a].Column},
                            {saved[b].Layer, saved[b].Row, saved[b].Column}});
    }
    const RestorePlan again = PlanRestore(game::boardsave::FormatTiles(saved),
                                          game::boardsave::FormatUndos(savedUndos), numTiles);
    Check(again.ok && again.tiles.size() == plan.tiles.size() && again.undos == plan.undos);
    for (size_t i = 0; i < saved.size(); ++i) {
      Check(again.tiles[i].TileType == saved[i].TileType && again.tiles[i].State == saved[i].State);
    }
  }
  return 0;
}
