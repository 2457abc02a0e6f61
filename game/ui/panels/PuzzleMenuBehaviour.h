#pragma once
// The puzzle menu: the bar of the board in play (hint, shuffle, restart, close). Hint and
// restart are the main scene's commands; both close this bar when they act.
#include "game/ui/panels/MenuBar.h"

namespace game {

class PuzzleMenuBehaviour : public MenuBar {
 public:
  void Awake() override;
  void OnDestroy() override;
  void Build();
  using MenuBar::Layout;

  void ButtonShuffle();
  void ButtonClose();
};

}  // namespace game
