// What the player triggers: the back and menu keys, taps and the board's keys through the
// scene's routing table (InputRoutes.h), and the on-screen buttons' commands.
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ads/QuorvinAdSystem.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/board/BoardKeyboard.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/goals/GoalManager.h"
#include "game/scene/InputRoutes.h"
#include "game/scene/SceneMain.h"
#include "game/scene/SceneMainAdapters.h"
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

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}
}  // namespace

// A missing board counts as not playing, so a command that returns early on false can use TheBoard
// afterwards without a null check of its own.
bool SceneMain::IsBoardPlaying() const {
  return TheBoard && TheBoard->BoardState == Board::BOARD_STATE::PLAYING;
}

// The adapter gets the scene's panels in one bundle and the scene's live state and actions in the
// other. The lambdas capture this, so the questions are answered when a key or tap arrives, not
// when the routes are built, and the adapter must not outlive the scene.
void SceneMain::BuildRoutes() {
  routeAdapter_ = std::make_unique<RouteAdapter>(
      RouteAdapter::Parts{.messageBox = TheMessageBoxBehaviour,
                          .boardGroups = TheBoardGroupList,
                          .boards = TheBoardList,
                          .gameMenu = TheGameMenuBehaviour,
                          .puzzleMenu = ThePuzzleMenuBehaviour,
                          .buttonMenu = GoButtonMenu,
                          .buttonPuzzleMenu = GoButtonPuzzleMenu,
                          .tutorial = TheTutorial,
                          .board = TheBoard,
                          .keyboard = TheBoardKeyboard},
      RouteAdapter::Scene{
          .currentBar = CurrentBarPanel,
          .backPresses = numBackExitTapped,
          .timer = *this,
          .isInterstitialCovering = [this] { return IsInterstitialCovering(); },
          .interstitialBack = [this] { InterstitialBack(); },
          .accountsTakeBack = [this] { return AccountsTakeBack(); },
          .noteBarFromKey = [this](QuorvinPanel* bar) { NoteBarFromKey(bar); },
          .screenHasKeyFocus = [this] { return ScreenHasKeyFocus(); },
          .screenKey = [this](const engine::KeyEvent& key) { ScreenKey(key); },
      });
  // The routes are made from *routeAdapter_, so the adapter has to exist before this line and be
  // kept for as long as the router is.
  router_ = InputRouter(MainSceneRoutes(*routeAdapter_));
}

// Acts on the release, so holding a key down does not repeat the command. If both keys come up in
// the same frame, Back is routed before Menu.
void SceneMain::UpdateKeys() {
  const engine::Input& input = *services().input;
  if (input.KeyReleased(engine::Key::Back)) router_.Back();
  if (input.KeyReleased(engine::Key::Menu)) router_.Menu();
}

// The interface is searched before routing, and the router gets the node and button found together
// with the raw position, so the choice between interface and board is made in the routing table
// and not here.
void SceneMain::OnTap(const engine::Gesture& gesture) {
  const InterfaceTap found = FindInterfaceTap(scene(), *CameraToolkit, gesture.position);
  router_.Tap({gesture.position, found.node, found.button});
}

// Ignored while the tutorial's match message is up. The IsShowing test makes a second press
// harmless: an open bar is not activated again.
void SceneMain::ButtonMenu() {
  if (TheTutorial->TutorialMatchMessage) return;
  if (!TheGameMenuBehaviour->IsShowing()) TheGameMenuBehaviour->Activate();
}

void SceneMain::ButtonPuzzleMenu() {
  if (TheTutorial->TutorialMatchMessage) return;
  if (!ThePuzzleMenuBehaviour->IsShowing()) ThePuzzleMenuBehaviour->Activate();
}

// The bar opens after the hint and without going through NoteBarFromKey, so this call does not
// hand the arrow and Enter keys from the board to the bar.
void SceneMain::ButtonHint() {
  if (!IsBoardPlaying()) return;
  TheBoard->Hint();
  ThePuzzleMenuBehaviour->Activate();
}

// Opens the menu bar first and the board list after it, both at kInstant. ButtonRestart and
// ButtonNext also come here when they have no board to go on with.
void SceneMain::ButtonBoards() {
  if (!TheGameMenuBehaviour->IsShowing()) TheGameMenuBehaviour->Activate(kInstant);
  // The list's remembered scroll index is cleared only when no board is current; otherwise it is
  // left alone. This has to happen before the list is activated below.
  if (TheBoardGroups && !CurrentRecord()) TheBoardGroups->boardList.LastScrollbarIndex = 0;
  if (TheBoardGroupList) TheBoardGroupList->Activate(kInstant);
}

// Only asks the question. The restart itself waits for the answer, which arrives through the
// callback after this method has returned.
void SceneMain::ButtonRestartBoard() {
  if (!IsBoardPlaying()) return;
  TheMessageBoxBehaviour->Show(
      MessageBoxBehaviour::MSGBOX_TYPE::YES_NO, Text("RESTART BOARD MESSAGE"), Text("YES"),
      Text("NO"), "",
      [this](MessageBoxBehaviour::MSGBOX_RESULT r) { MessageBoxRestartBoardReply(r); });
}

// The answer comes later than the question, so TheBoard is tested again here. Any result but
// CONFIRM leaves the board and the bars as they are.
void SceneMain::MessageBoxRestartBoardReply(MessageBoxBehaviour::MSGBOX_RESULT result) {
  if (result != MessageBoxBehaviour::MSGBOX_RESULT::CONFIRM || !TheBoard) return;
  // After a shuffle the board is created again from its file through ButtonRestart, which also
  // informs the goals and asks for an interstitial. Without one, RestartBoard is enough and
  // neither of those happens.
  if (TheBoard->HasUsedShuffle) {
    ButtonRestart();
  } else {
    TheBoard->RestartBoard();
  }
  ThePuzzleMenuBehaviour->Activate();
}

// The catalogue's current record wins over the board's own file name. The board is asked only when
// there is no record, and the result is empty when there is neither.
std::string SceneMain::CurrentBoardFile() const {
  if (const auto record = CurrentRecord()) return record->BoardFile;
  return TheBoard ? TheBoard->BoardFile : std::string();
}

// Needs both a board and a current record, since the file to load is taken from the record. With
// either missing the player is sent to the board list instead.
void SceneMain::ButtonRestart() {
  const std::shared_ptr<BoardData> record = CurrentRecord();
  if (!TheBoard || !record) {
    if (TheBoardGroups) TheBoardGroups->boardList.LastScrollbarIndex = 0;
    ButtonBoards();
    return;
  }
  TheBoard->CreateBoard(record->BoardFile, false);
  if (GoalManager* goals = Goals()) goals->SetPlayedBoard();
  if (QuorvinAdSystem* ads = AdSystem()) ads->ShowInterstitial();
}

// Does nothing while tiles of a match are still being animated, so the board is not replaced under
// them. Otherwise it ends in one of three places: the board list, the daily calendar or the next
// board.
void SceneMain::ButtonNext() {
  if (TheBoard && !TheBoard->ListAnimationTileMatch.empty()) return;
  const std::shared_ptr<BoardData> record = CurrentRecord();
  if (!record || !TheBoardGroups) {
    if (TheBoardGroups) TheBoardGroups->boardList.LastScrollbarIndex = 0;
    ButtonBoards();
    return;
  }
  // A daily board does not go on to SelectNextBoard. The list is opened first and the calendar
  // after it, so the calendar is the last screen activated.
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

// False has two meanings for the caller. Without a board nothing has been touched; when
// CreateBoard fails, the title and the full screen have already been told to hide and the board
// has been shown.
bool SceneMain::StartBoardFile(const std::string& boardFile) {
  if (!TheBoard) return false;
  // A board chosen from the lists while the first start's title still waits for its tap (the
  // desktop's Escape reaches the menu there): the title waits no longer, or the board would
  // ignore every tap and key.
  if (TheTutorial) TheTutorial->TutorialTouchMessage = false;
  TheStartupBehaviour->HideNode();
  if (CurrentMainPanel) CurrentMainPanel->Hide(QuorvinPanel::PANEL_HIDE_TIME, true);
  if (CurrentBarPanel) CurrentBarPanel->Activate();
  TheBoard->Show();
  if (!TheBoard->CreateBoard(boardFile, false)) return false;
  TheBoard->Show();
  return true;
}

// The board is selected before the match message starts, so the message appears over the
// tutorial's board. Without a catalogue neither step is taken.
void SceneMain::StartTutorialBoard() {
  if (!TheBoardGroups) return;
  TheBoardGroups->boardList.SelectedBoard(TheBoardGroups->TutorialBoardData);
  TheTutorial->StartTutorialMatchMessage();
}

// CONFIRM is the answer that opens the privacy policy here. Any other result returns before
// CancelClose is set, and so lets the box close.
void SceneMain::MessageBoxAdsConsent(MessageBoxBehaviour::MSGBOX_RESULT result) {
  if (result != MessageBoxBehaviour::MSGBOX_RESULT::CONFIRM) return;
  // Without a server there is no page to open: the copy packaged with the server's content
  // (content/site/privacy.html) says the same.
  const std::string privacy = Globals::GetPrivacyPolicyUrl();
  if (privacy.empty()) {
    Globals::Log("No server: the privacy policy is not opened");
  } else if (services().device) {
    services().device->OpenURL(privacy);
  }
  // The box stays until the player accepts.
  TheMessageBoxBehaviour->CancelClose = true;
}

}  // namespace game
