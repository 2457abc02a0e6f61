#pragma once
// The game menu: the bar that opens the board lists, the options and the goals (each a full
// screen that replaces the last), closes, and on desktop quits. The button of the open
// screen is marked in the accent colour.
#include "game/ui/panels/MenuBar.h"

namespace game {

class GameMenuBehaviour : public MenuBar {
 public:
  // The icons of the three screen buttons (white, or accent red while their screen shows).
  engine::Sprite* SpriteButtonBoards = nullptr;
  engine::Sprite* SpriteButtonOptions = nullptr;
  engine::Sprite* SpriteButtonGoals = nullptr;

  void Awake() override;
  void OnDestroy() override;
  // Builds the bar's strip and buttons (the scene calls it once).
  void Build();
  using MenuBar::Layout;

  void ButtonBoards();
  void ButtonOptions();
  void ButtonGoals();
  void ButtonClose();
  void ButtonExit();
  // Finishes the board in play at once (a debug command: no on-screen button in releases).
  void ButtonCheat();

 private:
  QuorvinPanel* Screen(MenuHost::Screen screen) const;
  // Toggles the screen and marks its button.
  void OpenScreen(MenuHost::Screen screen, engine::Sprite* button);
};

}  // namespace game
