// Layouts that break the grid's limits, deals whose fall-backs all fail, and a forced
// re-deal that comes while a pair is still flying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Services.h"
#include "engine/scene/ObjectPool.h"
#include "game/board/Board.h"
#include "game/board/BoardTestSupport.h"
#include "game/board/rules/TestShapes.h"
#include "game/persistence/SaveTestSupport.h"

namespace game {
namespace {

using testing::BoardFixture;
using TILE_STATE = rules::TILE_STATE;

std::string Rows(int count, const std::string& row) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\r\n" + row;
  return text;
}

const std::string kEmptyRow(36, '0');
const std::string kTwoTiles = "1010" + std::string(32, '0');

// Two towers, of 9 and 7 tiles: only their tops are ever free, so no deal can clear them,
// and 16 tiles are too many for the row layout.
rules::Layout UnequalTowers() {
  std::vector<rules::Anchor> a;
  for (int32_t layer = 0; layer < 9; ++layer) a.push_back({layer, 0, 0});
  for (int32_t layer = 0; layer < 7; ++layer) a.push_back({layer, 0, 10});
  return rules::shapes::FromAnchors(a);
}

TEST(BoardFaults, BrokenLayoutLeavesTheTableAsItWas) {
  struct Case {
    const char* why;
    std::string text;
  };
  std::string tooMany = "header";
  for (int layer = 0; layer < 10; ++layer) tooMany += "\r\nLayer" + Rows(16, kTwoTiles);
  const Case cases[] = {
      {"missing", ""},
      {"odd tile count", "h\r\nLayer" + Rows(1, "1" + std::string(35, '0')) + Rows(15, kEmptyRow)},
      {"short row", "h\r\nLayer" + Rows(1, "1010") + Rows(15, kEmptyRow)},
      {"too few rows", "h\r\nLayer" + Rows(5, kTwoTiles) + "\r\n"},
      {"anchor in row 15", "h\r\nLayer" + Rows(15, kEmptyRow) + Rows(1, kTwoTiles) + "\r\n"},
      {"anchor in column 35",
       "h\r\nLayer" + Rows(1, std::string(33, '0') + "101") + Rows(15, kEmptyRow) + "\r\n"},
      {"more than nine layers", tooMany + "\r\n"},
      {"no tiles", "h\r\nLayer" + Rows(16, kEmptyRow) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    BoardFixture f;
    ASSERT_TRUE(f.board->CreateBoard(f.AddLayout("good", rules::shapes::Pyramid(4)), false));
    const std::vector<int32_t> list = f.board->model.BoardList;
    const size_t spawned = f.board->SpawnedList.size();
    testing::LogCollector log;
    const std::string file = c.text.empty() ? "test/absent" : f.AddLayout("bad", c.text);
    EXPECT_FALSE(f.board->CreateBoard(file, false));
    EXPECT_TRUE(log.Contains("Board layout rejected"));
    EXPECT_EQ(f.board->model.BoardList, list);
    EXPECT_EQ(f.board->SpawnedList.size(), spawned);
    EXPECT_EQ(f.board->BoardFile, "test/good");
    EXPECT_EQ(f.board->BoardState, Board::BOARD_STATE::PLAYING);
  }
}

TEST(BoardFaults, UndealableLayoutLeavesTheTableAndReportsTheError) {
  BoardFixture f;
  const std::string towers = f.AddLayout("towers", UnequalTowers());
  testing::LogCollector log;
  EXPECT_FALSE(f.board->CreateBoard(towers, false));
  EXPECT_EQ(f.board->BoardState, Board::BOARD_STATE::NONE);
  EXPECT_TRUE(f.board->model.BoardList.empty());
  EXPECT_TRUE(f.board->SpawnedList.empty());
  ASSERT_EQ(f.host.crashes.size(), 1u);
  EXPECT_EQ(f.host.crashes[0], "Error ResetUnsolvableTiles: 'test/towers', ");
  EXPECT_TRUE(log.Contains("ResetUnsolvableTiles failed."));
  EXPECT_FALSE(log.Contains("Finished Generation!"));
}

// The same towers restored from a save: stuck beyond repair, the row does not fit, the
// forced re-deal fails and so does the reload of the layout.
TEST(BoardFaults, StuckBoardThatCannotBeDealtAgainIsCleared) {
  // Loading order: layer by layer, so the first two tiles stand in different towers.
  std::string towerTiles;
  const int32_t facesA[] = {1, 1, 2, 2, 3, 3, 4, 4, 5}, facesB[] = {5, 6, 6, 7, 7, 8, 8};
  for (int32_t layer = 0; layer < 9; ++layer) {
    towerTiles += std::to_string(layer) + "-0-0-" + std::to_string(facesA[layer]) + "-2|";
    if (layer < 7)
      towerTiles += std::to_string(layer) + "-0-10-" + std::to_string(facesB[layer]) + "-2|";
  }
  for (bool goodReload : {false, true}) {
    SCOPED_TRACE(goodReload ? "the reload deals" : "the reload fails too");
    BoardFixture f;
    const std::string towers = f.AddLayout("towers", UnequalTowers());
    const std::string good = f.AddLayout("good", rules::shapes::Pyramid(4));
    f.host.record = BoardRecord{goodReload ? good : towers, 1};
    testing::SaveOf(f.app).SetBool("s.s.state", true);
    testing::SaveOf(f.app).SetString("s.s.board", towers);
    testing::SaveOf(f.app).SetString("s.s.tiles", towerTiles);
    testing::SaveOf(f.app).SetString("s.s.undos", "");
    f.board->Load(testing::SaveOf(f.app), QuorvinSave::SaveType::Local);
    Board& b = *f.board;
    for (int32_t i : b.model.BoardList) EXPECT_GE(b.model.tile(i).TileType, 1);
    if (goodReload) {
      EXPECT_EQ(b.BoardState, Board::BOARD_STATE::PLAYING);
      EXPECT_EQ(b.BoardFile, good);
      EXPECT_EQ(b.NumTilesInBoard(), 20);
      EXPECT_TRUE(f.host.crashes.empty());
    } else {
      EXPECT_EQ(b.BoardState, Board::BOARD_STATE::NONE);
      EXPECT_TRUE(b.model.BoardList.empty());
      EXPECT_TRUE(b.SpawnedList.empty());
      ASSERT_EQ(f.host.crashes.size(), 1u);
      EXPECT_EQ(f.host.crashes[0], "Error ResetUnsolvableTiles: 'test/towers', ");
    }
    f.Settle();
  }
}

TEST(BoardFaults, ForcedShuffleLandsFlyingPairsBeforeDroppingThem) {
  BoardFixture f;
  // A free pair beside two stacked tiles of one face: once the pair is gone only the stack is
  // left, which no deal can clear, so the forced re-deal runs while the pair still flies.
  testing::SaveOf(f.app).SetBool("s.s.state", true);
  f.host.catalogue.insert("test/stack");
  testing::SaveOf(f.app).SetString("s.s.board", "test/stack");
  testing::SaveOf(f.app).SetString("s.s.tiles", "0-4-0-1-2|0-4-20-1-2|0-4-10-2-2|1-4-10-2-2");
  testing::SaveOf(f.app).SetString("s.s.undos", "");
  f.board->Load(testing::SaveOf(f.app), QuorvinSave::SaveType::Local);
  Board& b = *f.board;
  ASSERT_EQ(b.BoardState, Board::BOARD_STATE::PLAYING);
  f.Settle();
  Tile* a = b.TileAt(0, 4, 0);
  Tile* c = b.TileAt(0, 4, 20);
  engine::Node* nodeA = &a->node();
  engine::Node* nodeC = &c->node();
  f.Tap(a);
  f.Tap(c);
  EXPECT_TRUE(b.ListAnimationTileMatch.empty());
  EXPECT_FALSE(f.app.pool().IsSpawned(nodeA));
  EXPECT_FALSE(f.app.pool().IsSpawned(nodeC));
  EXPECT_EQ(f.app.services().tweens->Count(nodeA), 0u);
  EXPECT_EQ(f.app.services().tweens->Count(nodeC), 0u);
  EXPECT_EQ(b.NumTilesInBoard(), 2);
  Tile* left = b.TileAt(0, 7, 16);
  Tile* right = b.TileAt(0, 7, 18);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->TileType(), right->TileType());
  EXPECT_EQ(b.NumShufflesUsed, 1);
  EXPECT_FALSE(b.HasUsedShuffle);
  ASSERT_FALSE(f.host.popups.empty());
  EXPECT_EQ(f.host.popups.back(), "message unsolvable/slider-thumb");
  f.Settle();
  f.Tap(left);
  f.Tap(right);
  EXPECT_EQ(b.BoardState, Board::BOARD_STATE::COMPLETED);
  f.Settle();
}

}  // namespace
}  // namespace game
