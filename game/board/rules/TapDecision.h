#pragma once
// What a tap on the board does, decided over plain data. The board component collects the
// tiles under the point (highest tap key first, pairs in flight left out), asks ResolveTap,
// and carries the decision out in this order: the undo, the match, the shake, the strip's
// spring back, the new selection.
//
// The walk goes down the tiles under the point. Locked tiles are passed over (the first one
// is remembered); a matched tile ends the walk, and with a menu open the game undoes back to
// its pair; with nothing selected, the first free tile is selected; a free tile of the
// selected tile's face makes the pair; any other free tile is the one that takes the
// selection once the walk is over. Only locked tiles under the point shake the first of them
// together with what holds it.
#include <cstdint>
#include <span>

#include "game/board/rules/BoardModel.h"

namespace game::rules {

struct TapDecision {
  int32_t undoTo = NO_TILE;  // a matched tile: undo the pairs back to (and with) its own
  int32_t matchA = NO_TILE;  // the selected tile and the tile that completes its pair
  int32_t matchB = NO_TILE;
  int32_t shake = NO_TILE;   // the locked tile that shakes, with the tiles holding it
  int32_t select = NO_TILE;  // takes the selection (the old selection goes back to open)
  bool touchedTile = false;  // the walk met a tile: the undo strip springs back to its start
  bool matched() const { return matchA != NO_TILE; }
  friend bool operator==(const TapDecision&, const TapDecision&) = default;
};

// `candidates`: tile indices under the point in walking order; `selected`: the selected tile
// or NO_TILE; `menuOpen`: the puzzle menu or the game menu is showing.
TapDecision ResolveTap(const BoardModel& model, std::span<const int32_t> candidates,
                       int32_t selected, bool menuOpen);

}  // namespace game::rules
