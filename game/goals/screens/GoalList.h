#pragma once
// The goal list screen: every goal listed this run, each with its description, reward,
// progress and obtained mark, and above the list the player's total of stars.
//
// Which goals are listed is decided once per run, at the first Setup: a goal whose appear
// value is not reached then stays out until the next run, even if it is reached meanwhile.
// Each showing refreshes the rows and the total. Content is built in code under the panel's
// content node; the panel calls OnShow.
#include <vector>

#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"
#include "game/catalogue/screens/ScrollList.h"

namespace engine {
class Node;
class TextLabel;
}  // namespace engine

namespace game {

class GoalItem;
class GoalManager;

class GoalList : public QuorvinComponent {
 public:
  static constexpr float ITEM_HEIGHT = 60;
  static constexpr float LIST_OFFSET = 6;
  static constexpr float HEADER_HEIGHT = 56;

  // Null: the current App's goal manager.
  GoalManager* goalManager = nullptr;
  bool hasSetup = false;
  engine::TextLabel* LabelStars = nullptr;
  engine::Node* GoButtonLeaderBoards = nullptr;
  ScrollList list;
  std::vector<GoalItem*> items;

  void Build(engine::Vec2 area);
  void Layout(engine::Vec2 area);

  void Start() override { Setup(); }
  // Lists the goals, once per run.
  void Setup();
  void OnShow();
  void ButtonLeaderboards() {}

  void Awake() override;
  void OnDestroy() override;

 private:
  GoalManager* Manager() const;
  float width_ = 560;
};

GoalList* BuildGoalList(engine::Node* parent, engine::Vec2 area);

}  // namespace game
