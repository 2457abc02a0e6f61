/*
 * Runs the bar that opens the board groups, options and goals screens. Awake registers the
 * commands under the names that Build gives to the strip's buttons, so the two lists have to
 * agree. A tap on a screen button goes through OpenScreen, which asks the host for the panel,
 * activates it and marks the icon. Without a host no screen opens, but the bar can still close.
 */
#include "game/ui/panels/GameMenuBehaviour.h"

#include "game/app/App.h"
#include "game/app/Globals.h"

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
  // The registered callbacks capture this object, so they have to leave the registry before it
  // goes.
  app().commands().RemoveAll(this);
  MenuBar::OnDestroy();
}

void GameMenuBehaviour::Build() {
  std::vector<Item> items = {
      {"ButtonBoards", "boards", "MENU BOARDS", "GameMenuBehaviour.ButtonBoards"},
      {"ButtonOptions", "options", "MENU OPTIONS", "GameMenuBehaviour.ButtonOptions"},
      {"ButtonGoals", "goals", "MENU GOALS", "GameMenuBehaviour.ButtonGoals"},
      {"ButtonClose", "close", "MENU CLOSE", "GameMenuBehaviour.ButtonClose"},
  };
  // The exit entry goes last, so indices 0 to 2 of the returned icons stay the same on every
  // platform.
  if (Globals::IsPcBuild()) {
    items.push_back({"ButtonExit", "back", "MENU EXIT", "GameMenuBehaviour.ButtonExit"});
  }
  const auto backings = BuildStrip(items, false);
  SpriteButtonBoards = backings[0];
  SpriteButtonOptions = backings[1];
  SpriteButtonGoals = backings[2];
}

QuorvinPanel* GameMenuBehaviour::Screen(MenuHost::Screen screen) const {
  return menuHost ? menuHost->ScreenOf(screen) : nullptr;
}

void GameMenuBehaviour::OpenScreen(MenuHost::Screen screen, engine::Sprite* button) {
  QuorvinPanel* panel = Screen(screen);
  if (!panel) return;
  // Activate comes first because CheckActiveButton reads IsShowing to choose the colour: a second
  // tap that closes the screen turns its icon white again.
  panel->Activate();
  CheckActiveButton(button, panel);
}

void GameMenuBehaviour::ButtonBoards() {
  OpenScreen(MenuHost::Screen::BoardGroups, SpriteButtonBoards);
}

void GameMenuBehaviour::ButtonOptions() {
  OpenScreen(MenuHost::Screen::Options, SpriteButtonOptions);
}

void GameMenuBehaviour::ButtonGoals() {
  OpenScreen(MenuHost::Screen::Goals, SpriteButtonGoals);
}

void GameMenuBehaviour::ButtonClose() {
  QuorvinPanel* boards = Screen(MenuHost::Screen::Boards);
  QuorvinPanel* groups = Screen(MenuHost::Screen::BoardGroups);
  if (boards && boards->IsShowing() && groups) {
    // From a group's boards back to the groups; the menu stays open.
    groups->Activate();
    return;
  }
  Activate();
  // Set after Activate, since OnHide clears this field. Only the record changes here, not the
  // icon's colour.
  LastActiveButton = SpriteButtonBoards;
}

void GameMenuBehaviour::ButtonExit() {
  app().RequestQuit();
}

void GameMenuBehaviour::ButtonCheat() {
  if (menuHost && menuHost->IsBoardPlaying()) menuHost->FinishBoard();
}

}  // namespace game
