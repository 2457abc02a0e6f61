#include "game/board/rules/Focus.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/board/rules/TestShapes.h"
#include "game/board/rules/TileLocks.h"

namespace game::rules {
namespace {

// The spacing of a classic set: half-tile steps of 18 x 27, layers shifted 4 right, 5 up.
constexpr TileSpacing kSpacing{18, 27, 4, 5};

BoardModel Board(std::vector<Anchor> anchors, std::vector<Anchor> matched = {}) {
  BoardModel board = BuildBoardModel(shapes::FromAnchors(anchors));
  ResetTileStates(board, TILE_STATE::OPEN);
  for (const Anchor& m : matched) {
    board.tile(board.TileAt(m.layer, m.row, m.column)).State = TILE_STATE::MATCHED;
  }
  CheckTileLocks(board, board.BoardList);
  return board;
}

int32_t At(const BoardModel& board, Anchor a) {
  return board.TileAt(a.layer, a.row, a.column);
}

// Two by two on the floor with one tile on top resting on all four (half a tile off).
const std::vector<Anchor> kHalfOffset = {{0, 0, 0}, {0, 0, 2}, {0, 2, 0}, {0, 2, 2}, {1, 1, 1}};
// A 3 x 3 floor with a tile straight on top of the middle one and a row-end tile half a row
// lower on the right.
const std::vector<Anchor> kStack = {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 2, 0},
                                    {0, 2, 2}, {0, 2, 4}, {0, 4, 0}, {0, 4, 2},
                                    {0, 4, 4}, {1, 2, 2}, {0, 1, 6}};

TEST(Focus, ArrowsMoveToTheNearestVisibleTileOnScreen) {
  struct Case {
    const char* name;
    const std::vector<Anchor>* layout;
    Anchor from;
    FocusDirection direction;
    Anchor expected;
  };
  using D = FocusDirection;
  const Case cases[] = {
      {"right along a row", &kStack, {0, 0, 0}, D::Right, {0, 0, 2}},
      {"down a column", &kStack, {0, 0, 0}, D::Down, {0, 2, 0}},
      {"nothing further left: stays", &kStack, {0, 2, 0}, D::Left, {0, 2, 0}},
      {"nothing further up: stays", &kStack, {0, 0, 2}, D::Up, {0, 0, 2}},
      {"onto a stack: its top, not the hidden tile under it",
       &kStack,
       {0, 2, 0},
       D::Right,
       {1, 2, 2}},
      {"off the top of a stack", &kStack, {1, 2, 2}, D::Right, {0, 2, 4}},
      {"down from a stack skips the hidden tile", &kStack, {0, 0, 2}, D::Down, {1, 2, 2}},
      {"a row end keeps to its row before the half-row tile",
       &kStack,
       {0, 0, 2},
       D::Right,
       {0, 0, 4}},
      {"the half-row tile from the row it leans into", &kStack, {0, 2, 4}, D::Right, {0, 1, 6}},
      {"half offset: the neighbour in the row before the tile on top",
       &kHalfOffset,
       {0, 0, 0},
       D::Right,
       {0, 0, 2}},
      {"half offset: down reaches the tile on top first",
       &kHalfOffset,
       {0, 0, 2},
       D::Down,
       {1, 1, 1}},
      {"half offset: down from the tile on top", &kHalfOffset, {1, 1, 1}, D::Down, {0, 2, 2}},
      {"half offset: from the top tile rightwards", &kHalfOffset, {1, 1, 1}, D::Right, {0, 0, 2}},
      {"half offset: leftwards from the top tile, which sits up and right by its layer",
       &kHalfOffset,
       {1, 1, 1},
       D::Left,
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoardModel board = Board(*c.layout);
    EXPECT_EQ(MoveFocus(board, kSpacing, At(board, c.from), c.direction), At(board, c.expected));
  }
}

TEST(Focus, OnlyVisibleTilesTakeTheFocus) {
  const BoardModel board = Board(kStack, {{0, 4, 0}});
  EXPECT_FALSE(IsTileFocusable(board, At(board, {0, 2, 2})));  // wholly under the top tile
  EXPECT_TRUE(IsTileFocusable(board, At(board, {0, 0, 0})));
  EXPECT_FALSE(IsTileFocusable(board, At(board, {0, 4, 0})));  // matched
  EXPECT_FALSE(IsTileFocusable(board, NO_TILE));
  const BoardModel offset = Board(kHalfOffset);
  for (const Anchor& a : kHalfOffset) EXPECT_TRUE(IsTileFocusable(offset, At(offset, a)));
}

TEST(Focus, TabVisitsTheFreeTilesInReadingOrderAndWraps) {
  const BoardModel board = Board(kStack);
  // Free: the row ends with nothing beside them (the half-row tile holds the right end of the
  // first two rows), the top of the stack and the half-row tile itself.
  std::vector<Anchor> expected = {{0, 0, 0}, {0, 1, 6}, {0, 2, 0}, {1, 2, 2}, {0, 4, 0}, {0, 4, 4}};
  std::vector<int32_t> order;
  for (const Anchor& a : expected) order.push_back(At(board, a));
  EXPECT_EQ(FreeTilesInReadingOrder(board), order);

  EXPECT_EQ(NextFreeTile(board, NO_TILE, false), order.front());
  EXPECT_EQ(NextFreeTile(board, NO_TILE, true), order.back());
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(NextFreeTile(board, order[i], false), order[(i + 1) % order.size()]);
    EXPECT_EQ(NextFreeTile(board, order[(i + 1) % order.size()], true), order[i]);
  }
  // From a blocked tile: the next free one after its place.
  EXPECT_EQ(NextFreeTile(board, At(board, {0, 0, 2}), false), At(board, {0, 1, 6}));
  EXPECT_EQ(NextFreeTile(board, At(board, {0, 0, 2}), true), At(board, {0, 0, 0}));
  EXPECT_EQ(NextFreeTile(Board({{0, 0, 0}}, {{0, 0, 0}}), NO_TILE, false), NO_TILE);
}

TEST(Focus, FollowsTheBoardThroughMatchUndoAndShuffle) {
  BoardModel board = Board(kStack);
  const int32_t top = At(board, {1, 2, 2});
  const engine::Vec2 topPoint = FocusPoint(kSpacing, board.tile(top));
  // Still there: the focus stays.
  EXPECT_EQ(FocusAfterChange(board, kSpacing, top, topPoint), top);
  // The top tile matched: the tile under it shows and is nearest, but it is held on both
  // sides; the nearest free tile takes the focus instead.
  board.tile(top).State = TILE_STATE::MATCHED;
  CheckTileLocks(board, board.BoardList);
  const int32_t after = FocusAfterChange(board, kSpacing, top, topPoint);
  EXPECT_TRUE(IsTileFree(board, after));
  EXPECT_EQ(after, At(board, {0, 2, 0}));
  // Undo: the tile is back, and the old focus is valid again.
  board.tile(top).State = TILE_STATE::OPEN;
  CheckTileLocks(board, board.BoardList);
  EXPECT_EQ(FocusAfterChange(board, kSpacing, top, topPoint), top);
  // A shuffle that took the tile off the board (its cell emptied, out of the list): the focus
  // goes by where it was.
  board.BoardTiles[static_cast<size_t>(CellIndex(1, 2, 2))] = NO_TILE;
  std::erase(board.BoardList, top);
  board.tile(top).Reset();
  CheckTileLocks(board, board.BoardList);
  EXPECT_EQ(FocusAfterChange(board, kSpacing, top, topPoint), At(board, {0, 2, 0}));
  // Nothing left.
  BoardModel empty = Board({{0, 0, 0}}, {{0, 0, 0}});
  EXPECT_EQ(FocusAfterChange(empty, kSpacing, 0, {0, 0}), NO_TILE);
}

}  // namespace
}  // namespace game::rules
