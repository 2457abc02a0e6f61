/*
 * Decides where keyboard focus may rest and where it moves, reading the board model without
 * changing it and keeping nothing between calls. Candidates come from BoardList and pass OnBoard,
 * then one of two filters: uncovered for arrow moves and recovery, matchable for Tab. Tab compares
 * grid places, while arrows and recovery compare the points that FocusPoint computes. The caller
 * has to remember the focused tile and its last point, and run the lock check before asking for
 * free tiles.
 */
#include "game/board/rules/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace game::rules {
namespace {

bool OnBoard(const BoardModel& board, int32_t tile) {
  // The range test comes first because the index is used for a lookup right after it.
  if (tile < 0 || tile >= static_cast<int32_t>(board.tiles.size())) return false;
  const TileData& t = board.tile(tile);
  return t.Layer >= 0 && t.State != TILE_STATE::MATCHED && t.State != TILE_STATE::NONE;
}

// Some present tile of `layer` covers the cell (its 2 x 2 block holds it).
bool CellCovered(const BoardModel& board, int32_t layer, int32_t row, int32_t column) {
  // A tile anchored at (r, c) fills rows r to r + 1 and columns c to c + 1, so cell (5, 8) can be
  // held from the anchors (4, 7), (4, 8), (5, 7) and (5, 8).
  for (int32_t r = row - 1; r <= row; ++r) {
    for (int32_t c = column - 1; c <= column; ++c) {
      if (OnBoard(board, board.TileAt(layer, r, c))) return true;
    }
  }
  return false;
}

// Reading order: row, then column, then the higher layer first.
auto ReadingKey(const TileData& t) {
  return std::make_tuple(t.Row, t.Column, -t.Layer);
}

bool ReadsBefore(const BoardModel& board, int32_t a, int32_t b) {
  return ReadingKey(board.tile(a)) < ReadingKey(board.tile(b));
}

}  // namespace

bool IsTileFocusable(const BoardModel& board, int32_t tile) {
  if (!OnBoard(board, tile)) return false;
  const TileData& t = board.tile(tile);
  if (t.Layer + 1 >= NUM_LAYERS) return true;
  for (int32_t r = t.Row; r <= t.Row + 1; ++r) {
    for (int32_t c = t.Column; c <= t.Column + 1; ++c) {
      // One open cell is enough. A tile at layer 1, row 1, column 1 hides only cell (1, 1) of the
      // tile at layer 0, row 0, column 0, which therefore stays focusable.
      if (!CellCovered(board, t.Layer + 1, r, c)) return true;
    }
  }
  return false;
}

bool IsTileFree(const BoardModel& board, int32_t tile) {
  return OnBoard(board, tile) && board.tile(tile).IsMatchable();
}

std::vector<int32_t> FreeTilesInReadingOrder(const BoardModel& board) {
  std::vector<int32_t> free;
  for (int32_t index : board.BoardList) {
    if (IsTileFree(board, index)) free.push_back(index);
  }
  std::sort(free.begin(), free.end(),
            [&](int32_t a, int32_t b) { return ReadsBefore(board, a, b); });
  return free;
}

int32_t NextFreeTile(const BoardModel& board, int32_t from, bool backwards) {
  const std::vector<int32_t> order = FreeTilesInReadingOrder(board);
  if (order.empty()) return NO_TILE;
  // The test looks at the layer and not at the state, so a matched tile that kept its place still
  // serves as the starting point.
  const bool placed =
      from >= 0 && from < static_cast<int32_t>(board.tiles.size()) && board.tile(from).Layer >= 0;
  if (!placed) return backwards ? order.back() : order.front();
  if (!backwards) {
    for (int32_t t : order) {
      // Searching by place instead of by index lets a blocked tile, which is not in the list, act
      // as the start.
      if (ReadsBefore(board, from, t)) return t;
    }
    return order.front();
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (ReadsBefore(board, *it, from)) return *it;
  }
  return order.back();
}

engine::Vec2 FocusPoint(const TileSpacing& spacing, const TileData& tile) {
  return CalculateOriginalPosition(spacing, tile.Layer, tile.Row, tile.Column).xy();
}

int32_t MoveFocus(const BoardModel& board, const TileSpacing& spacing, int32_t from,
                  FocusDirection direction) {
  // With no tile to start from, the direction is ignored and the first free tile in reading order
  // is taken.
  if (!OnBoard(board, from)) return NextFreeTile(board, NO_TILE, false);
  const engine::Vec2 p = FocusPoint(spacing, board.tile(from));
  engine::Vec2 axis{0, 0};
  float minimum = 0;  // nearer than this along the axis is the same place (a layer shift)
  switch (direction) {
    case FocusDirection::Left:
      axis = {-1, 0};
      minimum = spacing.TileWidth / 2;
      break;
    case FocusDirection::Right:
      axis = {1, 0};
      minimum = spacing.TileWidth / 2;
      break;
    case FocusDirection::Up:
      axis = {0, 1};
      minimum = spacing.TileHeight / 2;
      break;
    case FocusDirection::Down:
      axis = {0, -1};
      minimum = spacing.TileHeight / 2;
      break;
  }
  int32_t best = from;
  float bestScore = std::numeric_limits<float>::max();
  for (int32_t index : board.BoardList) {
    if (index == from || !IsTileFocusable(board, index)) continue;
    // The axis has length 1, so the dot product gives the distance along the key's direction and
    // the cross product the distance to the side.
    const engine::Vec2 d = FocusPoint(spacing, board.tile(index)) - p;
    const float forward = d.x * axis.x + d.y * axis.y;
    const float lateral = std::fabs(d.x * axis.y - d.y * axis.x);
    if (forward < minimum || lateral > 2 * forward) continue;
    // Sideways distance counts double. With steps of 18 x 27 and a layer shift of 4 right and 5
    // up, Down from (0, 0, 2) scores 22 + 2 * 14 = 50 for (1, 1, 1) and 54 for (0, 2, 2), so the
    // upper tile wins.
    const float score = forward + 2 * lateral;
    constexpr float kSame = 0.5f;
    const bool better =
        score < bestScore - kSame ||
        (score <= bestScore + kSame && best != from &&
         (board.tile(index).Layer > board.tile(best).Layer ||
          (board.tile(index).Layer == board.tile(best).Layer && ReadsBefore(board, index, best))));
    if (better) {
      best = index;
      // A tile that wins a tie may score slightly worse; keeping the lower score stops a chain of
      // ties from drifting away from the nearest distance.
      bestScore = std::min(bestScore, score);
    }
  }
  return best;
}

int32_t FocusAfterChange(const BoardModel& board, const TileSpacing& spacing, int32_t focus,
                         engine::Vec2 lastPoint) {
  if (IsTileFocusable(board, focus)) return focus;
  int32_t best = NO_TILE;
  // False sorts before true, so a free tile beats a blocked one at any distance. The starting key
  // is the worst possible, which lets a blocked tile win when none is free.
  std::tuple<bool, float> bestKey{true, std::numeric_limits<float>::max()};
  for (int32_t index : board.BoardList) {
    if (!IsTileFocusable(board, index)) continue;
    const engine::Vec2 d = FocusPoint(spacing, board.tile(index)) - lastPoint;
    const std::tuple<bool, float> key{!IsTileFree(board, index), d.x * d.x + d.y * d.y};
    if (key < bestKey) {
      best = index;
      bestKey = key;
    }
  }
  return best;
}

}  // namespace game::rules
