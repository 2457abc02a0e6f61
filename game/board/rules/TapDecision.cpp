/*
 * Walks the tiles under a tap in the order given and settles on a match, a selection, an undo
 * target or a shake. Locked tiles are passed over, while a matched one ends the walk.
 */
#include "game/board/rules/TapDecision.h"

namespace game::rules {

TapDecision ResolveTap(const BoardModel& model, std::span<const int32_t> candidates,
                       int32_t selected, bool menuOpen) {
  TapDecision d;
  int32_t firstLocked = NO_TILE, other = NO_TILE;
  bool metFree = false, metMatched = false;
  for (const int32_t tile : candidates) {
    d.touchedTile = true;
    const TileData& t = model.tile(tile);
    if (t.State == TILE_STATE::LOCKED) {
      if (firstLocked == NO_TILE) firstLocked = tile;
      continue;
    }
    if (t.State == TILE_STATE::MATCHED) {
      metMatched = true;
      if (menuOpen) d.undoTo = tile;
      break;
    }
    metFree = true;
    if (selected == NO_TILE) {
      other = tile;
      break;
    }
    if (tile != selected && t.TileType == model.tile(selected).TileType) {
      d.matchA = selected;
      d.matchB = tile;
      break;
    }
    // Remembered only as a fallback: the walk goes on, since a partner further down takes
    // precedence.
    if (tile != selected && other == NO_TILE) other = tile;
  }
  if (firstLocked != NO_TILE && !metFree && !metMatched) d.shake = firstLocked;
  // Stays `NO_TILE` when the selected tile was the only free one met.
  if (!d.matched()) d.select = other;
  return d;
}

}  // namespace game::rules
