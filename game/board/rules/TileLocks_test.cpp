#include "game/board/rules/TileLocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/board/rules/TestShapes.h"

namespace game::rules {
namespace {

BoardModel Board(std::vector<Anchor> anchors, std::vector<Anchor> matched = {}) {
  anchors.insert(anchors.end(), matched.begin(), matched.end());
  BoardModel board = BuildBoardModel(shapes::FromAnchors(anchors));
  ResetTileStates(board, TILE_STATE::OPEN);
  for (const Anchor& m : matched)
    board.tile(board.TileAt(m.layer, m.row, m.column)).State = TILE_STATE::MATCHED;
  return board;
}

int32_t At(const BoardModel& board, Anchor a) {
  return board.TileAt(a.layer, a.row, a.column);
}

struct LockCase {
  const char* name;
  std::vector<Anchor> others;
  std::vector<Anchor> matched;
  Anchor target;
  TILE_STATE expected;
  std::vector<Anchor> blockers;  // ListBeingLockedBy of the target, in order
};

TEST(TileLocks, FreeRuleOnHandMadeBoards) {
  const LockCase cases[] = {
      {"lone tile", {}, {}, {0, 4, 10}, TILE_STATE::OPEN, {}},
      {"left neighbour only", {{0, 4, 8}}, {}, {0, 4, 10}, TILE_STATE::OPEN, {{0, 4, 8}}},
      {"right neighbour only: right side not even looked at",
       {{0, 4, 12}},
       {},
       {0, 4, 10},
       TILE_STATE::OPEN,
       {}},
      {"both sides",
       {{0, 4, 8}, {0, 4, 12}},
       {},
       {0, 4, 10},
       TILE_STATE::LOCKED,
       {{0, 4, 8}, {0, 4, 12}}},
      {"left one row up, right one row down",
       {{0, 3, 8}, {0, 5, 12}},
       {},
       {0, 4, 10},
       TILE_STATE::LOCKED,
       {{0, 3, 8}, {0, 5, 12}}},
      {"side tiles two rows off do not touch",
       {{0, 6, 8}, {0, 6, 12}},
       {},
       {0, 4, 10},
       TILE_STATE::OPEN,
       {}},
      {"half offset above, one column right",
       {{1, 4, 11}},
       {},
       {0, 4, 10},
       TILE_STATE::LOCKED,
       {{1, 4, 11}}},
      {"half offset above, one column left and one row down",
       {{1, 5, 9}},
       {},
       {0, 4, 10},
       TILE_STATE::LOCKED,
       {{1, 5, 9}}},
      {"above but two columns off", {{1, 4, 12}}, {}, {0, 4, 10}, TILE_STATE::OPEN, {}},
      {"first hit of a group only",
       {{1, 3, 10}, {1, 5, 10}},
       {},
       {0, 4, 10},
       TILE_STATE::LOCKED,
       {{1, 3, 10}}},
      {"one blocker per group, groups in order",
       {{0, 4, 8}, {0, 4, 12}, {1, 3, 11}, {1, 5, 9}},
       {},
       {0, 4, 10},
       TILE_STATE::LOCKED,
       {{0, 4, 8}, {0, 4, 12}, {1, 5, 9}, {1, 3, 11}}},
      {"column 34 with a left neighbour",
       {{0, 4, 32}},
       {},
       {0, 4, 34},
       TILE_STATE::OPEN,
       {{0, 4, 32}}},
      {"column 1 is never held sideways", {{0, 4, 3}}, {}, {0, 4, 1}, TILE_STATE::OPEN, {}},
      {"matched side tiles are absent",
       {{0, 4, 8}},
       {{0, 4, 12}},
       {0, 4, 10},
       TILE_STATE::OPEN,
       {{0, 4, 8}}},
      {"matched tile above is absent", {}, {{1, 4, 10}}, {0, 4, 10}, TILE_STATE::OPEN, {}},
      {"a matched first cell lets the group find the next",
       {{1, 5, 10}},
       {{1, 3, 10}},
       {0, 4, 10},
       TILE_STATE::LOCKED,
       {{1, 5, 10}}},
      {"top layer: nothing above, the sides still count",
       {{8, 4, 8}, {8, 4, 12}},
       {},
       {8, 4, 10},
       TILE_STATE::LOCKED,
       {{8, 4, 8}, {8, 4, 12}}},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Anchor> all = c.others;
    all.push_back(c.target);
    BoardModel board = Board(all, c.matched);
    const LockTable locks = CheckTileLocks(board, board.BoardList);
    const std::vector<int32_t>& free = locks.Free();
    const int32_t t = At(board, c.target);
    EXPECT_EQ(board.tile(t).State, c.expected);
    std::vector<int32_t> want;
    for (const Anchor& b : c.blockers) want.push_back(At(board, b));
    const auto got = locks.TilesLocking(t);
    EXPECT_EQ(std::vector<int32_t>(got.begin(), got.end()), want);
    for (int32_t b : want) {
      const auto locked = locks.TilesLockedBy(b);
      EXPECT_NE(std::find(locked.begin(), locked.end(), t), locked.end());
    }
    // The free rule alone says the same, and with the sides ignored only cover holds a tile.
    EXPECT_EQ(CanTileBeMoved(board, t), c.expected != TILE_STATE::LOCKED);
    EXPECT_EQ(std::find(free.begin(), free.end(), t) != free.end(),
              c.expected != TILE_STATE::LOCKED);
  }
}

TEST(TileLocks, StateChangesAndLists) {
  // Four tiles in a row: the middle two are held sideways.
  BoardModel board = Board({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}});
  board.tile(0).State = TILE_STATE::NONE;      // free NONE stays NONE
  board.tile(1).State = TILE_STATE::SELECTED;  // a held tile becomes LOCKED even if selected
  board.tile(3).State = TILE_STATE::LOCKED;    // free again: OPEN
  const LockTable locks = CheckTileLocks(board, {0, 1, 3});
  const std::vector<int32_t>& free = locks.Free();
  EXPECT_EQ(board.tile(0).State, TILE_STATE::NONE);
  EXPECT_EQ(board.tile(1).State, TILE_STATE::LOCKED);
  EXPECT_EQ(board.tile(2).State, TILE_STATE::OPEN);  // not in the check list: untouched
  EXPECT_EQ(board.tile(3).State, TILE_STATE::OPEN);
  EXPECT_EQ(free, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(board.MatchableList, (std::vector<int32_t>{3}));
  // Lock lists are rebuilt for the whole board: tile 2 is not checked itself, but it is the
  // right blocker of tile 1 and the left one of tile 3.
  EXPECT_TRUE(locks.TilesLocking(2).empty());
  const auto held = locks.TilesLockedBy(2);
  EXPECT_EQ(std::vector<int32_t>(held.begin(), held.end()), (std::vector<int32_t>{1, 3}));
  // Tiles off the table's range have no blockers.
  EXPECT_TRUE(locks.TilesLockedBy(NO_TILE).empty());
  EXPECT_TRUE(locks.TilesLocking(99).empty());
  // The sides ignored, the held middle tiles are free: nothing lies above them.
  EXPECT_TRUE(CanTileBeMoved(board, 1, {.ignoreSides = true}));
  EXPECT_FALSE(CanTileBeMoved(board, 1));
}

TEST(TileLocks, AReusedTableHoldsOnlyTheLatestCheck) {
  BoardModel board = Board({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}});
  LockTable locks;
  CheckTileLocks(board, board.BoardList, locks);
  EXPECT_EQ(locks.TilesLocking(1).size(), 2u);
  EXPECT_EQ(locks.TilesLockedBy(2).size(), 1u);
  // With its left neighbour gone the middle tile is free, and its right one is not looked at.
  board.tile(0).State = TILE_STATE::MATCHED;
  CheckTileLocks(board, board.BoardList, locks);
  EXPECT_TRUE(locks.TilesLocking(1).empty());
  EXPECT_TRUE(locks.TilesLockedBy(0).empty());
  EXPECT_TRUE(locks.TilesLockedBy(2).empty());
  EXPECT_EQ(locks.Free(), (std::vector<int32_t>{0, 1, 2}));
  // The dealing's check leaves the same states and matchable tiles, without a table.
  BoardModel copy = board;
  std::vector<int32_t> free;
  CheckTileStates(copy, copy.BoardList, free);
  EXPECT_EQ(free, locks.Free());
  EXPECT_EQ(copy.MatchableList, board.MatchableList);
}

TEST(TileLocks, MatchedTilesStayMatched) {
  BoardModel board = Board({{0, 0, 2}, {1, 0, 2}});
  board.tile(0).State = TILE_STATE::MATCHED;
  CheckTileLocks(board, board.BoardList);
  EXPECT_EQ(board.tile(0).State, TILE_STATE::MATCHED);
}

// The free rule written from the geometry: a present tile of the layer above overlaps the
// tile's 2 x 2 block, or present tiles of its layer touch both of its sides.
bool FreeByGeometry(const BoardModel& board, int32_t index) {
  const TileData& t = board.tile(index);
  bool left = false, right = false, covered = false;
  for (int32_t o : board.BoardList) {
    const TileData& u = board.tile(o);
    if (o == index || u.State == TILE_STATE::MATCHED || std::abs(u.Row - t.Row) > 1) continue;
    if (u.Layer == t.Layer + 1 && std::abs(u.Column - t.Column) <= 1) {
      covered |= !(u.Column == t.Column + 1 && t.Column > 33);
    }
    if (u.Layer == t.Layer && u.Column == t.Column - 2) left = true;
    if (u.Layer == t.Layer && u.Column == t.Column + 2) right = true;
  }
  const bool sideways = t.Column >= 2 && t.Column <= 32 && left && right;
  return !covered && !sideways;
}

TEST(TileLocks, AgreesWithTheGeometryOnRandomHeaps) {
  engine::Random random(11);
  for (int round = 0; round < 60; ++round) {
    BoardModel board = BuildBoardModel(shapes::RandomHeap(random, 40 + 2 * round));
    ResetTileStates(board, TILE_STATE::OPEN);
    for (int32_t t : board.BoardList) {
      if (random.Range(0, 3) == 0) board.tile(t).State = TILE_STATE::MATCHED;
    }
    CheckTileLocks(board, board.BoardList);
    for (int32_t t : board.BoardList) {
      if (board.tile(t).State == TILE_STATE::MATCHED) continue;
      EXPECT_EQ(board.tile(t).State == TILE_STATE::OPEN, FreeByGeometry(board, t))
          << "round " << round << " tile " << t;
    }
  }
}

}  // namespace
}  // namespace game::rules
