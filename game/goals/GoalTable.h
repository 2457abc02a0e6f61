#pragma once
// The fixed list of goals, in checking and listing order.
#include <cstdint>
#include <span>
#include <string_view>

#include "game/goals/Goal.h"

namespace game::goals {

struct GoalRow {
  std::string_view id;
  std::string_view textId;
  int32_t starReward;
  bool showProgress;
  int32_t goalValue;
  int32_t goalValue2;
  Goal::GOAL_PROGRESS progress;
  int32_t appearValue;
  bool hasAchievement;  // carries a game service identifier ("xxx" when not)
  bool isOnGameCenter;
};

std::span<const GoalRow> GoalTable();
// The game service identifier of a goal that has one.
std::string AchievementId(std::string_view goalId);

}  // namespace game::goals
