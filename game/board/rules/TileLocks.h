#pragma once
// The free rule and the lock check. A tile is free when nothing of the layer above covers any
// part of it and at least one of its sides is open; a matched tile counts as absent. The cell
// groups are examined in a fixed order and each stops at its first hit, so the lock lists
// hold the first-found blocker of each group only: the hint score depends on exactly that.
#include <cstdint>
#include <vector>

#include "game/board/rules/BoardModel.h"

namespace game::rules {

// A tile is present and not MATCHED.
bool IsTileTypeSet(const BoardModel& board, int32_t tile);

// Whether the cell holds a present tile; with `doAdd`, records it as a blocker of
// `sourceTile`. Cells outside the grid hold nothing.
bool CanTileBeMovedCheck(BoardModel& board, bool doAdd, int32_t sourceTile, int32_t theLayer,
                         int32_t theRow, int32_t theColumn);

// The free rule. `customCheck` leaves the sides out (only cover from above counts).
bool CanTileBeMoved(BoardModel& board, int32_t tile, bool customCheck, bool addToLockedList);

// Empties both lock lists of every tile of `BoardList`.
void ResetListTilesLocked(BoardModel& board);

// Marks each tile of `checkList` LOCKED, or OPEN when it was LOCKED and is free now (NONE and
// SELECTED stay, and MATCHED tiles are never touched), rebuilds `MatchableList` and the lock lists,
// and writes the tiles of `checkList` that are not LOCKED into `result` (cleared first).
void CheckTileLocks(BoardModel& board, const std::vector<int32_t>& checkList,
                    std::vector<int32_t>& result);
std::vector<int32_t> CheckTileLocks(BoardModel& board, const std::vector<int32_t>& checkList);

}  // namespace game::rules
