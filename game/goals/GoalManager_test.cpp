/*
 * Plays finishes, matches and saves into a GoalManager and checks the goals, popups, stars and
 * reminders that come out. The fixture ties a test app, shared options, a recording host and the
 * manager together; the host keeps queued popups until ShowPopups, so a test can tell stars paid
 * on reaching a goal from stars counted in later. Expected values such as targets and rewards come
 * from the goal table, so a change there shows up here.
 */
#include "game/goals/GoalManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/catalogue/BoardData.h"
#include "game/goals/DailyReminder.h"
#include "game/goals/GoalHost.h"
#include "game/goals/GoalListData.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/settings/Options.h"

namespace game {
namespace {

using ST = QuorvinSave::SaveType;

// Popups are queued and shown later, as the popup queue does.
struct FakeHost : NullGoalHost {
  bool IsMainSceneReady() const override { return ready; }
  void QueueGoalPopup(const std::string& text, const std::string& icon, const Goal& goal,
                      std::function<void()> onShow) override {
    popups.push_back(goal.ID);
    lastText = text;
    lastIcon = icon;
    pending.push_back(std::move(onShow));
  }
  // NullGoalHost::PayStars forwards here, so this counts the paid rewards; they do not reach the
  // options' star count.
  void AddStars(int32_t n) override { stars += n; }
  void CountStars(int32_t n) override { counted += n; }
  void ReportGoal(const Goal& goal, bool firstTime) override {
    reports.push_back(goal.ID + (firstTime ? "" : " again"));
  }
  void CancelLocalNotification(int32_t id) override { cancelled.push_back(id); }
  int32_t ScheduleLocalNotification(const LocalNotification& n) override {
    scheduled.push_back(n);
    // Read after the push, so the first id is 71 and the second 72.
    return 70 + static_cast<int32_t>(scheduled.size());
  }
  void ShowPopups() {
    for (auto& f : pending) f();
    pending.clear();
  }

  bool ready = true;
  std::vector<std::string> popups, reports;
  std::string lastText, lastIcon;
  std::vector<std::function<void()>> pending;
  int32_t stars = 0, counted = 0;
  std::vector<int32_t> cancelled;
  std::vector<LocalNotification> scheduled;
};

class GoalManagerTest : public ::testing::Test {
 protected:
  GoalManagerTest() {
    // The reminder is skipped and the star count is 0 without options in the globals.
    t.app.globals().options = options;
    goals.SetHost(&host);
  }
  BoardData Finished(int32_t seconds, bool daily = false) {
    BoardData b{daily ? "daily/daily-010" : "standard/001", 1};
    b.IsDailyExclusive = daily;
    b.RecordFinish({true, false, false}, seconds);
    return b;
  }

  testing::SaveTestApp t;
  std::shared_ptr<Options> options = std::make_shared<Options>();
  FakeHost host;
  // Declared last: it is built on t.app and goes away before the app and host it refers to.
  GoalManager goals{t.app};
};

TEST_F(GoalManagerTest, TheTableInOrderWithItsReferences) {
  ASSERT_EQ(goals.ListGoals.size(), 37u);
  EXPECT_EQ(goals.ListGoals.front()->ID, "completeboards1");
  // Checks single goals from each group, so a reference paired with the wrong row is likely to
  // show.
  EXPECT_EQ(goals.GoalCompleteBoards12->GoalValue, 10000);
  EXPECT_EQ(goals.GoalDailyExclusive4->GoalAppearValue, 10);
  EXPECT_EQ(goals.GoalDailyExclusive4->GameservicesID, "xxx");
  EXPECT_EQ(goals.GoalFastGamer3->GoalValue, 45);
  EXPECT_EQ(goals.GoalStarman11->StarReward, 12);
  EXPECT_FALSE(goals.GoalStarman11->IsOnGameCenter);
  EXPECT_EQ(goals.GoalCombo3->ID, "combo3");
  EXPECT_EQ(goals.GoalCombo3->GoalValue2, 15);
  EXPECT_NE(goals.GoalCombo1->GameservicesID, "xxx");
  EXPECT_EQ(goals.GoalCombo1->SaveKey(), "s.g.combo1");
  EXPECT_EQ(goals::FormatGoalText("Make % matches in # seconds", 7, 5),
            "Make 5 matches in 7 seconds");
}

TEST_F(GoalManagerTest, BoardCountsReachGoalsOnceWithTheirStars) {
  // 500 seconds is too slow for the fastest-time goals, so only the board counts are at work.
  const BoardData b = Finished(500);
  goals.SetCompletedBoard(&b);
  goals.SetCompletedBoard(&b);
  EXPECT_TRUE(host.popups.empty());
  goals.SetCompletedBoard(&b);  // the same board a third time counts
  EXPECT_EQ(goals.NumCompletedBoards, 3);
  EXPECT_EQ(host.popups, std::vector<std::string>{"completeboards1"});
  EXPECT_EQ(host.lastIcon, "star-list-on");
  // Paid when reached, with the goal marked obtained; the popup only counts them in.
  EXPECT_EQ(host.stars, 1);
  EXPECT_EQ(host.counted, 0);
  host.ShowPopups();
  EXPECT_EQ(host.stars, 1);
  EXPECT_EQ(host.counted, 1);

  // Checked again: re-reported once per run, no second popup, no more stars.
  EXPECT_FALSE(goals.CheckGoals());
  EXPECT_FALSE(goals.CheckGoals());
  host.ShowPopups();
  EXPECT_EQ(host.popups.size(), 1u);
  EXPECT_EQ(host.stars, 1);
  // The finish gives the first report and the first recheck the second; TempReported stops a
  // third.
  EXPECT_EQ(host.reports, (std::vector<std::string>{"completeboards1", "completeboards1 again"}));
}

TEST_F(GoalManagerTest, DailyBoardsCountTwiceAndRenewTheReminder) {
  const BoardData b = Finished(300, true);
  goals.SetCompletedBoard(&b);
  EXPECT_EQ(goals.NumCompletedBoards, 1);
  EXPECT_EQ(goals.NumDailyExclusiveCompletedBoards, 1);
  EXPECT_TRUE(goals.GoalDailyExclusive1->Obtained);

  // At 10:20:30 the reminder comes 48 hours later.
  ASSERT_EQ(host.scheduled.size(), 1u);
  EXPECT_EQ(host.scheduled[0].delaySeconds, 48 * 3600);
  EXPECT_EQ(host.scheduled[0].title, "Tessaroon");
  EXPECT_EQ(host.scheduled[0].extraData, "notification daily");
  EXPECT_EQ(host.scheduled[0].requestCode, -1);
  EXPECT_EQ(options->AndroidDailyNotificationId, 71);
  // The stored id was still -1, so there was nothing to cancel.
  EXPECT_TRUE(host.cancelled.empty());

  goals.SetCompletedBoard(&b);
  EXPECT_EQ(host.cancelled, std::vector<int32_t>{71});
  EXPECT_EQ(options->AndroidDailyNotificationId, 72);

  options->Notifications = false;
  // Cancels 72 and schedules nothing, so the scheduled count stays at 2.
  goals.SetCompletedBoard(&b);
  EXPECT_EQ(host.cancelled, (std::vector<int32_t>{71, 72}));
  EXPECT_EQ(host.scheduled.size(), 2u);

  const BoardData standard = Finished(300);
  goals.SetCompletedBoard(&standard);
  EXPECT_EQ(host.cancelled.size(), 2u);
}

TEST(DailyReminder, NightFinishesMoveTo11) {
  struct Case {
    engine::LocalDateTime now;
    int64_t delay;
  };
  // 23:30 counts from 11:00 the same date, 12.5 hours back, so 48 becomes 35.5 hours; 7:00 counts
  // from 4 hours ahead and gives 52. Hours 22 and 10 are the last and first that are not moved,
  // and the last case crosses 29 February of a leap year.
  const Case cases[] = {
      {{2024, 3, 5, 23, 30, 0}, 35 * 3600 + 1800}, {{2024, 3, 5, 15, 0, 0}, 48 * 3600},
      {{2024, 3, 5, 7, 0, 0}, 52 * 3600},          {{2024, 3, 5, 22, 59, 0}, 48 * 3600},
      {{2024, 2, 28, 10, 0, 0}, 48 * 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.hour);
    EXPECT_EQ(goals::DailyReminderDelaySeconds(c.now), c.delay);
  }
}

TEST_F(GoalManagerTest, FastestTimeGoals) {
  EXPECT_FALSE(goals.CheckGoals());  // no time yet: no fastgamer goal
  // 121 is recorded as the best time but misses even the first fastest-time goal.
  const BoardData slow = Finished(121);
  goals.SetCompletedBoard(&slow);
  EXPECT_EQ(goals.FastestTimeOnAnyBoard, 121);
  EXPECT_FALSE(goals.GoalFastGamer1->Obtained);

  const BoardData fast = Finished(44);
  goals.SetCompletedBoard(&fast);
  EXPECT_EQ(host.popups, (std::vector<std::string>{"fastgamer1", "fastgamer2", "fastgamer3"}));
  host.ShowPopups();
  // Summed before the next finish, which is the third board and brings the star of
  // completeboards1.
  EXPECT_EQ(host.stars, 1 + 2 + 3);
  goals.SetCompletedBoard(&slow);
  EXPECT_EQ(goals.FastestTimeOnAnyBoard, 44);
}

TEST_F(GoalManagerTest, OutsideTheMainSceneAGoalStaysReachable) {
  // 25 stars reach starman1 but not starman2.
  options->SetStarsCount(25);
  host.ready = false;
  EXPECT_TRUE(goals.CheckGoals());  // passed on, but nothing could be shown
  EXPECT_FALSE(goals.GoalStarman1->Obtained);
  EXPECT_TRUE(host.popups.empty());
  host.ready = true;
  // The first attempt changed nothing, so the same goal is reached again, now with its popup.
  EXPECT_TRUE(goals.CheckGoals());
  EXPECT_TRUE(goals.GoalStarman1->Obtained);
  EXPECT_FALSE(goals.GoalStarman2->Obtained);
  EXPECT_EQ(host.popups, std::vector<std::string>{"starman1"});
}

TEST_F(GoalManagerTest, CombosByTheTimesOfTheLastMatches) {
  struct Case {
    std::vector<float> times;
    double now;
    bool combo1, combo2;
  };
  // Combo1 asks for 5 matches in 7 seconds: in the first case the fifth from the end is 10,
  // exactly 7 before 17, and at 17.1 it is too old. In the third the older matches do not matter
  // to it. In the fourth the fifth from the end is 13, 12 seconds back, so combo1 fails while
  // combo2 passes.
  const Case cases[] = {
      {{10, 11, 12, 13, 17}, 17, true, false},
      {{10, 11, 12, 13, 17}, 17.1, false, false},
      {{2, 3, 4, 5, 6, 10, 11, 12, 13, 17}, 17, true, false},
      {{11, 11, 11, 12, 12, 13, 13, 14, 15, 16}, 25, false, true},
      {{11, 12, 13, 14}, 14, false, false},         // only four matches
      {{-1, 12, 13, 14, 15}, 15, false, false},     // restored from a save
      {{-1, 1, 12, 13, 14, 15}, 15, false, false},  // the fifth from the end is too old
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.times.size() << " matches at " << c.now);
    // A new manager for each case, since a goal once obtained stays obtained.
    GoalManager fresh(t.app);
    fresh.SetHost(&host);
    fresh.SetMatchedTile(c.times, c.now);
    EXPECT_EQ(fresh.GoalCombo1->Obtained, c.combo1);
    EXPECT_EQ(fresh.GoalCombo2->Obtained, c.combo2);
    EXPECT_FALSE(fresh.GoalCombo3->Obtained);
  }
}

TEST_F(GoalManagerTest, TheUndoListFormReadsTimeMatchedAtTheGameTime) {
  struct Entry {
    float TimeMatched;
  };
  // Zero is a valid match time; only values of -1 or less are refused.
  const std::vector<Entry> undo(5, Entry{0.f});
  goals.SetMatchedTile(undo);  // game time 0: all five just now
  EXPECT_TRUE(goals.GoalCombo1->Obtained);
}

TEST_F(GoalManagerTest, StatisticsAndGoalsSurviveASaveAndALoad) {
  goals.NumCompletedBoards = 120;
  goals.NumDailyExclusiveCompletedBoards = 12;
  goals.FastestTimeOnAnyBoard = 95;
  goals.NumPlayedBoards = 140;
  goals.GoalCompleteBoards4->Obtained = true;
  t.manager->SetOwner(SaveStep::Goals, &goals);
  t.manager->Save(false, false);
  t.manager->SetOwner(SaveStep::Goals, nullptr);

  t.app.globals().saveManager = t.NewManager();
  // Starts with zero statistics, so the values checked below came from the save.
  GoalManager again(t.app);
  t.app.globals().saveManager->SetOwner(SaveStep::Goals, &again);
  t.app.globals().saveManager->Load(ST::Local);
  // `again` is a local, so it is detached before it goes away.
  t.app.globals().saveManager->SetOwner(SaveStep::Goals, nullptr);
  EXPECT_EQ(again.NumCompletedBoards, 120);
  EXPECT_EQ(again.NumDailyExclusiveCompletedBoards, 12);
  EXPECT_EQ(again.FastestTimeOnAnyBoard, 95);
  EXPECT_EQ(again.NumPlayedBoards, 140);
  EXPECT_TRUE(again.GoalCompleteBoards4->Obtained);
  EXPECT_FALSE(again.GoalCompleteBoards5->Obtained);

  // A save from before boards played were counted: they default to the boards completed.
  t.save().DeleteKey(GoalManager::KEY_NUM_PLAYED_BOARDS);
  // NumCompletedBoards is still 120 in the save and serves as the default.
  again.Load(t.save(), ST::Local);
  EXPECT_EQ(again.NumPlayedBoards, 120);
}

TEST_F(GoalManagerTest, MergingAnotherSave) {
  t.save().SetInt(GoalManager::KEY_NUM_COMPLETED_BOARDS, 10);
  t.save().SetInt(GoalManager::KEY_FASTEST_TIME, 0);
  t.save().SetBool("s.g.combo2", false);
  auto other = [&](const char* key, engine::Json v) {
    t.manager->AddSavegameItem(key, std::move(v), ST::QuorvinAccounts);
  };
  other(GoalManager::KEY_NUM_COMPLETED_BOARDS, engine::Json(30));
  other(GoalManager::KEY_FASTEST_TIME, engine::Json(80));
  other("s.g.combo2", engine::Json(true));
  // Merges 10 with 30 to 30, and 0 with 80 to 80.
  goals.Load(t.save(), ST::QuorvinAccounts);
  EXPECT_EQ(goals.NumCompletedBoards, 30);
  EXPECT_EQ(goals.FastestTimeOnAnyBoard, 80);  // a side without a time does not hide one
  EXPECT_TRUE(goals.GoalCombo2->Obtained);

  t.save().SetInt(GoalManager::KEY_FASTEST_TIME, 60);
  goals.Load(t.save(), ST::QuorvinAccounts);
  EXPECT_EQ(goals.FastestTimeOnAnyBoard, 60);
  // The result comes from the two saves, not from the field's earlier 60: the lower of 90 and 80.
  t.save().SetInt(GoalManager::KEY_FASTEST_TIME, 90);
  goals.Load(t.save(), ST::QuorvinAccounts);
  EXPECT_EQ(goals.FastestTimeOnAnyBoard, 80);
}

TEST_F(GoalManagerTest, GoalListData) {
  goals.NumDailyExclusiveCompletedBoards = 9;
  EXPECT_FALSE(goals::IsGoalListed(*goals.GoalDailyExclusive4));
  // At 9 daily boards two of the 37 goals are held back by their appear value.
  EXPECT_EQ(goals::ListedGoals(goals).size(), 35u);
  goals.NumDailyExclusiveCompletedBoards = 10;
  EXPECT_TRUE(goals::IsGoalListed(*goals.GoalDailyExclusive5));

  goals.NumCompletedBoards = 12;
  EXPECT_EQ(goals::ProgressLabel(*goals.GoalCompleteBoards3), " 12 / 50");  // no texts loaded
  // Empty because ShowProgress is off for this goal and the next.
  EXPECT_EQ(goals::ProgressLabel(*goals.GoalCombo1), "");
  EXPECT_EQ(goals::ProgressLabel(*goals.GoalFastGamer1), "");
  EXPECT_EQ(goals::RewardLabel(*goals.GoalStarman14), " 20");
}

}  // namespace
}  // namespace game
