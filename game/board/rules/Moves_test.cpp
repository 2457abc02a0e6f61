#include "game/board/rules/Moves.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/board/rules/TestShapes.h"
#include "game/board/rules/TileLocks.h"

namespace game::rules {
namespace {

struct Placed {
  Anchor at;
  int32_t face;
  bool matched = false;
};

// A board with the given faces, refreshed by a lock check over the whole board.
BoardModel Board(const std::vector<Placed>& tiles) {
  std::vector<Anchor> anchors;
  for (const Placed& p : tiles) anchors.push_back(p.at);
  BoardModel board = BuildBoardModel(shapes::FromAnchors(anchors));
  ResetTileStates(board, TILE_STATE::OPEN);
  for (const Placed& p : tiles) {
    TileData& t = board.tile(board.TileAt(p.at.layer, p.at.row, p.at.column));
    t.TileType = t.OriginalTileType = p.face;
    if (p.matched) t.State = TILE_STATE::MATCHED;
  }
  CheckTileLocks(board, board.BoardList);
  return board;
}

int32_t At(const BoardModel& board, Anchor a) {
  return board.TileAt(a.layer, a.row, a.column);
}

// The lock table of the board as it stands (a second check of a checked board changes nothing).
LockTable Locks(BoardModel& board) {
  return CheckTileLocks(board, board.BoardList);
}

TEST(Moves, CountsPairsOfFreeTilesPerFace) {
  // Five free tiles of face 4, two of face 9, and a face-9 tile held under another.
  BoardModel board = Board({{{0, 0, 0}, 4},
                            {{0, 0, 4}, 4},
                            {{0, 0, 8}, 4},
                            {{0, 0, 12}, 4},
                            {{0, 0, 16}, 4},
                            {{0, 4, 0}, 9},
                            {{0, 4, 4}, 9},
                            {{0, 8, 0}, 9},
                            {{1, 8, 0}, 5}});
  EXPECT_EQ(CountMatches(board), 3);
}

struct EndCase {
  const char* name;
  std::vector<Placed> tiles;
  MatchesLeft outcome;
  int32_t tilesLeft;
};

TEST(Moves, WhatHappensWithNoMoveLeft) {
  const EndCase cases[] = {
      {"a free pair", {{{0, 0, 0}, 1}, {{0, 0, 8}, 1}, {{1, 0, 20}, 2}}, MatchesLeft::HasMoves, 3},
      {"two tiles on top of each other",
       {{{0, 4, 4}, 1}, {{1, 4, 4}, 2}},
       MatchesLeft::Unsolvable,
       2},
      {"two stacks of two, tops differ",
       {{{0, 4, 4}, 1}, {{1, 4, 4}, 2}, {{0, 4, 12}, 2}, {{1, 4, 12}, 1}},
       MatchesLeft::ShuffleCanHelp,
       4},
      {"stacks of three and one",
       {{{0, 4, 4}, 1}, {{1, 4, 4}, 2}, {{2, 4, 4}, 3}, {{0, 4, 12}, 4}},
       MatchesLeft::Unsolvable,
       4},
      {"one stack of four",
       {{{0, 4, 4}, 1}, {{1, 4, 4}, 2}, {{2, 4, 4}, 3}, {{3, 4, 4}, 4}},
       MatchesLeft::Unsolvable,
       4},
      {"three stacks",
       {{{0, 4, 4}, 1}, {{1, 4, 4}, 2}, {{0, 4, 12}, 3}, {{0, 4, 20}, 4}},
       MatchesLeft::ShuffleCanHelp,
       4},
      {"everything matched",
       {{{0, 4, 4}, 1, true}, {{0, 4, 8}, 1, true}},
       MatchesLeft::Finished,
       0},
      {"matched tiles are not left",
       {{{0, 4, 4}, 1}, {{1, 4, 4}, 2}, {{0, 4, 12}, 3, true}, {{0, 4, 20}, 3, true}},
       MatchesLeft::Unsolvable,
       2},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    BoardModel board = Board(c.tiles);
    board.NumTilesLeft = -1;
    const MatchesLeftResult result = CheckMatchesLeft(board);
    EXPECT_EQ(result.outcome, c.outcome);
    if (c.outcome != MatchesLeft::HasMoves) {
      EXPECT_EQ(board.NumMatches, 0);
      EXPECT_EQ(board.NumTilesLeft, c.tilesLeft);
      EXPECT_EQ(static_cast<int32_t>(result.tilesLeft.size()), c.tilesLeft);
    } else {
      EXPECT_EQ(board.NumTilesLeft, -1);  // left alone while moves remain
    }
  }
}

TEST(Hint, PicksThePairThatFreesMost) {
  // Face 2 at both ends of row 0 frees nothing; the face-1 pair on layer 1 frees both face-9
  // tiles under it, though it comes later in the list.
  BoardModel board = Board({{{0, 0, 0}, 2},
                            {{0, 0, 30}, 2},
                            {{0, 4, 10}, 9},
                            {{0, 8, 10}, 9},
                            {{1, 4, 10}, 1},
                            {{1, 8, 10}, 1}});
  board.NumMatches = CountMatches(board);
  const Hint hint = FindHint(board, Locks(board));
  ASSERT_TRUE(hint.found);
  EXPECT_EQ(hint.pair, (TilePair{At(board, {1, 4, 10}), At(board, {1, 8, 10})}));
  EXPECT_EQ(hint.score, 2);
  EXPECT_EQ(board.tile(hint.pair.first).State, TILE_STATE::OPEN);  // states given back
  EXPECT_EQ(FindHint(board, Locks(board)).pair, hint.pair);        // and the same again
}

TEST(Hint, ScoresCountFirstFoundBlockersOnly) {
  // Under the face-3 pair: a tile held by both (one per column group, counted twice) and a
  // tile held by both from one group (only the first found is its blocker: counted once).
  BoardModel board = Board({{{0, 4, 20}, 7}, {{1, 4, 19}, 3}, {{1, 4, 21}, 3}});
  EXPECT_EQ(CalculateHowManyTilesWillBeUnlocked(board, Locks(board),
                                                {At(board, {1, 4, 19}), At(board, {1, 4, 21})}),
            2);
  board = Board({{{0, 4, 10}, 7}, {{1, 3, 10}, 3}, {{1, 5, 10}, 3}});
  EXPECT_EQ(CalculateHowManyTilesWillBeUnlocked(board, Locks(board),
                                                {At(board, {1, 3, 10}), At(board, {1, 5, 10})}),
            1);
  // A tile still held by a third tile does not count.
  board = Board({{{0, 4, 10}, 7}, {{1, 4, 9}, 3}, {{1, 4, 11}, 4}, {{0, 0, 0}, 3}});
  EXPECT_EQ(CalculateHowManyTilesWillBeUnlocked(board, Locks(board),
                                                {At(board, {0, 0, 0}), At(board, {1, 4, 9})}),
            0);
}

TEST(Hint, EqualScoresGoToTheFirstListedAndNoMoveGivesNothing) {
  BoardModel board = Board({{{0, 0, 0}, 2}, {{0, 14, 0}, 3}, {{0, 0, 30}, 2}, {{0, 14, 30}, 3}});
  board.NumMatches = CountMatches(board);
  EXPECT_EQ(FindHint(board, Locks(board)).pair,
            (TilePair{At(board, {0, 0, 0}), At(board, {0, 0, 30})}));
  board.NumMatches = 0;
  EXPECT_FALSE(FindHint(board, Locks(board)).found);
}

TEST(Hint, CandidatesMatchTheListBuiltWithHintCheck) {
  engine::Random random(3);
  for (int round = 0; round < 30; ++round) {
    BoardModel board = BuildBoardModel(shapes::RandomHeap(random, 60));
    ResetTileStates(board, TILE_STATE::OPEN);
    for (int32_t t : board.BoardList) board.tile(t).TileType = random.Range(1, 4);
    CheckTileLocks(board, board.BoardList);
    std::vector<TilePair> literal;
    for (int32_t a : board.MatchableList) {
      for (int32_t b : board.MatchableList) {
        if (a == b || board.tile(a).TileType != board.tile(b).TileType) continue;
        if (!HintCheck(literal, a, b)) literal.emplace_back(a, b);
      }
    }
    EXPECT_EQ(ListHintCandidates(board), literal);
  }
}

}  // namespace
}  // namespace game::rules
