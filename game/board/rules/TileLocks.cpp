#include "game/board/rules/TileLocks.h"

#include <algorithm>
#include <cassert>

namespace game::rules {
namespace {
constexpr auto kLocked = static_cast<size_t>(MAX_TILES_LOCKED);
constexpr auto kLockedBy = static_cast<size_t>(MAX_BEING_LOCKED_BY);
}  // namespace

bool IsTileTypeSet(const BoardModel& board, int32_t tile) {
  return tile != NO_TILE && board.tile(tile).State != TILE_STATE::MATCHED;
}

void LockTable::Reset(size_t tiles) {
  locked_.resize(tiles * kLocked);
  lockedBy_.resize(tiles * kLockedBy);
  lockedCount_.assign(tiles, 0);
  lockedByCount_.assign(tiles, 0);
  free_.clear();
}

void LockTable::Add(int32_t blocker, int32_t held) {
  const auto b = static_cast<size_t>(blocker), h = static_cast<size_t>(held);
  // The free rule records at most one blocker per cell group, which bounds both lists.
  assert(lockedCount_[b] < kLocked && lockedByCount_[h] < kLockedBy);
  if (lockedCount_[b] < kLocked) locked_[b * kLocked + lockedCount_[b]++] = held;
  if (lockedByCount_[h] < kLockedBy) lockedBy_[h * kLockedBy + lockedByCount_[h]++] = blocker;
}

std::span<const int32_t> LockTable::TilesLockedBy(int32_t tile) const {
  const auto t = static_cast<size_t>(tile);
  if (tile < 0 || t >= lockedCount_.size()) return {};
  return {locked_.data() + t * kLocked, lockedCount_[t]};
}

std::span<const int32_t> LockTable::TilesLocking(int32_t tile) const {
  const auto t = static_cast<size_t>(tile);
  if (tile < 0 || t >= lockedByCount_.size()) return {};
  return {lockedBy_.data() + t * kLockedBy, lockedByCount_[t]};
}

namespace {

// The free rule over a way of reading one cell group; `group(layer, column)` examines rows
// r-1..r+1 and says whether it hit.
template <typename Group>
bool FreeRule(int32_t L, int32_t c, FreeRuleOptions options, Group&& group) {
  bool free = true;
  // Sideways a tile is held only when both sides are covered; the right side is not even
  // looked at when the left one is open.
  if (c >= 2 && !options.ignoreSides) {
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
// the grid. `present(t)` says whether the tile t (or NO_TILE) is present and not MATCHED;
// `blocked(blocker)` hears of each first hit of a group.
template <typename Present, typename Blocked>
bool OnGridRule(const BoardModel& board, int32_t tile, FreeRuleOptions options, Present&& present,
                Blocked&& blocked) {
  const TileData& t = board.tile(tile);
  const int32_t firstRow = std::max(t.Row - 1, 0);
  const int32_t rows = std::min(t.Row + 1, NUM_ROWS - 1) - firstRow + 1;
  const int32_t* grid = board.BoardTiles.data();
  return FreeRule(t.Layer, t.Column, options, [&](int32_t layer, int32_t column) {
    const int32_t* cells = grid + CellIndex(layer, firstRow, column);
    for (int32_t k = 0; k < rows; ++k) {
      const int32_t blocker = cells[k * NUM_COLUMNS];
      if (!present(blocker)) continue;
      blocked(blocker);
      return true;
    }
    return false;
  });
}

// The free rule of a tile off the grid (one taken off the board): each cell of a group is
// looked up on the grid, outside cells hold nothing.
template <typename Blocked>
bool OffGridRule(const BoardModel& board, int32_t tile, FreeRuleOptions options,
                 Blocked&& blocked) {
  const TileData& t = board.tile(tile);
  return FreeRule(t.Layer, t.Column, options, [&](int32_t layer, int32_t column) {
    for (int32_t r = t.Row - 1; r <= t.Row + 1; ++r) {
      const int32_t blocker = board.TileAt(layer, r, column);
      if (!IsTileTypeSet(board, blocker)) continue;
      blocked(blocker);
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

// The check itself; `blocked(blocker, held)` hears of every first-found blocker.
template <typename Blocked>
void CheckStates(BoardModel& board, const std::vector<int32_t>& checkList,
                 std::vector<int32_t>& free, Blocked&& blocked) {
  free.clear();
  board.MatchableList.clear();
  // No tile turns MATCHED or back during the check, so presence is read once for all.
  thread_local std::vector<uint8_t> present;
  MarkPresent(board, present);
  for (int32_t index : checkList) {
    auto heard = [&](int32_t blocker) { blocked(blocker, index); };
    const bool isFree = OnGrid(board.tile(index))
                            ? OnGridRule(
                                  board, index, {},
                                  [p = present.data()](int32_t b) { return p[b + 1] != 0; }, heard)
                            : OffGridRule(board, index, {}, heard);
    TileData& t = board.tile(index);
    if (t.State == TILE_STATE::MATCHED) {
      // A removed tile stays removed: turning it LOCKED would put it back as a blocker.
    } else if (!isFree) {
      t.State = TILE_STATE::LOCKED;
    } else if (t.State == TILE_STATE::LOCKED) {
      t.State = TILE_STATE::OPEN;
    }
    if (t.State != TILE_STATE::LOCKED) free.push_back(index);
    if (t.IsMatchable()) board.MatchableList.push_back(index);
  }
}

}  // namespace

bool CanTileBeMoved(const BoardModel& board, int32_t tile, FreeRuleOptions options) {
  auto ignore = [](int32_t) {};
  if (OnGrid(board.tile(tile))) {
    return OnGridRule(
        board, tile, options, [&](int32_t blocker) { return IsTileTypeSet(board, blocker); },
        ignore);
  }
  return OffGridRule(board, tile, options, ignore);
}

void CheckTileLocks(BoardModel& board, const std::vector<int32_t>& checkList, LockTable& table) {
  table.Reset(board.tiles.size());
  CheckStates(board, checkList, table.free_,
              [&table](int32_t blocker, int32_t held) { table.Add(blocker, held); });
}

LockTable CheckTileLocks(BoardModel& board, const std::vector<int32_t>& checkList) {
  LockTable table;
  CheckTileLocks(board, checkList, table);
  return table;
}

void CheckTileStates(BoardModel& board, const std::vector<int32_t>& checkList,
                     std::vector<int32_t>& free) {
  CheckStates(board, checkList, free, [](int32_t, int32_t) {});
}

}  // namespace game::rules
