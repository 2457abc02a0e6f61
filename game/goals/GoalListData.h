#pragma once
// What the goal list screen shows for each goal, as pure functions over a goal: whether it is
// listed and the texts of its reward and progress labels.
#include <string>
#include <vector>

namespace game {

class Goal;
class GoalManager;

namespace goals {

// Listed when it always appears or its progress has reached its appear value.
bool IsGoalListed(const Goal& g);
// The goals to list now, in the manager's order.
std::vector<Goal*> ListedGoals(const GoalManager& manager);
// The text of "reward" (a blank when missing) followed by the star reward.
std::string RewardLabel(const Goal& g);
// The text of "progress" (a blank when missing), the progress, " / " and the target; empty
// for a goal that shows no progress.
std::string ProgressLabel(const Goal& g);

}  // namespace goals
}  // namespace game
