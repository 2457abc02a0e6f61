#include "game/tutorial/Tutorial.h"

#include <gtest/gtest.h>

#include "game/board/rules/TestShapes.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/tutorial/TutorialTestSupport.h"

namespace game {
namespace {

using testing::TutorialFixture;

constexpr int kFade = 30;  // frames of one 0.5 s fade at 60 frames a second

// The first-run path: the title's touch sets the match phase, the board is created (which
// closes a tutorial only while one is active), then the match message starts.
void StartFirstRun(TutorialFixture& t) {
  t.tutorial->TutorialTouchMessage = false;
  t.tutorial->TutorialMatchMessage = true;
  ASSERT_TRUE(t.f.board->CreateBoard(Board::TUTORIAL_BOARD, false));
  t.tutorial->StartTutorialMatchMessage();
  t.f.Settle();
}

TEST(Tutorial, MessagesFollowThePlayOfTheTutorialBoard) {
  TutorialFixture t;
  Tutorial& tut = *t.tutorial;
  tut.TutorialMatchMessage = true;
  ASSERT_TRUE(t.f.board->CreateBoard(Board::TUTORIAL_BOARD, false));
  EXPECT_EQ(t.f.board->NumTilesInBoard(), 14);
  EXPECT_TRUE(tut.TutorialMatchMessage) << "creating the board must not end a phase not begun";
  tut.StartTutorialMatchMessage();
  EXPECT_TRUE(tut.IsActive);
  EXPECT_EQ(tut.MatchesLeft, 2);
  EXPECT_EQ(t.tutorialHost.buttonsHidden, 1);
  ASSERT_TRUE(tut.MessageOverlay.IsShown());
  EXPECT_EQ(tut.MessageOverlay.text(), TutorialFixture::Text("tutorial match"));
  EXPECT_FALSE(tut.MessageOverlay.text().empty());
  // Linear fades: half way after a quarter of a second.
  t.f.Frames(kFade / 2);
  EXPECT_NEAR(t.LabelAlpha(tut.MessageOverlay), 0.5f, 0.05f);
  EXPECT_NEAR(tut.MessageOverlay.shadow->node().color.a, 0.5f, 0.05f);
  EXPECT_EQ(tut.MessageOverlay.shadow->node().color.r, 0);
  t.f.Settle();
  EXPECT_FLOAT_EQ(t.LabelAlpha(tut.MessageOverlay), 1);
  EXPECT_FLOAT_EQ(tut.MessageOverlay.background->node().color.a, Tutorial::BACKGROUND_ALPHA);

  t.MatchNextPair();
  EXPECT_EQ(tut.MatchesLeft, 1);
  EXPECT_TRUE(tut.TutorialMatchMessage);
  t.MatchNextPair();
  EXPECT_EQ(tut.MatchesLeft, 0);
  // The match text fades out before the closing text replaces it.
  EXPECT_TRUE(tut.TutorialMatchMessage);
  EXPECT_FALSE(tut.TutorialLastMessage);
  t.f.Frames(kFade + 2);
  EXPECT_FALSE(tut.TutorialMatchMessage);
  EXPECT_TRUE(tut.TutorialLastMessage);
  EXPECT_EQ(tut.MessageOverlay.text(), TutorialFixture::Text("tutorial last"));
  t.f.Frames(kFade + 2);
  EXPECT_FLOAT_EQ(t.LabelAlpha(tut.MessageOverlay), 1);
  EXPECT_EQ(tut.MatchesLeft, 0);

  t.MatchNextPair();
  EXPECT_FALSE(tut.TutorialLastMessage);
  EXPECT_TRUE(tut.IsActive) << "the overlay is in use until its fade has ended";
  t.f.Frames(kFade + 2);
  EXPECT_FALSE(tut.IsActive);
  EXPECT_FALSE(tut.MessageOverlay.IsShown());
  // Later matches change nothing.
  t.MatchNextPair();
  EXPECT_FALSE(tut.IsActive || tut.TutorialMatchMessage || tut.TutorialLastMessage);
}

TEST(Tutorial, AnotherBoardDuringAFadeClosesTheTutorialForGood) {
  TutorialFixture t;
  // Quick matches end their flights (0.4 s) within the text's fade (0.5 s); no board can be
  // created while pairs still fly.
  t.options->QuickMatch = true;
  StartFirstRun(t);
  Tutorial& tut = *t.tutorial;
  t.MatchNextPair();
  t.MatchNextPair();  // the match text is fading out now
  t.f.Frames(26);
  ASSERT_TRUE(tut.TutorialMatchMessage) << "the fade should still run";
  ASSERT_TRUE(t.f.board->CreateBoard("standard/001", false));
  EXPECT_FALSE(tut.IsActive || tut.TutorialTouchMessage || tut.TutorialMatchMessage ||
               tut.TutorialLastMessage || tut.TutorialUndoMessage);
  EXPECT_FALSE(tut.MessageOverlay.IsShown());
  // The interrupted fade must not bring the closing message back.
  t.f.Frames(3 * kFade);
  EXPECT_FALSE(tut.TutorialLastMessage);
  EXPECT_FALSE(tut.MessageOverlay.IsShown());
  t.MatchNextPair();
  EXPECT_FALSE(tut.IsActive);
}

TEST(Tutorial, FinishingABoardDuringTheMatchPhaseClosesItForGood) {
  TutorialFixture t;
  Tutorial& tut = *t.tutorial;
  // A board of two pairs: its second match both ends the match phase and finishes it.
  const std::string small = t.f.AddLayout("two-pairs", rules::shapes::WideLayer(1, 4));
  tut.TutorialMatchMessage = true;
  ASSERT_TRUE(t.f.board->CreateBoard(small, false));
  tut.StartTutorialMatchMessage();
  t.f.Settle();
  t.MatchNextPair();
  t.MatchNextPair();
  EXPECT_EQ(t.f.board->BoardState, Board::BOARD_STATE::COMPLETED);
  EXPECT_FALSE(tut.IsActive || tut.TutorialMatchMessage || tut.TutorialLastMessage);
  EXPECT_FALSE(tut.MessageOverlay.IsShown());
  t.f.Frames(3 * kFade);
  EXPECT_FALSE(tut.TutorialLastMessage);
  EXPECT_FALSE(tut.MessageOverlay.IsShown());
}

TEST(Tutorial, UndoExplanationNeedsAMatchAndIsSeenOnlyAfterAStripUndo) {
  TutorialFixture t;
  Tutorial& tut = *t.tutorial;
  ASSERT_TRUE(t.f.board->CreateBoard("standard/001", false));
  t.f.Settle();
  tut.ShowUndoMessage();
  EXPECT_FALSE(tut.TutorialUndoMessage) << "nothing to undo yet";
  EXPECT_FALSE(tut.UndoOverlay.IsShown());

  t.MatchNextPair();
  tut.ShowUndoMessage();
  EXPECT_TRUE(tut.TutorialUndoMessage);
  ASSERT_TRUE(tut.UndoOverlay.IsShown());
  const std::string undo = TutorialFixture::Text("tutorial undo");
  EXPECT_EQ(tut.UndoOverlay.text(),
            Globals::IsPcBuild() ? undo + " " + TutorialFixture::Text("tutorial undo keys") : undo);
  EXPECT_EQ(tut.UndoOverlay.shadow->text(), tut.UndoOverlay.text());
  // The menu hides: the overlay goes, the flag stays; the next menu shows it again.
  tut.HideUndoMessage();
  EXPECT_FALSE(tut.UndoOverlay.IsShown());
  EXPECT_TRUE(tut.TutorialUndoMessage);
  tut.ShowUndoMessage();
  EXPECT_TRUE(tut.UndoOverlay.IsShown());

  // A restart undoes every match but is no lesson learnt.
  t.f.board->RestartBoard();
  t.f.Settle();
  EXPECT_TRUE(t.f.board->UndoList().empty());
  EXPECT_FALSE(t.options->TutorialUndoShown);
  EXPECT_TRUE(tut.TutorialUndoMessage);

  t.MatchNextPair();
  t.MatchNextPair();
  t.f.Settle();
  tut.ShowUndoMessage();
  // A tap on the strip's older pair undoes both.
  t.f.board->UndoTo(t.f.board->UndoList().front().first, true);
  EXPECT_TRUE(t.options->TutorialUndoShown);
  EXPECT_FALSE(tut.TutorialUndoMessage);
  EXPECT_TRUE(tut.UndoOverlay.IsShown()) << "it fades out first";
  t.f.Frames(kFade + 2);
  EXPECT_FALSE(tut.UndoOverlay.IsShown());

  t.f.Settle();
  t.MatchNextPair();
  tut.ShowUndoMessage();
  EXPECT_FALSE(tut.TutorialUndoMessage);
  EXPECT_FALSE(tut.UndoOverlay.IsShown());
}

TEST(Tutorial, SeenUndoExplanationSurvivesASaveAndALoad) {
  TutorialFixture t;
  ASSERT_TRUE(t.f.board->CreateBoard("standard/001", false));
  t.f.Settle();
  t.MatchNextPair();
  t.tutorial->ShowUndoMessage();
  t.f.board->UndoTo(t.f.board->UndoList().back().second, true);
  ASSERT_TRUE(t.options->TutorialUndoShown);
  t.options->Save(testing::SaveOf(t.f.app));
  t.f.manager->SaveItems(false);

  // As after a restart of the game: a new manager over the same preferences.
  auto manager = std::make_shared<QuorvinSaveManager>(*t.f.app.services().store, std::string(),
                                                      &t.f.app.services().wallClock);
  manager->LoadItems(QuorvinSave::SaveType::Local);
  t.f.app.globals().saveManager = manager;
  auto restored = std::make_shared<Options>();
  restored->Load(QuorvinSave(*manager), QuorvinSave::SaveType::Local);
  EXPECT_TRUE(restored->TutorialUndoShown);
  t.f.app.globals().options = restored;

  t.f.Settle();
  t.MatchNextPair();
  t.tutorial->ShowUndoMessage();
  EXPECT_FALSE(t.tutorial->TutorialUndoMessage);
  EXPECT_FALSE(t.tutorial->UndoOverlay.IsShown());
}

}  // namespace
}  // namespace game
