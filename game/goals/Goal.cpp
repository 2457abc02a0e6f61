/*
 * Carries a goal from its statistic to its reward. The goal keeps no progress of its own:
 * GetGoalProgress reads the manager or the options at the moment of the call, and the manager
 * compares the result with the target before it calls ObtainedGoal, which does not test the target
 * again. Popup, stars and reports go through the manager's host.
 */
#include "game/goals/Goal.h"

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/goals/GoalHost.h"
#include "game/goals/GoalManager.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"

namespace game {

namespace goals {

// A single pass, so inserted digits are not scanned again: "Make % matches in # seconds" with 7
// and 5 gives "Make 5 matches in 7 seconds".
std::string FormatGoalText(std::string_view text, int32_t value, int32_t value2) {
  const std::string v = std::to_string(value), v2 = std::to_string(value2);
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '#') {
      out += v;
    } else if (c == '%') {
      out += v2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace goals

Goal::Goal(const GoalManager& manager, std::string id, std::string textId,
           std::string gameservicesId, int32_t starReward, bool showProgress, int32_t goalValue,
           int32_t goalValue2, GOAL_PROGRESS goalProgress, int32_t goalAppearValue,
           bool isOnGameCenter)
    : ID(std::move(id)),
      TextID(std::move(textId)),
      GameservicesID(std::move(gameservicesId)),
      StarReward(starReward),
      ShowProgress(showProgress),
      GoalValue(goalValue),
      GoalValue2(goalValue2),
      GoalAppearValue(goalAppearValue),
      GoalProgress(goalProgress),
      IsOnGameCenter(isOnGameCenter),
      manager_(manager) {}

std::string Goal::GetDescription() const {
  return goals::FormatGoalText(manager_.Text("goal description " + TextID), GoalValue, GoalValue2);
}

int32_t Goal::GetGoalProgress() const {
  switch (GoalProgress) {
    case GOAL_PROGRESS::NUM_COMPLETED_BOARDS:
      return manager_.NumCompletedBoards;
    case GOAL_PROGRESS::NUM_COMPLETED_DAILY_BOARDS:
      return manager_.NumDailyExclusiveCompletedBoards;
    case GOAL_PROGRESS::FASTEST_TIME_COMPLETED:
      return manager_.FastestTimeOnAnyBoard;
    case GOAL_PROGRESS::STAR_COUNT: {
      const auto& options = manager_.app().globals().options;
      return options ? options->StarsCount() : 0;
    }
    default:
      return -1;
  }
}

void Goal::ObtainedGoal() {
  GoalHost* host = manager_.host();
  if (Obtained) {
    if (TempReported) return;
    if (host) host->ReportGoal(*this, false);
    TempReported = true;
    return;
  }
  if (!host || !host->IsMainSceneReady()) return;
  const std::string text = manager_.Text("goal completed") + " " + GetDescription();
  const int32_t reward = StarReward;
  // Paid now: a quit before the popup shows must not lose them.
  host->PayStars(reward);
  // The callback outlives this call, so it holds the reward by value; the host pointer must still
  // be valid when the popup shows.
  host->QueueGoalPopup(text, "star-list-on", *this, [host, reward] { host->CountStars(reward); });
  host->ReportGoal(*this, true);
  // TempReported stays false here, so the next time the goal is met it is reported once more, with
  // firstTime false.
  Obtained = true;
}

void Goal::Save(const QuorvinSave& save) const {
  save.SetBool(SaveKey(), Obtained);
}

// A goal obtained in the other save becomes obtained here without popup or stars, since
// ObtainedGoal is not involved.
void Goal::Load(const QuorvinSave& save, QuorvinSave::SaveType saveType) {
  Obtained = save.GetBool(SaveKey(), false, saveType, QuorvinSave::OverwriteWith::Highest);
}

}  // namespace game
