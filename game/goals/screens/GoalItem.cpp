/*
 * Builds the rows of the goal list for the object pool and fills them from their goals. The pool's
 * factory creates the child nodes and keeps pointers to them in the GoalItem, which Layout and
 * Refresh then use without null checks. Refresh leaves the reward label alone, so the code that
 * links a goal to the row has to set that text too.
 */
#include "game/goals/screens/GoalItem.h"

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"
#include "game/goals/Goal.h"
#include "game/goals/GoalListData.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

using Anchor = engine::TextLabel::Anchor;
using Alignment = engine::TextLabel::Alignment;

constexpr engine::Color kRowColor{1, 1, 1, 0.05f};  // ITEM_UNSELECTED_1
// Both the drawn size of the check mark and the space Layout reserves for it.
constexpr float kMark = 32;

// The position given here is provisional; Layout sets it again and has to repeat the depth of
// -0.2.
engine::TextLabel* Label(engine::Node* row, const char* name, float size, Anchor anchor,
                         Alignment alignment, engine::Color color) {
  ui::LabelStyle s;
  s.size = size;
  s.anchor = anchor;
  s.alignment = alignment;
  s.color = color;
  return ui::MakeLabel(row, name, {0, 0, -0.2f}, "", s);
}

// Without a parent the row is created directly in the scene.
engine::Node* MakeGoalItem(engine::Scene& scene, engine::Node* parent) {
  engine::Node* row =
      parent ? ui::MakeNode(parent, GoalItem::TEMPLATE) : scene.CreateNode(GoalItem::TEMPLATE);
  row->layer = engine::kLayerInterface;
  auto* item = row->AddComponent<GoalItem>();
  engine::Node* back = ui::MakeNode(row, "SpriteBackground");
  // The width of 100 is replaced by the Layout call below.
  item->SpriteBackground = ui::AddSliced(back, "list-row", {100, GoalItem::ROW_HEIGHT});
  back->color = kRowColor;
  item->SpriteObtained = ui::MakeNode(row, "SpriteObtained", {0, 0, -0.1f});
  ui::AddSprite(item->SpriteObtained, "check", kMark);
  item->LabelGoalDescription = Label(row, "LabelGoalDescription", ui::kTypeLabel,
                                     Anchor::MiddleLeft, Alignment::Left, engine::Color::White());
  item->LabelGoalReward = Label(row, "LabelGoalReward", ui::kTypeLabel, Anchor::MiddleRight,
                                Alignment::Right, engine::Color::White());
  item->LabelGoalProgress = Label(row, "LabelGoalProgress", ui::kTypeLabel, Anchor::MiddleRight,
                                  Alignment::Right, ui::kTextSecondary);
  item->Layout(560);
  return row;
}

}  // namespace

// Coordinates are relative to the row's centre, so a width of 560 runs from -280 to 280 before the
// margins.
void GoalItem::Layout(float width) {
  const float left = -width / 2 + ui::kGrid;
  const float right = width / 2 - ui::kGrid;
  SpriteBackground->dimensions = {width - ui::kGrid, ROW_HEIGHT};
  SpriteObtained->localPosition = {left + ui::kGrid + kMark / 2, 0, -0.1f};
  LabelGoalDescription->node().localPosition = {left + kMark + ui::kGrid * 3, 0, -0.2f};
  // Keeps 200 units clear for the margins and right-hand labels: at width 560 the description
  // wraps at 328.
  LabelGoalDescription->maxWidth = width - kMark - 200;
  LabelGoalReward->node().localPosition = {right - ui::kGrid * 2, 11, -0.2f};
  LabelGoalProgress->node().localPosition = {right - ui::kGrid * 2, -11, -0.2f};
}

// An unlinked row keeps whatever it last showed.
void GoalItem::Refresh() {
  if (!goal) return;
  SpriteObtained->SetActive(goal->Obtained);
  LabelGoalDescription->SetText(goal->GetDescription());
  LabelGoalProgress->SetText(goals::ProgressLabel(*goal));
}

namespace goals {

void RegisterGoalItemTemplate(engine::ObjectPool& pool) {
  // Each list built calls this, so a repeated registration has to do nothing.
  if (pool.Has(GoalItem::TEMPLATE)) return;
  pool.Register(GoalItem::TEMPLATE, MakeGoalItem, [](engine::Node& n) {
    if (auto* item = n.GetComponent<GoalItem>()) item->goal = nullptr;
  });
}

}  // namespace goals
}  // namespace game
