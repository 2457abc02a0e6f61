/*
 * Reads each goal's progress and texts afresh through the goal's manager and keeps nothing between
 * calls, so the screen must ask again after a statistic changes.
 */
#include "game/goals/GoalListData.h"

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/goals/Goal.h"
#include "game/goals/GoalManager.h"
#include "game/settings/TextManager.h"

namespace game::goals {
namespace {

// The text of `id` ending in a blank (the number follows it), or " " when the current texts
// lack it.
std::string TextOrBlank(const Goal& g, const char* id) {
  // Without a text manager the label still gets its blank, as in " 12 / 50".
  const std::shared_ptr<TextManager>& manager = g.manager().app().globals().textManager;
  if (!manager) return " ";
  const TextManager& texts = *manager;
  if (!texts.Find(id)) return " ";
  return texts.GetText(id, " ");
}

}  // namespace

// A goal with an appear value of 10 is hidden at progress 9 and listed at 10.
bool IsGoalListed(const Goal& g) {
  return g.GoalAppearValue == -1 || g.GetGoalProgress() >= g.GoalAppearValue;
}

// The pointers stay owned by the manager and must not outlive it.
std::vector<Goal*> ListedGoals(const GoalManager& manager) {
  std::vector<Goal*> listed;
  for (const auto& g : manager.ListGoals) {
    if (IsGoalListed(*g)) listed.push_back(g.get());
  }
  return listed;
}

std::string RewardLabel(const Goal& g) {
  return TextOrBlank(g, "reward") + std::to_string(g.StarReward);
}

std::string ProgressLabel(const Goal& g) {
  if (!g.ShowProgress) return {};
  return TextOrBlank(g, "progress") + std::to_string(g.GetGoalProgress()) + " / " +
         std::to_string(g.GoalValue);
}

}  // namespace game::goals
