#include "game/ui/stars/StarsBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/TextLabel.h"
#include "game/board/BoardTestSupport.h"
#include "game/board/rules/TestShapes.h"
#include "game/ui/stars/StarsBuild.h"
#include "game/ui/stars/StarsTestSupport.h"

namespace game {
namespace {

// The frames (1/60 s from the start) at which the counter's number changed, with the number.
using Changes = std::vector<std::pair<int, std::string>>;

class StarsCounterTest : public ::testing::Test {
 protected:
  StarsCounterTest() {
    engine::Node* panel = t.app.scene().CreateNode("TransformPanelStars");
    stars = BuildStarsCounter(*panel);
    stars->soundCore = t.sounds;
  }
  // Steps `n` frames, noting every change of the number.
  void Run(int n) {
    for (int i = 0; i < n; ++i) {
      t.Frames(1);
      const std::string& now = stars->LabelStars->text();
      if (changes.empty() || changes.back().second != now) changes.emplace_back(t.frame(), now);
    }
  }
  float PanelY() const { return stars->TransformPanelStars().localPosition.y; }

  testing::StarsApp t;
  StarsBehaviour* stars = nullptr;
  Changes changes;
};

TEST_F(StarsCounterTest, AFinishWithThreeStarsSlidesInCountsEachAndStays) {
  t.options().SetStarsCount(10);
  // As the board's finish does: one addition per star, then the counter for the screen.
  for (int i = 0; i < 3; ++i) stars->AddStars(1);
  stars->Show(true);
  EXPECT_EQ(t.options().StarsCount(), 13);  // stored at once
  EXPECT_EQ(stars->LabelStars->text(), "10");
  EXPECT_TRUE(stars->TransformPanelStars().active());
  EXPECT_FLOAT_EQ(PanelY(), stars->HiddenPosition().y);
  EXPECT_GT(PanelY(), 0);

  Run(300);
  // The slide-in takes a second; then one pulse of a second per addition.
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].second, "10");
  const std::pair<int, const char*> expected[] = {{61, "11"}, {121, "12"}, {181, "13"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(changes[i + 1].first, expected[i].first, 1) << i;
    EXPECT_EQ(changes[i + 1].second, expected[i].second);
  }
  const std::vector<int> dings = t.PlayFrames("SoundStar");
  ASSERT_EQ(dings.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(dings[i], expected[i].first, 1) << i;
  // It stays up for the finished screen.
  EXPECT_TRUE(stars->isShowing);
  EXPECT_TRUE(stars->TransformPanelStars().active());
  EXPECT_FLOAT_EQ(PanelY(), 0);
  EXPECT_TRUE(stars->ListQueuedPopups.empty());
  EXPECT_FLOAT_EQ(stars->LabelStars->node().localScale.x, 1);
}

TEST_F(StarsCounterTest, PulseScalesTheNumberUpAndBack) {
  stars->AddStars(2);
  Run(60 + 30);  // slide-in, then half a pulse
  EXPECT_NEAR(stars->LabelStars->node().localScale.x, StarsBehaviour::PULSE_SCALE, 0.02f);
  EXPECT_EQ(stars->LabelStars->text(), "2");  // one pulse for the whole addition
  Run(30);
  EXPECT_NEAR(stars->LabelStars->node().localScale.x, 1, 0.02f);
}

TEST_F(StarsCounterTest, ClosingTheFinishedScreenWaitsForThePulseThenSlidesOut) {
  t.options().SetStarsCount(4);
  stars->AddStars(1);
  stars->Show(true);
  Run(60 + 20);  // the pulse is running
  ASSERT_TRUE(stars->tweenSequence);
  stars->Hide();  // refused for now
  EXPECT_TRUE(stars->isShowing);
  Run(45);  // the pulse has ended: it hides itself
  EXPECT_FALSE(stars->isShowing);
  EXPECT_EQ(stars->originalStarsCount, -1);
  Run(61);
  EXPECT_FALSE(stars->TransformPanelStars().active());
  EXPECT_FLOAT_EQ(PanelY(), stars->HiddenPosition().y);
  EXPECT_EQ(stars->LabelStars->text(), "5");
}

TEST_F(StarsCounterTest, StarsWonWhileSlidingOutComeBackInFromTheNewTotal) {
  stars->AddStars(1);
  Run(130);  // in, one pulse, and the slide-out has begun
  ASSERT_FALSE(stars->isShowing);
  ASSERT_TRUE(stars->TransformPanelStars().active());
  stars->AddStars(3);
  EXPECT_TRUE(stars->isShowing);
  EXPECT_EQ(stars->LabelStars->text(), "1");
  Run(200);
  EXPECT_EQ(stars->LabelStars->text(), "4");
  EXPECT_EQ(t.PlayFrames("SoundStar").size(), 2u);
  Run(70);
  EXPECT_FALSE(stars->TransformPanelStars().active());
  EXPECT_EQ(t.options().StarsCount(), 4);
}

TEST_F(StarsCounterTest, AHideThatDropsUncountedStarsNeverCountsThemTwice) {
  stars->Show(true);
  Run(61);
  stars->AddStars(5);  // queued, but the screen closes before the next frame counts it
  stars->Hide();
  Run(70);
  ASSERT_FALSE(stars->TransformPanelStars().active());
  stars->AddStars(1);
  Run(200);
  EXPECT_EQ(t.options().StarsCount(), 6);
  EXPECT_EQ(stars->LabelStars->text(), "6");
}

// A goal's reward during play, on a board with a tile selected: the counter comes and goes,
// the game is saved with the new total, and the selection survives the save.
TEST(StarsCounterOnBoard, GoalRewardSavesAndKeepsTheSelectedTile) {
  testing::BoardFixture f;
  auto options = std::make_shared<Options>();
  options->SetStarsCount(10);
  Globals::Get().options = options;
  f.manager->SetOwner(SaveStep::Options, options.get());
  ASSERT_TRUE(f.board->CreateBoard(f.AddLayout("p", rules::shapes::Pyramid(6)), false));
  f.Settle();
  auto pair = f.FreePair();
  ASSERT_TRUE(pair);
  f.Tap(pair->first);
  ASSERT_EQ(f.board->SelectedTile, pair->first);

  engine::Node* panel = f.app.scene().CreateNode("TransformPanelStars");
  StarsBehaviour* stars = BuildStarsCounter(*panel);
  stars->board = f.board;
  stars->AddStars(5);
  f.Frames(60 + 60 + 5);  // in, one pulse
  EXPECT_EQ(stars->LabelStars->text(), "15");
  EXPECT_FALSE(f.manager->GetSavegameItem("s.o.StarsCount", QuorvinSave::SaveType::Local));
  f.Frames(60);  // out, and saved
  EXPECT_FALSE(panel->active());
  auto saved = f.manager->GetSavegameItem("s.o.StarsCount", QuorvinSave::SaveType::Local);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Value.AsInt(), 15);
  EXPECT_EQ(f.board->SelectedTile, pair->first);
  EXPECT_EQ(pair->first->State(), Tile::TILE_STATE::SELECTED);
}

}  // namespace
}  // namespace game
