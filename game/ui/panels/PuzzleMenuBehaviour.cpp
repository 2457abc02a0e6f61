/*
 * Runs the bar for the board in play. Shuffle and close are registered here and removed in
 * OnDestroy, while the hint and restart buttons name commands of SceneMain, which this class does
 * not register.
 */
#include "game/ui/panels/PuzzleMenuBehaviour.h"

#include "game/app/App.h"

namespace game {

void PuzzleMenuBehaviour::Awake() {
  ButtonCommands& c = app().commands();
  c.Register(this, "PuzzleMenuBehaviour", "ButtonShuffle", [this] { ButtonShuffle(); });
  c.Register(this, "PuzzleMenuBehaviour", "ButtonClose", [this] { ButtonClose(); });
}

void PuzzleMenuBehaviour::OnDestroy() {
  app().commands().RemoveAll(this);
  MenuBar::OnDestroy();
}

void PuzzleMenuBehaviour::Build() {
  BuildStrip(
      {
          {"ButtonHint", "hint", "MENU HINT", "SceneMain.ButtonHint"},
          {"ButtonShuffle", "shuffle", "MENU SHUFFLE", "PuzzleMenuBehaviour.ButtonShuffle"},
          {"ButtonRestart", "restart", "MENU RESTART", "SceneMain.ButtonRestartBoard"},
          {"ButtonClose", "close", "MENU CLOSE", "PuzzleMenuBehaviour.ButtonClose"},
      },
      true);
}

void PuzzleMenuBehaviour::ButtonShuffle() {
  if (!menuHost || !menuHost->IsBoardPlaying()) return;
  // The bar is toggled only after tiles have moved, so a shuffle that does nothing leaves it open.
  if (menuHost->ShuffleBoard()) Activate();
}

void PuzzleMenuBehaviour::ButtonClose() {
  Activate();
  LastActiveButton = nullptr;
}

}  // namespace game
