#include "game/board/rules/TileLocks.h"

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

bool CanTileBeMoved(BoardModel& board, int32_t tile, bool customCheck, bool addToLockedList) {
  const TileData& t = board.tile(tile);
  const int32_t L = t.Layer, r = t.Row, c = t.Column;
  bool free = true;
  // Sideways a tile is held only when both sides are covered; the right side is not even
  // looked at when the left one is open.
  if (c >= 2 && !customCheck) {
    const bool left = CheckGroup(board, addToLockedList, tile, L, r, c - 2);
    if (left && c <= 32 && CheckGroup(board, addToLockedList, tile, L, r, c + 2)) free = false;
  }
  if (L <= NUM_LAYERS - 2) {
    const int32_t above = L + 1;
    if (c >= 1 && CheckGroup(board, addToLockedList, tile, above, r, c - 1)) free = false;
    if (c <= 33 && CheckGroup(board, addToLockedList, tile, above, r, c + 1)) free = false;
    if (CheckGroup(board, addToLockedList, tile, above, r, c)) free = false;
  }
  return free;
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
