#pragma once
// One goal (achievement): what it measures, its target, its star reward and whether the player
// has reached it. Goals are made and owned by the goal manager, whose statistics they read.
//
// Reaching a goal is once only: the popup and the stars come with the change of Obtained, and a
// goal reached while no popup can be shown stays unobtained so the next check reaches it
// again. An obtained goal met again is only re-reported to the game service, once per run.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/app/GlobalsRef.h"
#include "game/persistence/QuorvinSave.h"

namespace game {

class GoalItem;
class GoalManager;

class Goal {
 public:
  enum class GOAL_PROGRESS : int32_t {
    NONE = 0,
    ALL = 1,
    NUM_COMPLETED_BOARDS = 2,
    NUM_COMPLETED_DAILY_BOARDS = 3,
    NUM_COMPLETED_DAILY_BOARDS_ROW = 4,
    FASTEST_TIME_COMPLETED = 5,
    STAR_COUNT = 6,
    THREE_STARS = 7,
    COMBO = 8,
    SPECIAL = 9,
  };

  Goal(const GoalManager& manager, std::string id, std::string textId, std::string gameservicesId,
       int32_t starReward, bool showProgress, int32_t goalValue, int32_t goalValue2,
       GOAL_PROGRESS goalProgress, int32_t goalAppearValue, bool isOnGameCenter);

  std::string ID;
  std::string TextID;
  std::string GameservicesID;
  std::string Description;
  bool Obtained = false;
  int32_t StarReward = 0;
  bool ShowProgress = false;
  int32_t GoalValue = 0;
  int32_t GoalValue2 = -1;
  int32_t GoalAppearValue = -1;
  GOAL_PROGRESS GoalProgress = GOAL_PROGRESS::NONE;
  bool IsOnGameCenter = false;
  bool TempReported = false;
  ComponentRef<::game::GoalItem> GoalItem;

  // The text of "goal description " + TextID with '#' -> GoalValue and '%' -> GoalValue2.
  std::string GetDescription() const;
  // The statistic this goal measures, or -1 for the kinds that have none.
  int32_t GetGoalProgress() const;
  void ObtainedGoal();
  std::string SaveKey() const { return "s.g." + ID; }
  void Save(const QuorvinSave& save) const;
  void Load(const QuorvinSave& save, QuorvinSave::SaveType saveType);
  const GoalManager& manager() const { return manager_; }

 private:
  const GoalManager& manager_;
};

namespace goals {
// `text` with every '#' replaced by `value` and every '%' by `value2`.
std::string FormatGoalText(std::string_view text, int32_t value, int32_t value2);
}  // namespace goals

}  // namespace game
