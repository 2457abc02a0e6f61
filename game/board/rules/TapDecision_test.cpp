/*
 * Runs ResolveTap over a table of taps on one fixed board and compares each field of the decision
 * with the expected one. Table builds the board, and the small builders below each describe one
 * kind of outcome, leaving the other fields at NO_TILE. Nothing carries a decision out, so the
 * board stays constant and the cases don't depend on their order.
 */
#include "game/board/rules/TapDecision.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/board/rules/TestShapes.h"

namespace game::rules {
namespace {

// Six tiles side by side; their states and faces are set by hand.
enum Name : int32_t { A, B, C, L, N, M };  // free 1, free 1, free 2, locked 1, locked 2, matched

// States are written directly and no lock check runs afterwards. A check would lock B, which has
// present tiles on both sides, and spoil the free pair A and B.
BoardModel Table() {
  BoardModel board = BuildBoardModel(
      shapes::FromAnchors({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 8}, {0, 0, 10}}));
  const struct {
    TILE_STATE state;
    int32_t face;
  } tiles[] = {{TILE_STATE::OPEN, 1},   {TILE_STATE::OPEN, 1},   {TILE_STATE::OPEN, 2},
               {TILE_STATE::LOCKED, 1}, {TILE_STATE::LOCKED, 2}, {TILE_STATE::MATCHED, 3}};
  // The index doubles as the Name value, so the rows of `tiles` must keep the order of the enum.
  for (int32_t i = 0; i < 6; ++i) {
    board.tile(i).State = tiles[i].state;
    board.tile(i).TileType = tiles[i].face;
  }
  return board;
}

// With NO_TILE and `touched` left true this is a tap that met a tile but changes nothing, as when
// the selected tile is tapped again.
TapDecision Decision(int32_t select, bool touched = true) {
  TapDecision d;
  d.select = select;
  d.touchedTile = touched;
  return d;
}
// `select` stays NO_TILE even when the walk passed another free tile first: {C, B} with A selected
// yields only the pair.
TapDecision Match(int32_t a, int32_t b) {
  TapDecision d;
  d.matchA = a;
  d.matchB = b;
  d.touchedTile = true;
  return d;
}
TapDecision Shake(int32_t tile) {
  TapDecision d = Decision(NO_TILE);
  d.shake = tile;
  return d;
}
// An undo can come with a selection: for {C, M} with A selected and a menu open, C is remembered,
// M ends the walk, and C still takes the selection.
TapDecision Undo(int32_t tile, int32_t select = NO_TILE) {
  TapDecision d = Decision(select);
  d.undoTo = tile;
  return d;
}

struct TapCase {
  const char* name;
  std::vector<int32_t> under;  // walking order
  int32_t selected;
  bool menuOpen;
  TapDecision expected;
};

TEST(ResolveTap, DecidesEveryKindOfTap) {
  const BoardModel board = Table();
  const TapCase cases[] = {
      {"nothing under the point", {}, NO_TILE, false, Decision(NO_TILE, false)},
      {"a free tile, nothing selected: selected", {A}, NO_TILE, false, Decision(A)},
      {"the first free tile is selected and the walk stops", {A, B}, NO_TILE, false, Decision(A)},
      {"the selected tile again keeps the selection", {A}, A, false, Decision(NO_TILE)},
      {"a free tile of the same face makes the pair", {B}, A, false, Match(A, B)},
      {"a free tile of another face takes the selection", {C}, A, false, Decision(C)},
      {"the selected tile, then another face", {A, C}, A, false, Decision(C)},
      {"another face before the pair's tile: the pair wins", {C, B}, A, false, Match(A, B)},
      {"a locked tile over a free one: the free one counts", {L, C}, NO_TILE, false, Decision(C)},
      {"a locked tile of the selected face is no match", {L}, A, false, Shake(L)},
      {"only locked tiles: the first shakes", {N, L}, A, false, Shake(N)},
      {"a matched tile with a menu open undoes to its pair", {M}, NO_TILE, true, Undo(M)},
      {"a matched tile with no menu does nothing", {M}, NO_TILE, false, Decision(NO_TILE)},
      {"locked, then matched: no shake", {L, M}, NO_TILE, false, Decision(NO_TILE)},
      {"another face, then matched with a menu: undo, then select", {C, M}, A, true, Undo(M, C)},
      {"the pair before a matched tile", {B, M}, A, true, Match(A, B)},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TapDecision d = ResolveTap(board, c.under, c.selected, c.menuOpen);
    // Comparing field by field makes a failure show which part of the decision differs.
    EXPECT_EQ(d.undoTo, c.expected.undoTo);
    EXPECT_EQ(d.matchA, c.expected.matchA);
    EXPECT_EQ(d.matchB, c.expected.matchB);
    EXPECT_EQ(d.shake, c.expected.shake);
    EXPECT_EQ(d.select, c.expected.select);
    EXPECT_EQ(d.touchedTile, c.expected.touchedTile);
  }
}

}  // namespace
}  // namespace game::rules
