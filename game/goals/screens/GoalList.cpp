/*
 * Builds the goal screen, creates its rows once and brings them up to date at each showing. Build
 * has to come first, since Layout, Setup and OnShow use the nodes and the scroll list it creates.
 * Start and OnShow both lead to Setup, and hasSetup makes the second call harmless. Rows and goals
 * then point at each other, and OnShow only re-reads values.
 */
#include "game/goals/screens/GoalList.h"

#include <cstdio>

#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "engine/scene/ObjectPool.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/goals/Goal.h"
#include "game/goals/GoalListData.h"
#include "game/goals/GoalManager.h"
#include "game/goals/screens/GoalItem.h"
#include "game/platform/QvGameSocial.h"
#include "game/settings/Options.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/UiKit.h"

namespace game {

GoalList* BuildGoalList(engine::Node* parent, engine::Vec2 area) {
  engine::Node* n = ui::MakeNode(parent, "GoalList");
  auto* screen = n->AddComponent<GoalList>();
  screen->Build(area);
  return screen;
}

void GoalList::Awake() {
  if (App* app = OwnerAppOf(*this)) {
    // The two names joined by a dot must equal the command given to the button in Build. The
    // callback captures this object, so OnDestroy has to remove it.
    app->commands().Register(this, "GoalList", "ButtonLeaderboards",
                             [this] { ButtonLeaderboards(); });
  }
}

void GoalList::OnDestroy() {
  if (App* app = OwnerAppOf(*this)) app->commands().RemoveAll(this);
}

// A manager set on the component wins over the App's; null means neither exists.
GoalManager* GoalList::Manager() const {
  if (goalManager) return goalManager;
  App* app = OwnerAppOf(*this);
  return app ? app->globals().goalManager.get() : nullptr;
}

void GoalList::Build(engine::Vec2 area) {
  // Has to precede Setup, which spawns rows from this template.
  goals::RegisterGoalItemTemplate(app().pool());
  engine::Node* header = ui::MakeNode(&trans(), "Stars");
  ui::AddSprite(ui::MakeNode(header, "Star", {-20, 0, -0.2f}), "star", 32);
  ui::LabelStyle s;
  s.size = ui::kTypeTitle;
  s.anchor = engine::TextLabel::Anchor::MiddleLeft;
  s.alignment = engine::TextLabel::Alignment::Left;
  LabelStars = ui::MakeLabel(header, "LabelStars", {4, 0, -0.2f}, "", s);
  ui::ButtonStyle lb;
  lb.size = {56, 48};
  lb.icon = "goals";
  lb.iconSize = 32;
  GoButtonLeaderBoards =
      &ui::MakeButton(&trans(), "GoButtonLeaderBoards", {}, "GoalList.ButtonLeaderboards", lb)
           ->node();
  GoButtonLeaderBoards->SetActive(false);
  list = ScrollList::Make(&trans(), "List", {}, area, ITEM_HEIGHT);
  // Comes last because it positions the button and shrinks the list, which was made with the full
  // area.
  Layout(area);
}

// For an area of 592 by 760 the header is centred at y 352 and the list is 704 high, centred at
// -28. The list's top edge is then 324, exactly the header's bottom.
void GoalList::Layout(engine::Vec2 area) {
  width_ = area.x;
  if (engine::Node* header = trans().Find("Stars")) {
    header->localPosition = {0, area.y / 2 - HEADER_HEIGHT / 2, -0.5f};
  }
  GoButtonLeaderBoards->localPosition = {area.x / 2 - 40, area.y / 2 - HEADER_HEIGHT / 2, -0.5f};
  list.Resize({0, -HEADER_HEIGHT / 2, 0}, {area.x, area.y - HEADER_HEIGHT});
  for (GoalItem* item : items) item->Layout(width_);
}

void GoalList::Setup() {
  GoalManager* manager = Manager();
  // With no manager hasSetup stays false, so a later showing tries again.
  if (hasSetup || !manager) return;
  int row = 0;
  for (Goal* g : goals::ListedGoals(*manager)) {
    engine::Node* n = app().pool().Spawn(GoalItem::TEMPLATE, list.content);
    char name[32];
    // Uses the row number before RowPosition advances it, so name and position agree.
    std::snprintf(name, sizeof name, "Item-%03d", row);
    n->set_name(name);
    n->localPosition = list.RowPosition(row++);
    auto* item = n->GetComponent<GoalItem>();
    item->Layout(width_);
    item->goal = g;
    g->GoalItem = ComponentRef<GoalItem>(item);
    item->LabelGoalDescription->SetText("");
    item->LabelGoalReward->SetText(goals::RewardLabel(*g));
    items.push_back(item);
  }
  // The 94 extra units leave room after the last row; 35 rows give a length of 2194.
  list.SetContentLength(static_cast<float>(row) * ITEM_HEIGHT + 94);
  hasSetup = true;
}

void GoalList::OnShow() {
  Setup();
  for (GoalItem* item : items) item->Refresh();
  App* app = OwnerAppOf(*this);
  const Options* options = app ? app->globals().options.get() : nullptr;
  // Shows 0 when there are no options to read.
  LabelStars->SetText(std::to_string(options ? options->StarsCount() : 0));
  GoButtonLeaderBoards->SetActive(QvGameSocial::HasGameCenter());
}

}  // namespace game
