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

// The free rule of a tile on the grid. There every column and layer the rule looks at exists
// (it guards the edges), so only the rows need clipping and the cells are read straight from
// the grid. `present(t)` says whether the tile t (or NO_TILE) is present and not MATCHED.
template <typename Present>
bool OnGridRule(BoardModel& board, int32_t tile, bool customCheck, bool addToLockedList,
                Present&& present) {
  const TileData& t = board.tile(tile);
  const int32_t firstRow = std::max(t.Row - 1, 0);
  const int32_t rows = std::min(t.Row + 1, NUM_ROWS - 1) - firstRow + 1;
  const int32_t* grid = board.BoardTiles.data();
  return FreeRule(t.Layer, t.Column, customCheck, [&](int32_t layer, int32_t column) {
    const int32_t* cells = grid + CellIndex(layer, firstRow, column);
    for (int32_t k = 0; k < rows; ++k) {
      const int32_t blocker = cells[k * NUM_COLUMNS];
      if (!present(blocker)) continue;
      if (addToLockedList) {
        board.tile(blocker).ListTilesLocked.push_back(tile);
        board.tile(tile).ListBeingLockedBy.push_back(blocker);
      }
      return true;
    }
    return false;
  });
}

bool OnGrid(const TileData& t) {
  return IsInGrid(t.Layer, t.Row, t.Column);
}

// One byte per tile, `present[t + 1]` for tile t and 0 at `present[0]` for NO_TILE: the lock
// check reads presence from it rather than from each blocker's record.
void MarkPresent(const BoardModel& board, std::vector<uint8_t>& present) {
  static_assert(NO_TILE == -1, "present[] is indexed by tile + 1");
  present.resize(board.tiles.size() + 1);
  present[0] = 0;
  for (size_t i = 0; i < board.tiles.size(); ++i) {
    present[i + 1] = board.tiles[i].State != TILE_STATE::MATCHED;
  }
}

}  // namespace

bool CanTileBeMoved(BoardModel& board, int32_t tile, bool customCheck, bool addToLockedList) {
  const TileData& t = board.tile(tile);
  if (OnGrid(t)) {
    return OnGridRule(board, tile, customCheck, addToLockedList,
                      [&](int32_t blocker) { return IsTileTypeSet(board, blocker); });
  }
  // Off the grid (a tile taken off the board): every cell is checked against the grid.
  return FreeRule(t.Layer, t.Column, customCheck, [&](int32_t layer, int32_t column) {
    return CheckGroup(board, addToLockedList, tile, layer, t.Row, column);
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
  // No tile turns MATCHED or back during the check, so presence is read once for all.
  thread_local std::vector<uint8_t> present;
  MarkPresent(board, present);
  for (int32_t index : checkList) {
    const bool free = OnGrid(board.tile(index))
                          ? OnGridRule(board, index, false, true,
                                       [p = present.data()](int32_t b) { return p[b + 1] != 0; })
                          : CanTileBeMoved(board, index, false, true);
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
