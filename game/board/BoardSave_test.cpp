/*
 * Checks that a board in progress survives being saved and rebuilt, and that text which cannot be
 * played leaves the table empty. The round-trip tests play on a fixture board, save it and load
 * the same store into a second board. The others put hand-written records into the store with
 * WriteSave and call Load directly. Boards are compared by creation cell, face and state, read
 * through Tiles and UndoCells.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardSaveFormat.h"
#include "game/board/BoardTestSupport.h"
#include "game/board/rules/TestShapes.h"
#include "game/persistence/SaveTestSupport.h"

namespace game {
namespace {

using testing::BoardFixture;
using TILE_STATE = rules::TILE_STATE;

// Leaves out index and position on the table, which are not part of the saved records.
struct TileView {
  rules::Anchor cell;
  int32_t face;
  TILE_STATE state;
  friend bool operator==(const TileView&, const TileView&) = default;
};

// Follows BoardList, so comparing two results also checks that the order of the tiles was kept.
std::vector<TileView> Tiles(const Board& b) {
  std::vector<TileView> out;
  for (int32_t i : b.model.BoardList) {
    const rules::TileData& d = b.model.tile(i);
    out.push_back({{d.OriginalLayer, d.OriginalRow, d.OriginalColumn}, d.TileType, d.State});
  }
  return out;
}

// Gives two cells per pair, oldest pair first, so a swap inside a pair shows up as well as a
// change in the order of pairs.
std::vector<rules::Anchor> UndoCells(const Board& b) {
  std::vector<rules::Anchor> out;
  for (const rules::MatchedPair& r : b.UndoList()) {
    for (const int32_t t : {r.first, r.second}) {
      const rules::TileData& d = b.model.tile(t);
      out.push_back({d.OriginalLayer, d.OriginalRow, d.OriginalColumn});
    }
  }
  return out;
}

// Writes just the keys Load needs to get as far as the records; the clock, the counters and the
// star time take their defaults.
void WriteSave(BoardFixture& f, const std::string& tiles, const std::string& undos,
               const std::string& file = "test/p") {
  // Listing the name keeps the catalogue check from refusing the save before its records are read.
  f.host.catalogue.insert(file);
  testing::SaveOf(f.app).SetBool("s.s.state", true);
  testing::SaveOf(f.app).SetString("s.s.board", file);
  testing::SaveOf(f.app).SetString("s.s.tiles", tiles);
  testing::SaveOf(f.app).SetString("s.s.undos", undos);
}

TEST(BoardSave, BoardInProgressRoundTrips) {
  BoardFixture f;
  // Board::Save writes the board's name only when the host has a current record, and Load needs
  // that name.
  f.host.record = BoardRecord{"test/p", 3};
  ASSERT_TRUE(f.board->CreateBoard(f.AddLayout("p", rules::shapes::Pyramid(6)), false));
  f.Settle();
  Board& b = *f.board;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(f.MatchAPair());
  f.Frames(30);  // the last pairs are still flying
  // The save has to happen while pairs are in the air; otherwise the later check that they come
  // back landed would prove nothing.
  ASSERT_FALSE(b.ListAnimationTileMatch.empty());
  const auto pair = f.FreePair();
  ASSERT_TRUE(pair);
  f.Tap(pair->first);
  ASSERT_EQ(b.SelectedTile, pair->first);
  b.HasUsedHint = true;
  b.NumHintsUsed = 2;
  // Goes through the manager, which drops the selection. Board::Save called on its own leaves it,
  // as the next test shows.
  f.manager->Save(false, true);
  EXPECT_EQ(b.SelectedTile, nullptr) << "a save drops the selection";
  // Taken after the save, so the tile that was selected is no longer SELECTED here and can equal
  // the restored one.
  const auto tiles = Tiles(b);
  const auto undo = UndoCells(b);
  const float time = b.BoardTime;
  EXPECT_EQ(testing::SaveOf(f.app).GetString("s.s.board", ""), "test/p");

  Board& back = *f.NewBoard();
  back.Load(testing::SaveOf(f.app), QuorvinSave::SaveType::Local);
  EXPECT_EQ(back.BoardState, Board::BOARD_STATE::PLAYING);
  EXPECT_EQ(Tiles(back), tiles);
  EXPECT_EQ(UndoCells(back), undo);
  // Four matched pairs are eight tiles off the board.
  EXPECT_EQ(back.NumTilesLeft(), back.NumTilesInBoard() - 8);
  EXPECT_TRUE(back.ListAnimationTileMatch.empty()) << "flying pairs come back landed";
  for (const auto& r : back.UndoList()) EXPECT_FALSE(back.IsFlying(r));
  EXPECT_FLOAT_EQ(back.BoardTime, time);
  EXPECT_TRUE(back.HasUsedHint);
  EXPECT_EQ(back.NumHintsUsed, 2);
  // With StartedTime false UpdatePlaying adds nothing, so the frames run by Settle leave the
  // restored time as it was.
  EXPECT_FALSE(back.StartedTime);
  f.Settle();
  EXPECT_FLOAT_EQ(back.BoardTime, time) << "the clock waits for the next match";

  // Undoing to the oldest pair takes back all four, which works only if the restored pairs still
  // point at their own tiles.
  back.UndoTo(back.UndoList().front().first, false);
  f.Settle();
  EXPECT_TRUE(back.UndoList().empty());
  EXPECT_EQ(back.NumTilesLeft(), back.NumTilesInBoard());
}

TEST(BoardSave, WritingTheBoardKeepsTheSelectionAndSavesItOpen) {
  BoardFixture f;
  f.host.record = BoardRecord{"test/p", 1};
  ASSERT_TRUE(f.board->CreateBoard(f.AddLayout("p", rules::shapes::Pyramid(6)), false));
  f.Settle();
  Board& b = *f.board;
  const auto pair = f.FreePair();
  ASSERT_TRUE(pair);
  f.Tap(pair->first);
  // The index is used again on the second board. Load numbers tiles in record order, so this
  // relies on the save listing them in index order.
  const int32_t selected = pair->first->index;
  // Save is const: the selection becomes OPEN in the text alone, and the board being played does
  // not change.
  std::as_const(b).Save(testing::SaveOf(f.app));
  EXPECT_EQ(b.SelectedTile, pair->first) << "what the player sees stays";
  EXPECT_EQ(b.model.tile(selected).State, TILE_STATE::SELECTED);
  Board& back = *f.NewBoard();
  back.Load(testing::SaveOf(f.app), QuorvinSave::SaveType::Local);
  ASSERT_EQ(back.BoardState, Board::BOARD_STATE::PLAYING);
  EXPECT_EQ(back.model.tile(selected).State, TILE_STATE::OPEN);
  EXPECT_EQ(back.SelectedTile, nullptr);
}

TEST(BoardSave, PairFlyingBackIsSavedOnTheBoard) {
  BoardFixture f;
  f.host.record = BoardRecord{"test/p", 1};
  ASSERT_TRUE(f.board->CreateBoard(f.AddLayout("p", rules::shapes::Pyramid(6)), false));
  f.Settle();
  Board& b = *f.board;
  ASSERT_TRUE(f.MatchAPair());
  ASSERT_TRUE(f.MatchAPair());
  f.Settle();
  // Going back to the newest pair leaves the older one in the strip.
  b.UndoTo(b.UndoList().back().second, false);
  // Without a flight still under way the save would not pass through the case this test is about.
  ASSERT_FALSE(b.ListAnimationTileUndo.empty());
  b.Save(testing::SaveOf(f.app));
  Board& back = *f.NewBoard();
  back.Load(testing::SaveOf(f.app), QuorvinSave::SaveType::Local);
  ASSERT_EQ(back.BoardState, Board::BOARD_STATE::PLAYING);
  EXPECT_EQ(back.UndoList().size(), 1u);
  // The pair in flight was written as OPEN, so only the older pair's two tiles are missing from
  // the count.
  EXPECT_EQ(back.NumTilesLeft(), back.NumTilesInBoard() - 2);
  int matched = 0;
  for (const auto& t : Tiles(back)) matched += t.state == TILE_STATE::MATCHED;
  EXPECT_EQ(matched, 2);
}

TEST(BoardSave, SavesThatCannotBePlayedAreRefusedWhole) {
  struct Case {
    const char* why;
    const char* tiles;
    const char* undos;
  };
  // Each row breaks one rule and keeps the rest valid, so a refusal points to that rule. In the
  // negative face row the double dash reads as an empty field; in the undo rows the tiles carry
  // state 3, matched, except where a tile in play is the point.
  const Case cases[] = {
      {"cell twice", "0-0-0-1-2|0-0-0-1-2", ""},
      {"state outside TILE_STATE", "0-0-0-1-9|0-0-2-1-2", ""},
      {"not decimal", "0-0-0-x-2|0-0-2-1-2", ""},
      {"negative face", "0-0-0--1-2|0-0-2-1-2", ""},
      {"layer outside the grid", "9-0-0-1-2|0-0-2-1-2", ""},
      {"column outside the grid", "0-0-36-1-2|0-0-2-1-2", ""},
      {"too few fields", "0-0-0-1|0-0-2-1-2", ""},
      {"too many fields", "0-0-0-1-2-7|0-0-2-1-2", ""},
      {"number too large", "0-0-0-99999999999-2|0-0-2-1-2", ""},
      {"face 0", "0-0-0-0-2|0-0-2-0-2", ""},
      {"faces do not pair", "0-0-0-1-2|0-0-2-2-2", ""},
      {"no tiles", "", ""},
      {"undo names a tile twice", "0-0-0-1-3|0-0-2-1-3", "0-0-0-0-0-0"},
      {"undo names a tile in play", "0-0-0-1-2|0-0-2-1-2", "0-0-0-0-0-2"},
      {"undo names no tile", "0-0-0-1-3|0-0-2-1-3", "0-0-0-0-4-4"},
      {"tile in two undo entries", "0-0-0-1-3|0-0-2-1-3|0-0-4-2-3|0-0-6-2-3",
       "0-0-0-0-0-2|0-0-4-0-0-2"},
      {"undo record short", "0-0-0-1-3|0-0-2-1-3", "0-0-0-0-0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new fixture for each row keeps one row's store and board out of the next.
    BoardFixture f;
    testing::LogCollector log;
    WriteSave(f, c.tiles, c.undos);
    f.board->Load(testing::SaveOf(f.app), QuorvinSave::SaveType::Local);
    // Load checks the plan before it clears or spawns anything, so the state is still the initial
    // one and both lists are empty.
    EXPECT_EQ(f.board->BoardState, Board::BOARD_STATE::NONE);
    EXPECT_TRUE(f.board->model.BoardList.empty());
    EXPECT_TRUE(f.board->SpawnedList.empty());
    EXPECT_TRUE(log.Contains("Saved board not restored"));
  }
}

TEST(BoardSave, RestoreMendsFacesAndStates) {
  BoardFixture f;
  // Face 50 does not exist in a set of 42: it folds as a tile-set switch folds it. A saved
  // selection comes back OPEN.
  WriteSave(f, "0-0-0-50-4|0-0-2-50-2|0-0-4-3-3|0-0-6-3-3", "0-0-4-0-0-6");
  // The first two tiles fold to face 8 and make a pair in play, and the selected one becomes OPEN.
  // The two tiles of face 3 stay matched because the undo entry names them, so two of the four are
  // left.
  f.board->Load(testing::SaveOf(f.app), QuorvinSave::SaveType::Local);
  Board& b = *f.board;
  ASSERT_EQ(b.BoardState, Board::BOARD_STATE::PLAYING);
  ASSERT_EQ(b.NumTilesInBoard(), 4);
  EXPECT_EQ(b.NumTilesLeft(), 2);
  const rules::TileData& first = b.TileAt(0, 0, 0)->data();
  // 50 - 42 = 8; the stored face lives on in OriginalTileType.
  EXPECT_EQ(first.TileType, 8);
  EXPECT_EQ(first.OriginalTileType, 50);
  EXPECT_EQ(first.State, TILE_STATE::OPEN);
  EXPECT_EQ(b.SelectedTile, nullptr);
  EXPECT_EQ(b.UndoList().size(), 1u);
}

TEST(BoardSave, TutorialAndOtherSaveTypesAreNotRestored) {
  BoardFixture tutorial;
  // WriteSave puts the tutorial's name in the catalogue, so it is the check for the tutorial
  // itself that turns the save away.
  WriteSave(tutorial, "0-0-0-1-2|0-0-2-1-2", "", Board::TUTORIAL_BOARD);
  tutorial.board->Load(testing::SaveOf(tutorial.app), QuorvinSave::SaveType::Local);
  EXPECT_EQ(tutorial.board->BoardState, Board::BOARD_STATE::NONE);
  // Load leaves at its first check for a save type other than Local, before it reads a key.
  tutorial.board->Load(testing::SaveOf(tutorial.app), QuorvinSave::SaveType::Cloud);
  EXPECT_EQ(tutorial.board->BoardState, Board::BOARD_STATE::NONE);
}

// The saved name comes from a file on disk: only a board of the catalogue may come back.
TEST(BoardSave, SavedBoardOutsideTheCatalogueIsDropped) {
  for (const std::string file :
       {"../../../etc/passwd", "standard/999", "", "/etc/passwd", "test/p/../p"}) {
    SCOPED_TRACE(file);
    BoardFixture f;
    testing::LogCollector log;
    WriteSave(f, "0-0-0-1-2|0-0-2-1-2", "");
    // Set after WriteSave, which would otherwise have added this name to the catalogue too.
    testing::SaveOf(f.app).SetString("s.s.board", file);
    f.board->Load(testing::SaveOf(f.app), QuorvinSave::SaveType::Local);
    EXPECT_EQ(f.board->BoardState, Board::BOARD_STATE::NONE);
    EXPECT_TRUE(f.board->model.BoardList.empty());
    EXPECT_TRUE(log.Contains("Saved board not restored (no board of the catalogue"));
  }
  // The counterpart of the loop: these records restore under a listed name, so the refusals above
  // came from the name alone.
  BoardFixture f;
  WriteSave(f, "0-0-0-1-2|0-0-2-1-2", "");  // the same save under a name of the catalogue
  f.board->Load(testing::SaveOf(f.app), QuorvinSave::SaveType::Local);
  EXPECT_EQ(f.board->BoardState, Board::BOARD_STATE::PLAYING);
  EXPECT_EQ(f.board->BoardFile, "test/p");
}

// A save in mid-play fills the tile keys, then the save after the win writes only the state and
// returns. The old tiles are still in the store, so it is "s.s.state" that must keep Load from
// rebuilding them.
TEST(BoardSave, FinishedBoardIsNotInProgress) {
  BoardFixture f;
  ASSERT_TRUE(f.board->CreateBoard(f.AddLayout("w", rules::shapes::WideLayer(1, 4)), false));
  f.board->Save(testing::SaveOf(f.app));
  EXPECT_TRUE(testing::SaveOf(f.app).GetBool("s.s.state", false));
  // Tapping the dealt pairs in their order clears the board, and the last match completes it.
  for (const rules::DealtPair& p : f.board->DealtPairs) {
    f.Tap(f.board->TileOf(p.tileA));
    f.Tap(f.board->TileOf(p.tileB));
  }
  ASSERT_EQ(f.board->BoardState, Board::BOARD_STATE::COMPLETED);
  f.board->Save(testing::SaveOf(f.app));
  // The default is true, so a missing key would fail here as surely as a wrong one.
  EXPECT_FALSE(testing::SaveOf(f.app).GetBool("s.s.state", true));
  EXPECT_FALSE(testing::SaveOf(f.app).GetString("s.s.tiles", "").empty()) << "other keys stay";
  Board& next = *f.NewBoard();
  next.Load(testing::SaveOf(f.app), QuorvinSave::SaveType::Local);
  EXPECT_EQ(next.BoardState, Board::BOARD_STATE::NONE);
}

}  // namespace
}  // namespace game
