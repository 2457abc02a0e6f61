#include "game/board/rules/TileLocks.h"

#include <algorithm>

namespace game::rules {
namespace {

// One group of three cells, rows r-1, r, r+1 of one column; stops at the first hit.
bool CheckGroup(BoardModel& board, bool doAdd, int32_t tile, int32_t layer, int32_t row,
                int32_t column) {
  for (int32_t r = row - 1; r <= row + 1; ++r) {
    if (CanTileBeMovedCheck(board, doAdd, tile, layer, r, column)) return true;
  }
  return false;
}

}  // namespace

bool IsTileTypeSet(const BoardModel& board, int32_t tile) {
  return tile != NO_TILE && board.tile(tile).State != TILE_STATE::MATCHED;
}

bool CanTileBeMovedCheck(BoardModel& board, bool doAdd, int32_t sourceTile, int32_t theLayer,
                         int32_t theRow, int32_t theColumn) {
  const int32_t blocker = board.TileAt(theLayer, theRow, theColumn);
  if (!IsTileTypeSet(board, blocker)) return false;
  if (doAdd) {
    board.tile(blocker).ListTilesLocked.push_back(sourceTile);
    board.tile(sourceTile).ListBeingLockedBy.push_back(blocker);
  }
  return true;
}

namespace {

// The free rule over a way of reading one cell group; `group(layer, column)` examines rows
// r-1..r+1 and says whether it hit.
template <typename Group>
bool FreeRule(int32_t L, int32_t c, bool customCheck, Group&& group) {
  bool free = true;
  // Sideways a tile is held only when both sides are covered; the right side is not even
  // looked at when the left one is open.
  if (c >= 2 && !customCheck) {
    const bool left = group(L, c - 2);
    if (left && c <= 32 && group(L, c + 2)) free = false;
  }
  if (L <= NUM_LAYERS - 2) {
    const int32_t above = L + 1;
    if (c >= 1 && group(above, c - 1)) free = false;
    if (c <= 33 && group(above, c + 1)) free = false;
    if (group(above, c)) free = false;
  }
  return free;
}

}  // namespace

bool CanTileBeMoved(BoardModel& board, int32_t tile, bool customCheck, bool addToLockedList) {
  const TileData& t = board.tile(tile);
  const int32_t L = t.Layer, r = t.Row, c = t.Column;
  if (!IsInGrid(L, r, c)) {
    // Off the grid (a tile taken off the board): every cell is checked against the grid.
    return FreeRule(L, c, customCheck, [&](int32_t layer, int32_t column) {
      return CheckGroup(board, addToLockedList, tile, layer, r, column);
    });
  }
  // On the grid every column and layer the rule looks at exists (it guards the edges), so
  // only the rows need clipping and the cells are read straight from the grid.
  const int32_t firstRow = std::max(r - 1, 0);
  const int32_t lastRow = std::min(r + 1, NUM_ROWS - 1);
  const int32_t* grid = board.BoardTiles.data();
  return FreeRule(L, c, customCheck, [&](int32_t layer, int32_t column) {
    for (int32_t row = firstRow; row <= lastRow; ++row) {
      const int32_t blocker = grid[CellIndex(layer, row, column)];
      if (blocker == NO_TILE || board.tile(blocker).State == TILE_STATE::MATCHED) continue;
      if (addToLockedList) {
        board.tile(blocker).ListTilesLocked.push_back(tile);
        board.tile(tile).ListBeingLockedBy.push_back(blocker);
      }
      return true;
    }
    return false;
  });
}

void ResetListTilesLocked(BoardModel& board) {
  for (int32_t t : board.BoardList) {
    board.tile(t).ListTilesLocked.clear();
    board.tile(t).ListBeingLockedBy.clear();
  }
}

void CheckTileLocks(BoardModel& board, const std::vector<int32_t>& checkList,
                    std::vector<int32_t>& result) {
  result.clear();
  board.MatchableList.clear();
  ResetListTilesLocked(board);
  for (int32_t index : checkList) {
    const bool free = CanTileBeMoved(board, index, false, true);
    TileData& t = board.tile(index);
    if (t.State == TILE_STATE::MATCHED) {
      // A removed tile stays removed: turning it LOCKED would put it back as a blocker.
    } else if (!free) {
      t.State = TILE_STATE::LOCKED;
    } else if (t.State == TILE_STATE::LOCKED) {
      t.State = TILE_STATE::OPEN;
    }
    if (t.State != TILE_STATE::LOCKED) result.push_back(index);
    if (t.IsMatchable()) board.MatchableList.push_back(index);
  }
}

std::vector<int32_t> CheckTileLocks(BoardModel& board, const std::vector<int32_t>& checkList) {
  std::vector<int32_t> result;
  CheckTileLocks(board, checkList, result);
  return result;
}

}  // namespace game::rules
