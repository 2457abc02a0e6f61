#include "game/goals/screens/GoalList.h"

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/ScrollArea.h"
#include "engine/render/TextLabel.h"
#include "game/catalogue/screens/ScreensTestSupport.h"
#include "game/goals/Goal.h"
#include "game/goals/GoalManager.h"
#include "game/goals/screens/GoalItem.h"

namespace game {
namespace {

class GoalListTest : public ::testing::Test {
 protected:
  GoalList* Build() { return BuildGoalList(a.root, {592, 760}); }
  GoalItem* ItemOf(const char* id) { return a.goals->FindGoal(id)->GoalItem.Get(); }
  testing::ScreensApp a;
};

TEST_F(GoalListTest, RowsShowRewardProgressAndTheObtainedMark) {
  a.goals->NumCompletedBoards = 12;
  a.goals->FindGoal("completeboards1")->Obtained = true;
  a.options->SetStarsCount(37);
  GoalList* list = Build();
  list->OnShow();
  // Every goal that always appears is listed, in order, 60 units apart.
  ASSERT_EQ(list->items.size(), a.goals->ListGoals.size() - 2);
  EXPECT_EQ(list->items[1]->node().name(), "Item-001");
  EXPECT_FLOAT_EQ(list->items[1]->node().localPosition.y, -60);
  EXPECT_FLOAT_EQ(list->list.area->contentLength, list->items.size() * 60.0f + 94);

  GoalItem* done = ItemOf("completeboards1");  // 3 boards: reached
  GoalItem* open = ItemOf("completeboards2");
  ASSERT_TRUE(done && open);
  EXPECT_TRUE(done->SpriteObtained->active());
  EXPECT_FALSE(open->SpriteObtained->active());
  // An obtained goal keeps its progress, which may pass the target.
  EXPECT_EQ(done->LabelGoalProgress->text(), "Progress: 12 / 3");
  EXPECT_EQ(done->LabelGoalReward->text(), "Reward: 1");
  EXPECT_FALSE(done->LabelGoalDescription->text().empty());
  EXPECT_EQ(ItemOf("combo1")->LabelGoalProgress->text(), "");  // combos show no progress
  EXPECT_EQ(list->LabelStars->text(), "37");
  EXPECT_FALSE(list->GoButtonLeaderBoards->active());

  // The next showing takes the goals and the total as they are then.
  a.goals->FindGoal("completeboards2")->Obtained = true;
  a.options->SetStarsCount(40);
  list->OnShow();
  EXPECT_TRUE(open->SpriteObtained->active());
  EXPECT_EQ(list->LabelStars->text(), "40");
}

TEST_F(GoalListTest, GoalsThatAppearLaterAreListedFromTheNextRunOn) {
  a.goals->NumDailyExclusiveCompletedBoards = 9;
  GoalList* list = Build();
  list->OnShow();
  EXPECT_EQ(a.goals->FindGoal("dailyexclusive4")->GoalItem.Get(), nullptr);
  a.goals->NumDailyExclusiveCompletedBoards = 10;  // the tenth daily board of this run
  list->OnShow();
  EXPECT_EQ(a.goals->FindGoal("dailyexclusive4")->GoalItem.Get(), nullptr);
  GoalList* nextRun = Build();  // a list built afresh, as at the next start
  nextRun->OnShow();
  EXPECT_NE(ItemOf("dailyexclusive4"), nullptr);
  EXPECT_NE(ItemOf("dailyexclusive5"), nullptr);
  EXPECT_EQ(nextRun->items.size(), a.goals->ListGoals.size());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(GoalListShot, ObtainedRowsCarryTheirMark) {
  testing::ScreensApp a;
  a.app.services().renderer->clearColor = {0.10f, 0.19f, 0.21f, 1};
  a.goals->NumCompletedBoards = 12;
  a.goals->NumDailyExclusiveCompletedBoards = 3;
  for (const char* id : {"completeboards1", "completeboards2", "dailyexclusive1"}) {
    a.goals->FindGoal(id)->Obtained = true;
  }
  a.options->SetStarsCount(57);
  testing::ShotPanel panel(a, "MENU GOALS");
  GoalList* list = BuildGoalList(panel.panel->content, panel.area);
  list->OnShow();
  a.Frames(2);
  testing::SaveShot(a, "goals.png");
  GoalItem* done = a.goals->FindGoal("completeboards1")->GoalItem.Get();
  ASSERT_NE(done, nullptr);
  const engine::Vec2 mark = a.PixelOf(*done->SpriteObtained);
  const engine::Rgba8 p = a.image()->PixelAt(static_cast<int>(mark.x), static_cast<int>(mark.y));
  EXPECT_GT(static_cast<int>(p.r) + p.g + p.b, 200);  // the check mark is drawn (light)
}

}  // namespace
}  // namespace game
