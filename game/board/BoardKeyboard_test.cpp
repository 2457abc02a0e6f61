// Keyboard play on a real board: keys go in as the scene hands them over, and what a player
// would hear is read back from the App's recording speech backend.
#include "game/board/BoardKeyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/Services.h"
#include "engine/speech/RecordingSpeech.h"
#include "game/board/Board.h"
#include "game/board/BoardSpeech.h"
#include "game/board/BoardTestSupport.h"
#include "game/board/rules/TestShapes.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/settings/TextTestSupport.h"

namespace game {
namespace {

using K = engine::Key;

// The tests drive a `BoardKeyboard` beside a real board of 56 tiles, with the English texts loaded
// and spoken feedback on. Each press goes straight to HandleKey and is followed by one frame,
// because the component speaks from what it finds changed in its Update. Results are then read
// from the focus, the board and the recorded speech. Reading the speech also empties it, so a test
// that wants only the effect of its next step calls Heard first and drops the result.
engine::KeyEvent Key(K k, bool shift = false) {
  engine::KeyEvent e;
  e.key = k;
  e.mods.shift = shift;
  return e;
}

// A letter arrives as `K::Char` with the character in `ch` and Ctrl held apart from it, so Ctrl+Z
// is Char(U'z', true).
engine::KeyEvent Char(char32_t c, bool ctrl = false) {
  engine::KeyEvent e;
  e.key = K::Char;
  e.ch = c;
  e.mods.ctrl = ctrl;
  return e;
}

// Texts and options are set before the component is added and the board created, so the greeting
// of the new board is already recorded when a test body starts.
class KeyboardFixture : public testing::BoardFixture {
 public:
  KeyboardFixture() {
    app.globals().textManager = testing::ShippedTexts("english");
    app.globals().options = std::make_shared<Options>();
    app.globals().options->SpokenFeedback = true;
    keys = board->node().AddComponent<BoardKeyboard>();
    // EXPECT and not ASSERT, which returns from the function and so does not compile in a
    // constructor; after a failure here the test body still runs.
    EXPECT_TRUE(board->CreateBoard(AddLayout("pyramid", rules::shapes::Pyramid(6)), false));
    Settle();
  }
  engine::RecordingSpeech& speech() {
    // Casting to a reference throws std::bad_cast when the App runs another backend, instead of
    // handing out a null pointer.
    return dynamic_cast<engine::RecordingSpeech&>(*app.services().speech);
  }
  // Everything said since the last call, as one text.
  std::string Heard() {
    std::string all;
    // The line break keeps utterances apart, so a sentence a test searches for has to stand within
    // one utterance.
    for (const auto& u : speech().TakeNew()) all += u.text + "\n";
    return all;
  }
  void Press(const engine::KeyEvent& e) {
    keys->HandleKey(e);
    Frames(1);
  }
  // Needs a focused tile: NO_TILE is not an index into the model.
  const rules::TileData& Focused() const { return board->model.tile(keys->focus()); }

  BoardKeyboard* keys = nullptr;
};

TEST(BoardKeyboard, ANewBoardFocusesItsFirstFreeTileAndSaysSo) {
  KeyboardFixture f;
  ASSERT_NE(f.keys->focus(), rules::NO_TILE);
  EXPECT_EQ(f.keys->focus(), rules::FreeTilesInReadingOrder(f.board->model).front());
  EXPECT_TRUE(f.keys->RingShown());
  const std::string heard = f.Heard();
  EXPECT_NE(heard.find("Board with 56 tiles."), std::string::npos) << heard;
  EXPECT_NE(heard.find(FaceName(f.board->TheTileset.ID, f.Focused().TileType) + ", free"),
            std::string::npos)
      << heard;
}

TEST(BoardKeyboard, EnterActsAsATapOnTheFocusedTile) {
  KeyboardFixture f;
  f.Heard();
  // A locked tile: refused with the reason, and it shakes as under a finger.
  const int32_t before = f.keys->focus();
  // Unlike Tab, the arrows also stop on locked tiles, and in this layout Right from the first free
  // tile reaches one.
  f.Press(Key(K::Right));
  ASSERT_NE(f.keys->focus(), before);
  ASSERT_EQ(f.Focused().State, rules::TILE_STATE::LOCKED);
  f.Press(Key(K::Return));
  EXPECT_TRUE(f.board->TileOf(f.keys->focus())->TweenShake);
  EXPECT_EQ(f.board->SelectedTile, nullptr);
  EXPECT_NE(f.Heard().find("cannot be taken: both sides are blocked."), std::string::npos);
  f.Settle();

  // A free pair by Tab and Enter: select, then match.
  const auto pair = f.FreePair();
  ASSERT_TRUE(pair);
  // Focus is set directly because the pair can lie many Tab steps apart; Space and the keypad
  // Enter then cover the other two keys that act as a tap.
  f.keys->SetFocus(pair->first->index);
  f.Press(Key(K::Space));
  EXPECT_EQ(f.board->SelectedTile, pair->first);
  EXPECT_NE(f.Heard().find(" selected"), std::string::npos);
  f.keys->SetFocus(pair->second->index);
  f.Press(Key(K::KeypadEnter));
  // One pair of the 56 tiles is gone.
  EXPECT_EQ(f.board->NumTilesLeft(), 54);
  const std::string heard = f.Heard();
  EXPECT_NE(heard.find("cleared. Matches left: " + std::to_string(f.board->NumMatches())),
            std::string::npos)
      << heard;
  // The focus left the matched tile for a tile on the board.
  EXPECT_TRUE(rules::IsTileFocusable(f.board->model, f.keys->focus()));
}

TEST(BoardKeyboard, TabWalksTheFreeTilesAndArrowsStayOnTheBoard) {
  KeyboardFixture f;
  const std::vector<int32_t> order = rules::FreeTilesInReadingOrder(f.board->model);
  ASSERT_GE(order.size(), 2u);
  f.Press(Key(K::Tab));
  EXPECT_EQ(f.keys->focus(), order[1]);
  // From order[1] the first Shift+Tab returns to order[0] and the second wraps round to the last
  // free tile.
  f.Press(Key(K::Tab, true));
  f.Press(Key(K::Tab, true));
  EXPECT_EQ(f.keys->focus(), order.back());
  for (K k : {K::Left, K::Up, K::Right, K::Down, K::Down, K::Down}) {
    f.Press(Key(k));
    EXPECT_TRUE(rules::IsTileFocusable(f.board->model, f.keys->focus()));
  }
}

TEST(BoardKeyboard, HintUndoAndDescriptionFromTheKeys) {
  KeyboardFixture f;
  f.Press(Char(U'h'));
  EXPECT_EQ(f.board->NumHintsUsed, 1);
  // Searched again after the key was handled, which gives the same pair only as long as a hint
  // leaves tiles and locks as they were.
  const rules::Hint hint = rules::FindHint(f.board->model, f.board->Locks());
  EXPECT_EQ(f.keys->focus(), hint.pair.first);
  EXPECT_NE(f.Heard().find("Hint: a pair of"), std::string::npos);

  // Nothing to undo yet; then a pair comes back and the focus goes with it.
  f.Press(Char(U'z', true));
  EXPECT_NE(f.Heard().find("Nothing to undo."), std::string::npos);
  ASSERT_TRUE(f.MatchAPair());
  // Taken before the undo, which removes this pair from the undo list.
  Tile* second = f.board->TileOf(f.board->UndoList().back().second);
  f.Settle();
  f.Press(Char(U'z', true));
  f.Settle();
  EXPECT_EQ(f.board->NumTilesLeft(), 56);
  EXPECT_EQ(f.keys->focus(), second->index);
  EXPECT_NE(f.Heard().find("Undone: pair of"), std::string::npos);

  f.Press(Char(U'd'));
  const std::string heard = f.Heard();
  EXPECT_NE(heard.find("Tiles left: 56. Free pairs: " + std::to_string(f.board->NumMatches())),
            std::string::npos)
      << heard;
  EXPECT_NE(heard.find("Free tiles: "), std::string::npos);
}

TEST(BoardKeyboard, SilentUnlessSpokenFeedbackIsOn) {
  KeyboardFixture f;
  f.app.globals().options->SpokenFeedback = false;
  // Drops the greeting, which was spoken while feedback was still on.
  f.Heard();
  f.Press(Key(K::Tab));
  f.Press(Char(U'd'));
  EXPECT_EQ(f.Heard(), "");
  // The option is switched in the middle of play, and the very next key has to be heard.
  f.app.globals().options->SpokenFeedback = true;
  f.Press(Key(K::Tab));
  EXPECT_NE(f.Heard(), "");
}

TEST(BoardKeyboard, TheFinishIsToldWithTimeAndStars) {
  KeyboardFixture f;
  const std::vector<rules::DealtPair> pairs = f.board->DealtPairs;
  // Plays all pairs in the order they were dealt, with taps and no key at all, so the finish has
  // to be spoken without HandleKey being involved.
  for (const rules::DealtPair& p : pairs) {
    f.Tap(f.board->TileOf(p.tileA));
    f.Tap(f.board->TileOf(p.tileB));
  }
  f.Settle();
  ASSERT_EQ(f.board->BoardState, Board::BOARD_STATE::COMPLETED);
  const std::string heard = f.Heard();
  EXPECT_NE(heard.find("Board cleared in"), std::string::npos) << heard;
  EXPECT_NE(heard.find("Stars: 3 of 3."), std::string::npos) << heard;
  // Spoken feedback is still on, which otherwise shows the ring, but a cleared board has no tile
  // to put it around.
  EXPECT_FALSE(f.keys->RingShown());
  EXPECT_EQ(f.keys->focus(), rules::NO_TILE);
}

}  // namespace
}  // namespace game
