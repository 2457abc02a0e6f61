#include "game/ui/panels/PuzzleMenuBehaviour.h"

#include "game/app/App.h"
#include "game/board/Board.h"
#include "game/scene/SceneMain.h"

namespace game {

void PuzzleMenuBehaviour::Awake() {
  ButtonCommands& c = app().commands();
  c.Register(this, "PuzzleMenuBehaviour", "ButtonShuffle", [this] { ButtonShuffle(); });
  c.Register(this, "PuzzleMenuBehaviour", "ButtonClose", [this] { ButtonClose(); });
}

void PuzzleMenuBehaviour::OnDestroy() {
  if (App* app = App::Current()) app->commands().RemoveAll(this);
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
  SceneMain* main = SceneMain::Instance();
  if (!main || !main->TheBoard || !main->IsBoardPlaying()) return;
  main->TheBoard->Show();
  if (main->TheBoard->Shuffle(false)) Activate();
}

void PuzzleMenuBehaviour::ButtonClose() {
  Activate();
  LastActiveButton = nullptr;
}

}  // namespace game
