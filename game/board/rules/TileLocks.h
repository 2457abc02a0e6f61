#pragma once
// The free rule and the lock check. A tile is free when nothing of the layer above covers any
// part of it and at least one of its sides is open; a matched tile counts as absent. The cell
// groups are examined in a fixed order and each stops at its first hit, so the lock table
// holds the first-found blocker of each group only: the hint score depends on exactly that.
#include <cstdint>
#include <span>
#include <vector>

#include "game/board/rules/BoardModel.h"

namespace game::rules {

// A tile is present and not MATCHED.
bool IsTileTypeSet(const BoardModel& board, int32_t tile);

// How the free rule looks at a tile.
struct FreeRuleOptions {
  // Only cover from above holds the tile; its sides are not looked at.
  bool ignoreSides = false;
};

// The free rule, as the board stands now.
bool CanTileBeMoved(const BoardModel& board, int32_t tile, FreeRuleOptions options = {});

// What one lock check found, by tile index: the tiles each tile holds LOCKED and the tiles
// holding it, first-found blocker per cell group, in the order the rule met them. Only
// `CheckTileLocks` fills one, so whatever reads blockers (the hint, a refused tap's shake, the
// spoken refusal) reads those of a check, and the type says which check: a caller that changes
// the board runs the check again before it asks. Sized for the board's tiles; a tile the check
// did not reach (or one past the board) has empty lists.
class LockTable {
 public:
  // Tiles of the checked list that are not LOCKED, in list order.
  const std::vector<int32_t>& Free() const { return free_; }
  // The tiles that `tile` holds LOCKED (`ListTilesLocked`).
  std::span<const int32_t> TilesLockedBy(int32_t tile) const;
  // The tiles that hold `tile` (`ListBeingLockedBy`).
  std::span<const int32_t> TilesLocking(int32_t tile) const;

 private:
  friend void CheckTileLocks(BoardModel&, const std::vector<int32_t>&, LockTable&);
  void Reset(size_t tiles);
  void Add(int32_t blocker, int32_t held);

  std::vector<int32_t> locked_;    // MAX_TILES_LOCKED slots per tile
  std::vector<int32_t> lockedBy_;  // MAX_BEING_LOCKED_BY slots per tile
  std::vector<uint8_t> lockedCount_, lockedByCount_;
  std::vector<int32_t> free_;
};

// Marks each tile of `checkList` LOCKED, or OPEN when it was LOCKED and is free now (NONE and
// SELECTED stay, and MATCHED tiles are never touched), rebuilds `MatchableList`, and fills
// `table` with the free tiles of `checkList` and the blockers of the whole board's check.
// `table` may be one of an earlier check: its memory is reused.
void CheckTileLocks(BoardModel& board, const std::vector<int32_t>& checkList, LockTable& table);
LockTable CheckTileLocks(BoardModel& board, const std::vector<int32_t>& checkList);

// The states and `MatchableList` as `CheckTileLocks` leaves them, and the free tiles of
// `checkList` in `free`, without a table: for the dealing, which checks hundreds of times and
// never asks who holds whom.
void CheckTileStates(BoardModel& board, const std::vector<int32_t>& checkList,
                     std::vector<int32_t>& free);

}  // namespace game::rules
