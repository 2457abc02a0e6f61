#pragma once
// One deal of a layout outside a running game, as the board would deal it: a fresh board of
// the layout, the fall-back chain of the rules, and the dealing stream of the given seed.
// Shared by `deal` (which prints it) and `verify-layouts` (which replays it).
#include <cstdint>
#include <string>

#include "engine/json/Json.h"
#include "game/board/rules/Dealer.h"

namespace game::automation {

struct LayoutDeal {
  rules::BoardModel board;
  rules::DealResult result;
};

LayoutDeal DealLayout(const rules::Layout& layout, const std::string& file,
                      const std::string& tileset, int32_t numTiles, uint64_t seed);

// Empty when removing the dealt pairs in dealing order clears the board under the free rule,
// each pair of one face in 1..numTiles and no face dealt more often than the face slots
// allow; otherwise why not.
std::string CheckDealClears(const LayoutDeal& deal, int32_t numTiles);

// "none", "row", "reload" or "failed".
const char* FallbackName(rules::DealFallback fallback);

// The object `deal` prints: file, ok, fallback, restarts, tiles (layer, row, column, type in
// `BoardList` order) and pairs (indices into tiles, in dealing order).
engine::Json DealJson(const std::string& file, const LayoutDeal& deal);

}  // namespace game::automation
