/*
 * Turns finished boards and matches into reached goals. A finish updates the statistics first and
 * then runs CheckGoals over the list; a match bypasses that list and tests the three combo goals
 * from the times of the undo list. Both paths end in Goal::ObtainedGoal, which needs the host, so
 * SetHost comes before the first event that should pay. The constructor builds the goals from the
 * table, and Load then fills in statistics and obtained marks.
 */
#include "game/goals/GoalManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/catalogue/BoardData.h"
#include "game/goals/DailyReminder.h"
#include "game/goals/GoalHost.h"
#include "game/goals/GoalTable.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"

namespace game {
namespace {

using SaveType = QuorvinSave::SaveType;
using Rule = QuorvinSave::OverwriteWith;

// A combo goal is reached when the match `matches` from the end was made at most
// `GoalValue` seconds ago.
bool ComboReached(const Goal& g, std::span<const float> times, double now) {
  const auto n = static_cast<int32_t>(times.size());
  // Too few matches would make the index below negative.
  if (n < g.GoalValue2) return false;
  // For 5 matches in 7 seconds and the times 10, 11, 12, 13, 17, the index is 0 and t is 10: at 17
  // the span is 7 and passes, at 17.1 it fails. A time of -1 is refused whatever the span.
  const float t = times[static_cast<size_t>(n - g.GoalValue2)];
  return t > -1 && now - t <= g.GoalValue;
}

}  // namespace

GoalManager::GoalManager(App& app) : app_(app) {
  for (const goals::GoalRow& row : goals::GoalTable()) {
    ListGoals.push_back(std::make_unique<Goal>(
        *this, std::string(row.id), std::string(row.textId),
        row.hasAchievement ? goals::AchievementId(row.id) : "xxx", row.starReward, row.showProgress,
        row.goalValue, row.goalValue2, row.progress, row.appearValue, row.isOnGameCenter));
  }
  // Paired with the table by position: a new goal needs its row, its field and its entry here at
  // the same index, and the count below raised.
  Goal** refs[] = {
      &GoalCompleteBoards1, &GoalCompleteBoards2,  &GoalCompleteBoards3,  &GoalCompleteBoards4,
      &GoalCompleteBoards5, &GoalCompleteBoards6,  &GoalCompleteBoards7,  &GoalCompleteBoards8,
      &GoalCompleteBoards9, &GoalCompleteBoards10, &GoalCompleteBoards11, &GoalCompleteBoards12,
      &GoalDailyExclusive1, &GoalDailyExclusive2,  &GoalDailyExclusive3,  &GoalDailyExclusive4,
      &GoalDailyExclusive5, &GoalFastGamer1,       &GoalFastGamer2,       &GoalFastGamer3,
      &GoalStarman1,        &GoalStarman2,         &GoalStarman3,         &GoalStarman4,
      &GoalStarman5,        &GoalStarman6,         &GoalStarman7,         &GoalStarman8,
      &GoalStarman9,        &GoalStarman10,        &GoalStarman11,        &GoalStarman12,
      &GoalStarman13,       &GoalStarman14,        &GoalCombo1,           &GoalCombo2,
      &GoalCombo3,
  };
  static_assert(std::size(refs) == 37);
  // Stops at the shorter side; fields past the table's end stay null, which is why SetMatchedTile
  // tests each combo.
  for (size_t i = 0; i < std::size(refs) && i < ListGoals.size(); ++i) {
    *refs[i] = ListGoals[i].get();
  }
}

void GoalManager::Save(const QuorvinSave& save) {
  save.SetInt(KEY_NUM_COMPLETED_BOARDS, NumCompletedBoards);
  save.SetInt(KEY_NUM_DAILY, NumDailyExclusiveCompletedBoards);
  save.SetInt(KEY_FASTEST_TIME, FastestTimeOnAnyBoard);
  save.SetInt(KEY_NUM_PLAYED_BOARDS, NumPlayedBoards);
  for (const auto& g : ListGoals) g->Save(save);
}

void GoalManager::Load(const QuorvinSave& save, SaveType saveType) {
  NumCompletedBoards = save.GetInt(KEY_NUM_COMPLETED_BOARDS, 0, saveType, Rule::Highest);
  NumDailyExclusiveCompletedBoards = save.GetInt(KEY_NUM_DAILY, 0, saveType, Rule::Highest);
  // Lower is better here, so the Highest rule cannot merge it and both sides are read apart: 60
  // and 80 give 60, 0 and 80 give 80.
  const int32_t localFastest = save.GetInt(KEY_FASTEST_TIME, 0, SaveType::Local);
  const int32_t otherFastest = save.GetInt(KEY_FASTEST_TIME, 0, saveType, Rule::CurrentSavetype);
  if (localFastest <= 0 || otherFastest <= 0) {
    FastestTimeOnAnyBoard = std::max({localFastest, otherFastest, 0});
  } else {
    FastestTimeOnAnyBoard = std::min(localFastest, otherFastest);
  }
  // The default is the count loaded above, so NumCompletedBoards must be read first.
  NumPlayedBoards = save.GetInt(KEY_NUM_PLAYED_BOARDS, NumCompletedBoards, saveType, Rule::Highest);
  for (const auto& g : ListGoals) g->Load(save, saveType);
}

void GoalManager::SetCompletedBoard(const BoardData* theBoard) {
  if (theBoard) {
    ++NumCompletedBoards;
    if (theBoard->IsDailyExclusive) ++NumDailyExclusiveCompletedBoards;
    // Zero means no time yet, so the first finish is taken whatever its length.
    if (FastestTimeOnAnyBoard <= 0 || theBoard->CompletedTime < FastestTimeOnAnyBoard) {
      FastestTimeOnAnyBoard = theBoard->CompletedTime;
    }
    if (theBoard->IsDailyExclusive) RenewDailyReminder();
  }
  CheckGoals();
}

std::string GoalManager::Text(const std::string& id) const {
  return LookUpText(app_.globals(), id);
}

void GoalManager::RenewDailyReminder() {
  if (!host_) return;
  const std::shared_ptr<Options>& options = app_.globals().options;
  if (!options) return;
  try {
    // Taken before the cancel: if the clock throws, the old notification remains scheduled.
    const int64_t delay = goals::DailyReminderDelaySeconds(app_.services().wallClock.Now());
    if (options->AndroidDailyNotificationId != -1) {
      host_->CancelLocalNotification(options->AndroidDailyNotificationId);
    }
    // With notifications off the old one has still been cancelled and no new one follows.
    if (options->Notifications) {
      LocalNotification n;
      n.delaySeconds = delay;
      n.title = std::string(Globals::GAMENAME);
      n.subtitle = Text("notification daily");
      n.tickerText = n.subtitle;
      n.extraData = "notification daily";
      n.smallIcon = "notification_small_icon";
      n.largeIcon = "notification_large_icon";
      n.requestCode = -1;
      options->AndroidDailyNotificationId = host_->ScheduleLocalNotification(n);
    }
  } catch (const std::exception& e) {
    // The statistics are already counted; a reminder that fails must not undo the finish.
    engine::Log::Warn("daily reminder not renewed: {}", e.what());
  } catch (...) {
    engine::Log::Warn("daily reminder not renewed");
  }
}

void GoalManager::SetMatchedTile(std::span<const float> timesMatched, double gameTime) {
  for (Goal* combo : {GoalCombo1, GoalCombo2, GoalCombo3}) {
    if (combo && ComboReached(*combo, timesMatched, gameTime)) combo->ObtainedGoal();
  }
}

double GoalManager::GameTime() const {
  return app_.services().clock.Time();
}

bool GoalManager::CheckGoals() {
  bool anyNew = false;
  for (const auto& g : ListGoals) {
    if (!CheckReachedGoal(*g)) continue;
    // Read before ObtainedGoal, which may set it. The result is also true when the goal could not
    // be shown and stayed unobtained.
    const bool before = g->Obtained;
    g->ObtainedGoal();
    if (!before) anyNew = true;
  }
  return anyNew;
}

bool GoalManager::CheckReachedGoal(const Goal& g) const {
  using P = Goal::GOAL_PROGRESS;
  switch (g.GoalProgress) {
    case P::THREE_STARS:
      // One board with all its stars is enough; GoalValue is not consulted.
      return host_ && host_->CountNumAllStarsCompletedBoards() > 0;
    case P::ALL:
    case P::COMBO:
    case P::SPECIAL:
      return false;
    case P::FASTEST_TIME_COMPLETED:
      // The target is an upper bound, and 0 must not pass as a very short time.
      return FastestTimeOnAnyBoard > 0 && FastestTimeOnAnyBoard <= g.GoalValue;
    default: {
      const int32_t progress = g.GetGoalProgress();
      // The first test keeps kinds without a statistic, at -1, from being reached.
      return progress >= 0 && progress >= g.GoalValue;
    }
  }
}

Goal* GoalManager::FindGoal(std::string_view id) const {
  for (const auto& g : ListGoals) {
    if (g->ID == id) return g.get();
  }
  return nullptr;
}

}  // namespace game
