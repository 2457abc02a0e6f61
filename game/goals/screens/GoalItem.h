#pragma once
// One row of the goal list: the goal's description, its star reward, its progress (for the
// goals that show one) and a check mark once it is obtained. Rows come from the object pool
// "PoolMain" and are linked with their goal both ways.
#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"

namespace engine {
class Node;
class ObjectPool;
class SlicedSprite;
class TextLabel;
}  // namespace engine

namespace game {

class Goal;

class GoalItem : public QuorvinComponent {
 public:
  static constexpr const char* TEMPLATE = "GoalItem";
  static constexpr float ROW_HEIGHT = 54;  // drawn height of a 60-unit row

  engine::SlicedSprite* SpriteBackground = nullptr;
  engine::Node* SpriteObtained = nullptr;
  engine::TextLabel* LabelGoalDescription = nullptr;
  engine::TextLabel* LabelGoalReward = nullptr;
  engine::TextLabel* LabelGoalProgress = nullptr;
  Goal* goal = nullptr;

  // Places the row's parts for a list `width` units wide.
  void Layout(float width);
  // Obtained mark, description and progress from the goal as it is now.
  void Refresh();
};

namespace goals {
void RegisterGoalItemTemplate(engine::ObjectPool& pool);
}  // namespace goals

}  // namespace game
