#include "game/ui/panels/GameMenuBehaviour.h"

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/scene/SceneMain.h"
#include "game/ui/panels/ScreenPanel.h"

namespace game {

void GameMenuBehaviour::Awake() {
  ButtonCommands& c = app().commands();
  const char* k = "GameMenuBehaviour";
  c.Register(this, k, "ButtonBoards", [this] { ButtonBoards(); });
  c.Register(this, k, "ButtonOptions", [this] { ButtonOptions(); });
  c.Register(this, k, "ButtonGoals", [this] { ButtonGoals(); });
  c.Register(this, k, "ButtonClose", [this] { ButtonClose(); });
  c.Register(this, k, "ButtonExit", [this] { ButtonExit(); });
  c.Register(this, k, "ButtonCheat", [this] { ButtonCheat(); });
}

void GameMenuBehaviour::OnDestroy() {
  if (App* app = App::Current()) app->commands().RemoveAll(this);
  MenuBar::OnDestroy();
}

void GameMenuBehaviour::Build() {
  std::vector<Item> items = {
      {"ButtonBoards", "boards", "MENU BOARDS", "GameMenuBehaviour.ButtonBoards"},
      {"ButtonOptions", "options", "MENU OPTIONS", "GameMenuBehaviour.ButtonOptions"},
      {"ButtonGoals", "goals", "MENU GOALS", "GameMenuBehaviour.ButtonGoals"},
      {"ButtonClose", "close", "MENU CLOSE", "GameMenuBehaviour.ButtonClose"},
  };
  if (Globals::IsPcBuild()) {
    items.push_back({"ButtonExit", "back", "MENU EXIT", "GameMenuBehaviour.ButtonExit"});
  }
  const auto backings = BuildStrip(items, false);
  SpriteButtonBoards = backings[0];
  SpriteButtonOptions = backings[1];
  SpriteButtonGoals = backings[2];
}

void GameMenuBehaviour::ButtonBoards() {
  SceneMain* main = SceneMain::Instance();
  if (!main || !main->TheBoardGroupList) return;
  main->TheBoardGroupList->Activate();
  CheckActiveButton(SpriteButtonBoards, main->TheBoardGroupList);
}

void GameMenuBehaviour::ButtonOptions() {
  SceneMain* main = SceneMain::Instance();
  if (!main || !main->TheOptionsBehaviour) return;
  main->TheOptionsBehaviour->Activate();
  CheckActiveButton(SpriteButtonOptions, main->TheOptionsBehaviour);
}

void GameMenuBehaviour::ButtonGoals() {
  SceneMain* main = SceneMain::Instance();
  if (!main || !main->TheGoalList) return;
  main->TheGoalList->Activate();
  CheckActiveButton(SpriteButtonGoals, main->TheGoalList);
}

void GameMenuBehaviour::ButtonClose() {
  SceneMain* main = SceneMain::Instance();
  if (main && main->TheBoardList && main->TheBoardList->IsShowing() && main->TheBoardGroupList) {
    // From a group's boards back to the groups; the menu stays open.
    main->TheBoardGroupList->Activate();
    return;
  }
  Activate();
  LastActiveButton = SpriteButtonBoards;
}

void GameMenuBehaviour::ButtonExit() {
  if (App* app = App::Current()) app->RequestQuit();
}

void GameMenuBehaviour::ButtonCheat() {
  SceneMain* main = SceneMain::Instance();
  if (main && main->TheBoard && main->IsBoardPlaying()) main->TheBoard->FinishedBoard();
}

}  // namespace game
