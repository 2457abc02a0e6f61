// What the player triggers: the back and menu keys, taps (buttons first, then the board)
// and the on-screen buttons' commands.
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/board/Board.h"
#include "game/scene/App.h"
#include "game/scene/Globals.h"
#include "game/scene/SceneMain.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"
#include "game/ui/panels/StartupBehaviour.h"

namespace game {
namespace {
// Fast enough that the bar is open before the full screen lands on it.
constexpr float kInstant = 0.01f;
constexpr double kBackExitWindow = 5;
}  // namespace

bool SceneMain::IsBoardPlaying() const {
  return TheBoard && TheBoard->BoardState == Board::BOARD_STATE::PLAYING;
}

void SceneMain::UpdateKeys() {
  const engine::Input& input = *services().input;
  if (input.KeyReleased(engine::Key::Back)) {
    if (PendingQuestion) {
      AnswerPendingQuestion(false);
    } else if (TheBoardList && TheBoardList->IsActive && TheBoardGroupList) {
      TheBoardGroupList->Activate();
    } else if (ThePuzzleMenuBehaviour->IsActive && ThePuzzleMenuBehaviour->IsShowing()) {
      ThePuzzleMenuBehaviour->Activate();
    } else if ((TheGameMenuBehaviour->IsActive && TheGameMenuBehaviour->IsShowing()) ||
               Globals::IsPcBuild()) {
      TheGameMenuBehaviour->Activate();
    } else {
      Invoke(kBackExitWindow, [this] { numBackExitTapped = 0; });
      if (++numBackExitTapped >= 2) {
        // Phones send the app to the background here; it is not closed.
        Globals::Log("Back pressed twice: the app goes to the background.");
      }
    }
  }
  if (input.KeyReleased(engine::Key::Menu) && !tutorial.IsActive() && GoButtonPuzzleMenu &&
      GoButtonPuzzleMenu->ActiveInHierarchy()) {
    ThePuzzleMenuBehaviour->Activate();
  }
}

void SceneMain::OnTap(const engine::Gesture& gesture) {
  const InterfaceTap tap = FindInterfaceTap(scene(), *CameraToolkit, gesture.position);
  QuorvinPanel* barBefore = CurrentBarPanel;
  const bool onMenuButton = tap.node && IsMenuButton(*tap.node);
  if (TheBoard && (!tap.consumed() || onMenuButton)) {
    TheBoard->TapAtWorld(CameraGame->ScreenToWorld(gesture.position).xy());
  }
  if (!tap.button) return;
  if (onMenuButton && barBefore && !CurrentBarPanel) {
    // This tap has just closed a bar; the button that owns that bar only closes it.
    const bool ownBar = (tap.node == GoButtonMenu && barBefore == TheGameMenuBehaviour) ||
                        (tap.node == GoButtonPuzzleMenu && barBefore == ThePuzzleMenuBehaviour);
    if (ownBar) return;
  }
  tap.button->Press();
}

void SceneMain::ButtonMenu() {
  if (tutorial.TutorialMatchMessage) return;
  if (!TheGameMenuBehaviour->IsShowing()) TheGameMenuBehaviour->Activate();
  if (tutorial.TutorialMenuMessage) tutorial.TutorialMenuMessage = false;
}

void SceneMain::ButtonPuzzleMenu() {
  if (tutorial.TutorialMatchMessage) return;
  if (!ThePuzzleMenuBehaviour->IsShowing()) ThePuzzleMenuBehaviour->Activate();
  if (tutorial.TutorialMenuMessage) tutorial.TutorialMenuMessage = false;
}

void SceneMain::ButtonHint() {
  if (!IsBoardPlaying()) return;
  TheBoard->Hint();
  ThePuzzleMenuBehaviour->Activate();
}

void SceneMain::ButtonBoards() {
  if (!TheGameMenuBehaviour->IsShowing()) TheGameMenuBehaviour->Activate(kInstant);
  // The board list's scroll position is reset here once the list exists.
  if (TheBoardGroupList) TheBoardGroupList->Activate(kInstant);
}

void SceneMain::ButtonRestartBoard() {
  if (!IsBoardPlaying()) return;
  ShowMessageBoxYesNo("RESTART BOARD MESSAGE", "YES", "NO",
                      [this](bool confirmed) { MessageBoxRestartBoardReply(confirmed); });
}

void SceneMain::MessageBoxRestartBoardReply(bool confirmed) {
  if (!confirmed || !TheBoard) return;
  if (TheBoard->HasUsedShuffle) {
    ButtonRestart();
  } else {
    TheBoard->RestartBoard();
  }
  ThePuzzleMenuBehaviour->Activate();
}

std::string SceneMain::CurrentBoardFile() const {
  if (auto record = CurrentBoardData()) return record->BoardFile;
  return TheBoard ? TheBoard->BoardFile : std::string();
}

std::string SceneMain::NextStandardBoard(const std::string& current) {
  constexpr std::string_view prefix = "standard/";
  int number = 0;
  if (current.rfind(prefix, 0) == 0) {
    const std::string digits = current.substr(prefix.size());
    number = Globals::TryParseInt(digits, 0);
  }
  char name[32];
  std::snprintf(name, sizeof name, "standard/%03d", number + 1);
  return name;
}

void SceneMain::ButtonRestart() {
  const std::string file = CurrentBoardFile();
  if (!TheBoard || file.empty()) {
    ButtonBoards();
    return;
  }
  TheBoard->CreateBoard(file, false);
  // Goals count the played board and the ad scheduler may show an interstitial once they
  // exist.
}

void SceneMain::ButtonNext() {
  if (TheBoard && !TheBoard->ListAnimationTileMatch.empty()) return;
  // Daily boards and the catalogue's next board come with the board catalogue; until then
  // the standard boards follow each other by number.
  const std::string next = NextStandardBoard(CurrentBoardFile());
  if (!StartBoardFile(next)) ButtonBoards();
}

bool SceneMain::StartBoardFile(const std::string& boardFile) {
  if (!TheBoard) return false;
  TheStartupBehaviour->HideNode();
  if (CurrentMainPanel) CurrentMainPanel->Hide(QuorvinPanel::PANEL_HIDE_TIME, true);
  if (CurrentBarPanel) CurrentBarPanel->Activate();
  TheBoard->Show();
  if (!TheBoard->CreateBoard(boardFile, false)) return false;
  TheBoard->Show();
  return true;
}

void SceneMain::StartTutorialBoard() {
  StartBoardFile(Board::TUTORIAL_BOARD);
}

void SceneMain::AnswerPendingQuestion(bool confirmed) {
  if (!PendingQuestion) return;
  auto reply = std::move(PendingQuestion->reply);
  PendingQuestion.reset();
  if (reply) reply(confirmed);
}

}  // namespace game
