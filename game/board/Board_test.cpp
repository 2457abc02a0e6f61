/*
 * Plays whole boards by tapping tiles and checks three places after each action: the rules model,
 * the scene nodes of the tiles, and what the test host was told, such as texts, sounds, events and
 * the record. The model changes at once while the tiles still fly, so counts are read directly
 * after a tap, but parents and positions only after `Settle`. The list of dealt pairs serves as a
 * solution that clears the board when it is played in order.
 */
#include "game/board/Board.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/render/Sprite.h"
#include "engine/runtime/Services.h"
#include "engine/scene/ObjectPool.h"
#include "game/board/BoardTestSupport.h"
#include "game/board/rules/MatchedPairs.h"
#include "game/board/rules/PlayFormulas.h"
#include "game/board/rules/TestShapes.h"
#include "game/persistence/SaveTestSupport.h"

namespace game {
namespace {

using testing::BoardFixture;
using TILE_STATE = rules::TILE_STATE;

// The key is the cell a tile was dealt to, not its index or present place, and the value is the
// face it shows now. Two maps are therefore equal exactly when the same cells carry the same
// faces, which is how a restart is compared with the first deal.
std::map<rules::Anchor, int32_t> FacesByCell(const Board& board) {
  std::map<rules::Anchor, int32_t> faces;
  for (int32_t i : board.model.BoardList) {
    const rules::TileData& d = board.model.tile(i);
    faces[{d.OriginalLayer, d.OriginalRow, d.OriginalColumn}] = d.TileType;
  }
  return faces;
}

TEST(Board, WholeBoardPlayedByTapsEndsCompletedWithStars) {
  BoardFixture f;
  f.host.record = BoardRecord{"test/classic", 17, false, -1, {}, false};
  const std::string file = f.AddLayout("classic", rules::shapes::Classic144());
  // Must exist before the deal, since the lines it looks for are written while the board loads.
  testing::LogCollector log;
  ASSERT_TRUE(f.board->CreateBoard(file, false));
  EXPECT_TRUE(log.Contains("Loading board: test/classic"));
  EXPECT_TRUE(log.Contains("Finished Generation!"));
  Board& b = *f.board;
  EXPECT_EQ(b.BoardState, Board::BOARD_STATE::PLAYING);
  EXPECT_EQ(b.NumTilesInBoard(), 144);
  EXPECT_EQ(b.StarTime, 320);
  EXPECT_EQ(f.host.matchesText, std::to_string(b.NumMatches()));
  f.Settle();
  EXPECT_FALSE(b.isGenerating);

  int matches = 0;
  ASSERT_EQ(b.DealtPairs.size(), 72u);
  // Any other order of matches could leave the board without a move. The first tap of a pair
  // selects, the second matches.
  for (const rules::DealtPair& pair : b.DealtPairs) {
    f.Tap(b.TileOf(pair.tileA));
    f.Tap(b.TileOf(pair.tileB));
    ++matches;
    EXPECT_EQ(b.NumTilesLeft(), 144 - 2 * matches);
    // Two frames instead of a `Settle`: the next pair is played without waiting for the board to
    // come to rest, so play must not depend on that.
    f.Frames(2);
  }
  EXPECT_EQ(matches, 72);
  EXPECT_EQ(b.BoardState, Board::BOARD_STATE::COMPLETED);
  ASSERT_TRUE(f.host.finishedStars);
  // All three stars are won because the run used no hint and no shuffle and stayed quick.
  EXPECT_EQ(*f.host.finishedStars, (rules::Stars{true, true, true}));
  EXPECT_EQ(f.host.starsAdded, 3);
  ASSERT_TRUE(f.host.record);
  EXPECT_TRUE(f.host.record->Completed);
  // The record keeps whole seconds, cut off and not rounded, while the event below carries the
  // time after `RoundedEventTime`.
  const auto t = static_cast<int32_t>(b.BoardTime);
  EXPECT_EQ(f.host.record->CompletedTime, t);
  ASSERT_EQ(f.host.events.size(), 1u);
  EXPECT_EQ(f.host.events[0], "Completed Board Board=17 Hints=0 Shuffles=0 Time=" +
                                  std::to_string(rules::RoundedEventTime(t)));
  EXPECT_EQ(f.host.matchedCalls, 72);
  // The finish saves: the board is no longer in progress.
  EXPECT_FALSE(testing::SaveOf(f.app).GetBool("s.s.state", true));
  f.Settle();
  EXPECT_TRUE(b.ListAnimationTileMatch.empty());
}

TEST(Board, TapsSelectMoveTheSelectionAndShakeLockedTiles) {
  BoardFixture f;
  // One row of five tiles: the middle three are held on both sides.
  const std::string file = f.AddLayout("row", rules::shapes::WideLayer(1, 6));
  ASSERT_TRUE(f.board->CreateBoard(file, false));
  f.Settle();
  Board& b = *f.board;
  // Tiles are two columns wide, so the neighbours of column 4 are at 2 and 6, and the free ends of
  // the row are at 0 and 10.
  Tile* middle = b.TileAt(0, 0, 4);
  ASSERT_NE(middle, nullptr);
  ASSERT_EQ(middle->State(), TILE_STATE::LOCKED);
  f.Tap(middle);
  EXPECT_EQ(b.SelectedTile, nullptr);
  EXPECT_TRUE(middle->TweenShake);
  // The shake includes the two neighbours that hold the tapped tile, but not the next one along at
  // 8.
  EXPECT_TRUE(b.TileAt(0, 0, 2)->TweenShake);
  EXPECT_TRUE(b.TileAt(0, 0, 6)->TweenShake);
  EXPECT_FALSE(b.TileAt(0, 0, 8)->TweenShake);
  // A few frames in, the shake is visible as a rotation. Once it ends, the rotation must be
  // exactly 0 again, or the tile would stay crooked.
  f.Frames(6);
  EXPECT_NE(middle->node().localRotation, 0);
  f.Settle();
  EXPECT_FALSE(middle->TweenShake);
  EXPECT_EQ(middle->node().localRotation, 0);

  Tile* left = b.TileAt(0, 0, 0);
  Tile* right = b.TileAt(0, 0, 10);
  f.Tap(left);
  EXPECT_EQ(b.SelectedTile, left);
  EXPECT_EQ(left->State(), TILE_STATE::SELECTED);
  EXPECT_EQ(left->node().color, Tile::ColorSelected);
  f.Tap(left);  // the selected tile keeps the selection
  EXPECT_EQ(b.SelectedTile, left);
  // The faces come from the deal, so both ends may carry the same one. Tapping the second would
  // then match the pair instead of moving the selection, so this part runs only when they differ.
  if (right->TileType() != left->TileType()) {
    f.Tap(right);
    EXPECT_EQ(b.SelectedTile, right);
    EXPECT_EQ(left->State(), TILE_STATE::OPEN);
  }
  EXPECT_EQ(f.host.sounds.front(), "SoundTileHit2");
}

TEST(Board, UndoAndRestartBringTilesBack) {
  BoardFixture f;
  const std::string file = f.AddLayout("pyramid", rules::shapes::Pyramid(6));
  ASSERT_TRUE(f.board->CreateBoard(file, false));
  f.Settle();
  Board& b = *f.board;
  // Taken before any match, so that the restart can be held against the untouched deal.
  const auto dealt = FacesByCell(b);
  const int32_t n = b.NumTilesInBoard();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.MatchAPair());
  f.Settle();
  ASSERT_EQ(b.UndoList().size(), 3u);
  EXPECT_TRUE(b.StartedTime);
  EXPECT_GT(b.BoardTime, 0);

  // A tap on the strip undoes only while a menu shows.
  Tile* inStrip = b.TileOf(b.UndoList()[2].second);
  f.Tap(inStrip);
  EXPECT_EQ(b.UndoList().size(), 3u);
  f.host.puzzleMenuShowing = true;
  f.Tap(inStrip);
  ASSERT_LT(b.UndoList().size(), 3u);
  // Holds however many pairs the tap undid, since each pair still in the history stands for two
  // missing tiles: with two pairs left, n - 4 tiles remain.
  EXPECT_EQ(b.NumTilesLeft(), n - 2 * static_cast<int32_t>(b.UndoList().size()));
  EXPECT_FALSE(b.ListAnimationTileUndo.empty());
  f.board->TapAtWorld(inStrip->node().WorldPosition().xy());  // ignored while flying back
  f.Settle();
  EXPECT_TRUE(b.ListAnimationTileUndo.empty());
  EXPECT_NE(inStrip->State(), TILE_STATE::MATCHED);
  EXPECT_EQ(inStrip->node().parent(), b.TransformTiles);
  EXPECT_EQ(inStrip->node().localPosition, inStrip->OriginalPosition);
  // Zero means that the tile is in no pair of the history any more.
  EXPECT_EQ(rules::PairsToUndo(b.model, inStrip->index), 0u) << "its pair left the history";

  b.RestartBoard();
  f.Settle();
  EXPECT_TRUE(b.UndoList().empty());
  EXPECT_EQ(b.NumTilesLeft(), n);
  // A restart brings back the same deal, faces included; it does not deal anew.
  EXPECT_EQ(FacesByCell(b), dealt);
  EXPECT_EQ(f.host.timeText, "00:00");
  EXPECT_EQ(b.BoardTime, 0);
  for (int32_t i : b.model.BoardList) {
    const TILE_STATE s = b.model.tile(i).State;
    // No tile may stay selected or matched after a restart.
    EXPECT_TRUE(s == TILE_STATE::OPEN || s == TILE_STATE::LOCKED);
  }
}

TEST(Board, ShuffleDropsMatchedTilesAndDealsTheRestAgain) {
  BoardFixture f;
  const std::string file = f.AddLayout("pyramid", rules::shapes::Pyramid(6));
  ASSERT_TRUE(f.board->CreateBoard(file, false));
  Board& b = *f.board;
  // A shuffle is refused while tiles are moving, so each successful one in this test comes after a
  // `Settle`.
  EXPECT_FALSE(b.Shuffle(false)) << "refused during the entry animation";
  f.Settle();
  const int32_t n = b.NumTilesInBoard();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(f.MatchAPair());
  EXPECT_FALSE(b.Shuffle(false)) << "refused while pairs fly";
  f.Settle();
  ASSERT_TRUE(b.Shuffle(false));
  // The two matched pairs leave for good: the board's own size shrinks by four, and the history is
  // emptied because their tiles can no longer be brought back.
  EXPECT_EQ(b.NumTilesInBoard(), n - 4);
  EXPECT_EQ(b.model.BoardList.size(), static_cast<size_t>(n - 4));
  EXPECT_EQ(b.SpawnedList.size(), static_cast<size_t>(n - 4));
  EXPECT_TRUE(b.UndoList().empty());
  EXPECT_TRUE(b.HasUsedShuffle);
  EXPECT_EQ(b.NumShufflesUsed, 1);
  std::map<int32_t, int32_t> perFace;
  for (int32_t i : b.model.BoardList) ++perFace[b.model.tile(i).TileType];
  for (const auto& [face, count] : perFace) {
    EXPECT_GE(face, 1);
    // An odd count would leave a tile without a partner and the board could not be finished.
    EXPECT_EQ(count % 2, 0);
  }
  f.Settle();
  // After a shuffle the history still goes by tile index (the board list is shorter than the
  // tile table now): an undo brings back exactly the tiles of its pairs, onto their cells.
  const int32_t left = b.NumTilesLeft();
  ASSERT_TRUE(f.MatchAPair());
  ASSERT_TRUE(f.MatchAPair());
  f.Settle();
  ASSERT_EQ(b.UndoList().size(), 2u);
  // Copies, not references: the undo removes both entries from the history, and the loop below
  // still needs their tile indices.
  const rules::MatchedPair older = b.UndoList()[0], newer = b.UndoList()[1];
  // Naming a tile of the older pair undoes that pair and the newer one after it.
  b.UndoTo(older.second, false);
  f.Settle();
  EXPECT_TRUE(b.UndoList().empty());
  EXPECT_EQ(b.NumTilesLeft(), left);
  for (int32_t t : {older.first, older.second, newer.first, newer.second}) {
    const rules::TileData& d = b.model.tile(t);
    // Looks the tile up by its cell, which proves that the grid and the tile's own data agree
    // again.
    EXPECT_EQ(b.model.TileAt(d.Layer, d.Row, d.Column), t);
    EXPECT_NE(d.State, TILE_STATE::MATCHED);
    EXPECT_EQ(b.TileOf(t)->node().parent(), b.TransformTiles);
  }
  // The shuffled board still plays to the end.
  for (const rules::DealtPair& pair : b.DealtPairs) {
    // The undo has put back every tile of the shuffled deal, so its order of pairs is a solution
    // again.
    f.Tap(b.TileOf(pair.tileA));
    f.Tap(b.TileOf(pair.tileB));
    f.Frames(2);
  }
  EXPECT_EQ(b.BoardState, Board::BOARD_STATE::COMPLETED);
  EXPECT_EQ(f.host.finishedStars->two, false);
}

TEST(Board, HintColoursTheBestPairAndCounts) {
  BoardFixture f;
  ASSERT_TRUE(f.board->CreateBoard(f.AddLayout("p", rules::shapes::Pyramid(6)), false));
  f.Settle();
  Board& b = *f.board;
  // Worked out before the command runs, from the same model and locks, so the test checks that the
  // board shows the pair the rules choose and needs no fixed pair of its own.
  const rules::Hint expected = rules::FindHint(b.model, b.Locks());
  ASSERT_TRUE(expected.found);
  ASSERT_TRUE(f.app.commands().Invoke("Board.Hint"));
  EXPECT_EQ(b.TileOf(expected.pair.first)->node().color, Tile::ColorHint);
  EXPECT_EQ(b.TileOf(expected.pair.second)->node().color, Tile::ColorHint);
  EXPECT_TRUE(b.HasUsedHint);
  EXPECT_EQ(b.NumHintsUsed, 1);
  EXPECT_EQ(f.host.sounds.back(), "SoundHint");
}

// The tile sheet is decoded once, when a tile first needs it, and never when the art is handed
// in first (as the main scene hands in the sheet it decoded for the options).
TEST(Board, TheTileSheetIsDecodedOnlyWhenATileNeedsIt) {
  BoardFixture f;
  Board& b = *f.board;
  EXPECT_EQ(b.TilesetSprites, nullptr);
  // The geometry of the set is known before its pictures are loaded.
  ASSERT_GT(b.TheTileset.NumTiles, 0);
  ASSERT_TRUE(b.CreateBoard(f.AddLayout("p", rules::shapes::Pyramid(4)), false));
  ASSERT_NE(b.TilesetSprites, nullptr);
  const Tile* t = b.TileOf(b.model.BoardList.front());
  ASSERT_TRUE(t && t->SpriteTile);
  EXPECT_EQ(t->SpriteTile->collection, b.TilesetSprites);

  Board& handed = *f.NewBoard();
  const auto art = b.TilesetSprites;
  // The art has to be handed in before the deal, because creating tiles is what triggers the
  // loading. The same pointer afterwards shows that the board kept it.
  handed.ApplyTileset(b.TheTileset, art);
  ASSERT_TRUE(handed.CreateBoard(f.AddLayout("q", rules::shapes::Pyramid(4)), false));
  EXPECT_EQ(handed.TilesetSprites, art);
}

TEST(Board, TileSetSwitchFoldsFacesAndBack) {
  BoardFixture f;
  ASSERT_TRUE(f.board->CreateBoard(f.AddLayout("p", rules::shapes::Pyramid(8)), false));
  Board& b = *f.board;
  // A copy, because the next call replaces the board's tile set and a reference would then show
  // the new one.
  const Tileset classic = b.TheTileset;
  b.ApplyTileset(SetTileset("alphabet", false, false), nullptr);
  for (int32_t i : b.model.BoardList) {
    const rules::TileData& d = b.model.tile(i);
    // The fold always starts from the original face. Folding the shown face instead would lose
    // every face above 35, and the switch back to 42 faces could not restore it.
    EXPECT_EQ(d.TileType, rules::FoldFace(d.OriginalTileType, 35));
    EXPECT_LE(d.TileType, 35);
  }
  b.ApplyTileset(classic, b.TileArt());
  for (int32_t i : b.model.BoardList) {
    const rules::TileData& d = b.model.tile(i);
    EXPECT_EQ(d.TileType, rules::FoldFace(d.OriginalTileType, 42));
  }
}

}  // namespace
}  // namespace game
