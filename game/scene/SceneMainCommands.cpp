// What the player triggers: the back and menu keys, taps (buttons first, then the board)
// and the on-screen buttons' commands.
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/goals/GoalManager.h"
#include "game/scene/SceneMain.h"
#include "game/settings/TextManager.h"
#include "game/tutorial/Tutorial.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"
#include "game/ui/panels/StartupBehaviour.h"

namespace game {
namespace {
// Fast enough that the bar is open before the full screen lands on it.
constexpr float kInstant = 0.01f;
constexpr double kBackExitWindow = 5;

std::string Text(std::string_view id) {
  const auto& texts = Globals::Get().textManager;
  return texts ? texts->GetText(id) : std::string(id);
}
}  // namespace

bool SceneMain::IsBoardPlaying() const {
  return TheBoard && TheBoard->BoardState == Board::BOARD_STATE::PLAYING;
}

void SceneMain::UpdateKeys() {
  const engine::Input& input = *services().input;
  if (input.KeyReleased(engine::Key::Back)) {
    if (TheMessageBoxBehaviour && TheMessageBoxBehaviour->IsActive) {
      TheMessageBoxBehaviour->ButtonBack();
    } else if (AccountsTakeBack()) {
      // A dialog or the login screen of the accounts panel closed; the panel stays.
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
  if (input.KeyReleased(engine::Key::Menu) && !TheTutorial->IsActive &&
      !TheTutorial->TutorialTouchMessage && GoButtonPuzzleMenu &&
      GoButtonPuzzleMenu->ActiveInHierarchy()) {
    ThePuzzleMenuBehaviour->Activate();
  }
}

void SceneMain::OnTap(const engine::Gesture& gesture) {
  const InterfaceTap tap = FindInterfaceTap(scene(), *CameraToolkit, gesture.position);
  QuorvinPanel* barBefore = CurrentBarPanel;
  const bool onMenuButton = tap.node && IsMenuButton(*tap.node);
  if (TheBoard && (!tap.consumed() || onMenuButton)) {
    TheBoard->Tap(gesture.position);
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
  if (TheTutorial->TutorialMatchMessage) return;
  if (!TheGameMenuBehaviour->IsShowing()) TheGameMenuBehaviour->Activate();
}

void SceneMain::ButtonPuzzleMenu() {
  if (TheTutorial->TutorialMatchMessage) return;
  if (!ThePuzzleMenuBehaviour->IsShowing()) ThePuzzleMenuBehaviour->Activate();
}

void SceneMain::ButtonHint() {
  if (!IsBoardPlaying()) return;
  TheBoard->Hint();
  ThePuzzleMenuBehaviour->Activate();
}

void SceneMain::ButtonBoards() {
  if (!TheGameMenuBehaviour->IsShowing()) TheGameMenuBehaviour->Activate(kInstant);
  if (TheBoardGroups && !CurrentRecord()) TheBoardGroups->boardList.LastScrollbarIndex = 0;
  if (TheBoardGroupList) TheBoardGroupList->Activate(kInstant);
}

void SceneMain::ButtonRestartBoard() {
  if (!IsBoardPlaying()) return;
  TheMessageBoxBehaviour->Show(
      MessageBoxBehaviour::MSGBOX_TYPE::YES_NO, Text("RESTART BOARD MESSAGE"), Text("YES"),
      Text("NO"), "",
      [this](MessageBoxBehaviour::MSGBOX_RESULT r) { MessageBoxRestartBoardReply(r); });
}

void SceneMain::MessageBoxRestartBoardReply(MessageBoxBehaviour::MSGBOX_RESULT result) {
  if (result != MessageBoxBehaviour::MSGBOX_RESULT::CONFIRM || !TheBoard) return;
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

void SceneMain::ButtonRestart() {
  const std::shared_ptr<BoardData> record = CurrentRecord();
  if (!TheBoard || !record) {
    if (TheBoardGroups) TheBoardGroups->boardList.LastScrollbarIndex = 0;
    ButtonBoards();
    return;
  }
  TheBoard->CreateBoard(record->BoardFile, false);
  if (GoalManager* goals = Goals()) goals->SetPlayedBoard();
  // The ad scheduler may show an interstitial here once it exists.
}

void SceneMain::ButtonNext() {
  if (TheBoard && !TheBoard->ListAnimationTileMatch.empty()) return;
  const std::shared_ptr<BoardData> record = CurrentRecord();
  if (!record || !TheBoardGroups) {
    if (TheBoardGroups) TheBoardGroups->boardList.LastScrollbarIndex = 0;
    ButtonBoards();
    return;
  }
  if (record->IsDailyExclusive) {
    ButtonBoards();
    if (TheDailyScreenBehaviour) TheDailyScreenBehaviour->Activate(kInstant);
    return;
  }
  TheBoardGroups->boardList.SelectNextBoard();
}

void SceneMain::ButtonPlay() {
  // Without a current board the title's play button starts where the tutorial leads: the
  // first board of the catalogue's order.
  if (TheBoardGroups && !CurrentRecord()) {
    TheBoardGroups->boardList.CurrentBoardData = TheBoardGroups->TutorialBoardData;
  }
  ButtonNext();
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
  if (!TheBoardGroups) return;
  TheBoardGroups->boardList.SelectedBoard(TheBoardGroups->TutorialBoardData);
  TheTutorial->StartTutorialMatchMessage();
}

void SceneMain::MessageBoxAdsConsent(MessageBoxBehaviour::MSGBOX_RESULT result) {
  if (result != MessageBoxBehaviour::MSGBOX_RESULT::CONFIRM) return;
  if (services().device) services().device->OpenURL(std::string(Globals::PRIVACY_POLICY_URL));
  // The box stays until the player accepts.
  TheMessageBoxBehaviour->CancelClose = true;
}

}  // namespace game
