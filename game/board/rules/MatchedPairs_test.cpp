#include "game/board/rules/MatchedPairs.h"

#include <gtest/gtest.h>

#include "game/board/rules/TestShapes.h"

namespace game::rules {
namespace {

TEST(MatchedPairs, MatchAndUnmatchKeepTheHistoryAndTheTilesLeft) {
  BoardModel board = BuildBoardModel(
      shapes::FromAnchors({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 8}, {0, 0, 10}}));
  ASSERT_EQ(board.NumTilesLeft, 6);
  EXPECT_FALSE(UnmatchPair(board));
  EXPECT_EQ(board.NumTilesLeft, 6);

  MatchPair(board, 4, 1);
  MatchPair(board, 0, 5);
  EXPECT_EQ(board.NumTilesLeft, 2);
  EXPECT_EQ(board.MatchedPairs, (std::vector<MatchedPair>{{4, 1}, {0, 5}}));

  EXPECT_EQ(UnmatchPair(board), (MatchedPair{0, 5}));  // newest first, in the order matched
  EXPECT_EQ(board.NumTilesLeft, 4);
  EXPECT_EQ(UnmatchPair(board), (MatchedPair{4, 1}));
  EXPECT_EQ(board.NumTilesLeft, 6);
  EXPECT_TRUE(board.MatchedPairs.empty());
  // The states are the caller's to set.
  EXPECT_EQ(board.tile(4).State, TILE_STATE::NONE);
}

TEST(MatchedPairs, AnUndoReachesBackToThePairHoldingTheTile) {
  BoardModel board = BuildBoardModel(
      shapes::FromAnchors({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 8}, {0, 0, 10}}));
  MatchPair(board, 4, 1, 2.5f);
  MatchPair(board, 0, 5, 3.0f);
  EXPECT_EQ(board.MatchedPairs.front().TimeMatched, 2.5f);
  const struct {
    int32_t tile;
    size_t pairs;
  } cases[] = {
      {5, 1},       {0, 1},  // either tile of the newest pair
      {1, 2},       {4, 2},  // the older pair comes back with every pair after it
      {2, 0},                // a tile in play is in no pair
      {NO_TILE, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PairsToUndo(board, c.tile), c.pairs) << c.tile;
}

}  // namespace
}  // namespace game::rules
