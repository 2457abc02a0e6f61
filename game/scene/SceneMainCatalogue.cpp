// The main scene's side of the board catalogue and the goals: it owns the catalogue, builds
// the list screens into their panels, answers the catalogue's questions about the board in
// play, turns the board's finishes and matches into progress records and goal checks, and
// shows the goals' popups and reminders.
//
// The catalogue's screen calls (the rows, the marked board, the calendar) are answered by
// CatalogueScreens; only the calls about the board in play reach the bridge below, because
// the scene's own `LoadTileset` already answers with an error text.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/board/Board.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/catalogue/screens/BoardListScreen.h"
#include "game/catalogue/screens/CatalogueScreens.h"
#include "game/catalogue/screens/DailyScreenBehaviour.h"
#include "game/credits/CreditsBehaviour.h"
#include "game/goals/Goal.h"
#include "game/goals/GoalManager.h"
#include "game/goals/screens/GoalList.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/platform/QvLibrary.h"
#include "game/scene/SceneMain.h"
#include "game/scene/SceneMainAdapters.h"
#include "game/settings/Options.h"
#include "game/tutorial/HelpBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/panels/ScreenPanel.h"
#include "game/ui/panels/StartupBehaviour.h"

namespace game {

// Passes the catalogue's calls about the board in play on to the scene. It keeps no state besides
// a reference to the scene, which owns it, so it must not be used after the scene is gone.
// CreateCatalogue makes it and BuildListScreens hands it to the catalogue's screens.
class SceneMain::CatalogueBridge : public CataloguePlayHost {
 public:
  explicit CatalogueBridge(SceneMain& main) : main_(main) {}

  // The first tile set of the run is on the board (a board started earlier would be dealt
  // again when it arrives).
  bool IsTilesetLoaded() const override { return main_.startupLoadTileset; }
  // The catalogue's call returns nothing, so an error text from the scene ends as a warning in the
  // log and the caller does not learn of the failure.
  void LoadTileset(const std::string& name) override {
    const std::string error = main_.LoadTileset(name);
    if (!error.empty()) engine::Log::Warn("{}", error);
  }
  // A restored board's clock waits for the next match, but its pairs and time are the
  // player's all the same: leaving it is asked too.
  bool IsBoardPlayingWithTimer() const override {
    const Board* b = main_.TheBoard;
    // The board is touched only after IsBoardPlaying() has said yes, so that test has to stay
    // first. A restored board with its clock stopped but a BoardTime of 95 counts as played; a
    // fresh one with no time and an empty undo list does not, and is left without a question.
    return main_.IsBoardPlaying() && (b->StartedTime || b->BoardTime > 0 || !b->UndoList().empty());
  }
  void AskYesNo(const std::string& textId, const std::string& yesId, const std::string& noId,
                std::function<void(bool)> reply) override {
    main_.ShowMessageBoxYesNo(textId, yesId, noId, std::move(reply));
  }
  void ShowAndCreateBoard(const std::string& boardFile) override {
    if (!main_.TheBoard) return;
    main_.TheBoard->Show();
    main_.TheBoard->CreateBoard(boardFile, false);
  }
  void ShowInterstitialIfDue() override { main_.ShowInterstitialIfDue(); }
  void HidePanelsForBoard() override {
    if (main_.CurrentMainPanel) main_.CurrentMainPanel->Hide(QuorvinPanel::PANEL_HIDE_TIME, true);
    if (main_.CurrentBarPanel) main_.CurrentBarPanel->Activate();
    if (main_.TheStartupBehaviour) main_.TheStartupBehaviour->HideNode();
    // The first start's title waits for its tap no longer (see StartBoardFile).
    if (main_.TheTutorial) main_.TheTutorial->TutorialTouchMessage = false;
  }

 private:
  SceneMain& main_;
};

// Both are defined in this file, below CatalogueBridge, because destroying an owned object needs
// its complete type and the bridge's body is found only here.
SceneMain::SceneMain() = default;
SceneMain::~SceneMain() = default;

void SceneMain::CreateCatalogue() {
  // The catalogue comes first, and before BuildScene: ConnectMessages, the options hook below and
  // the list screens all keep plain pointers or references to it. Replacing it later would leave
  // them pointing at a destroyed object.
  TheBoardGroups = std::make_unique<BoardGroupList>(AppOf(*this));
  catalogueBridge_ = std::make_unique<CatalogueBridge>(*this);
  // The goals' host reads the parts through these fields, filled when the scene is built.
  const GoalAdapter::Parts goalParts{.stars = TheStarsBehaviour,
                                     .popup = ThePopupMessageBehaviour,
                                     .catalogue = TheBoardGroups,
                                     .app = AppOf(*this)};
  goalAdapter_ = std::make_unique<GoalAdapter>(
      goalParts, [this](const std::string& name, const std::string& parameter) {
        AnalyticsLogEvent(name, parameter);
      });
  if (GoalManager* goals = Goals()) {
    // The goal manager is held by the globals, while its host belongs to this scene; the pointer
    // given here is good only as long as the scene lives.
    goals->SetHost(goalAdapter_.get());
    TheBoardGroups->boardList.SetPlayedBoards(goals);
  }
  if (auto& options = Globals::Get().options) {
    // The hook may be called repeatedly: once the catalogue has run its setup, further calls do
    // nothing.
    options->hooks.setUpBoardGroups = [g = TheBoardGroups.get()] {
      if (!g->hasRunSetup) g->ForceSetup();
    };
  }
}

GoalManager* SceneMain::Goals() const {
  return Globals::Get().goalManager.get();
}

void SceneMain::BuildListScreens() {
  // A null panel, or one that is not a ScreenPanel, gives a null content node, because
  // dynamic_cast turns both into null.
  auto content = [](QuorvinPanel* p) {
    auto* screen = dynamic_cast<ScreenPanel*>(p);
    return screen ? screen->content : nullptr;
  };
  auto* groupPanel = dynamic_cast<ScreenPanel*>(TheBoardGroupList);
  // One area, measured on the group panel, sizes every list and page built here. The 560 x 400
  // stands in only when that panel is no ScreenPanel.
  const engine::Vec2 area = groupPanel ? groupPanel->ContentArea() : engine::Vec2{560, 400};
  TheCatalogueScreens = std::make_unique<CatalogueScreens>(*TheBoardGroups, catalogueBridge_.get());
  TheCatalogueScreens->Build(content(TheBoardGroupList), content(TheBoardList),
                             content(TheDailyScreenBehaviour), area);
  ListNavigation navigation;
  navigation.showBoardList = [this] {
    if (TheBoardList) TheBoardList->Activate();
  };
  navigation.showDaily = [this] {
    if (TheDailyScreenBehaviour) TheDailyScreenBehaviour->Activate();
  };
  TheCatalogueScreens->SetNavigation(std::move(navigation));
  // The daily screen can be wired only after Build, which comes before this test; its error
  // reports then take the same path as the scene's own.
  if (TheCatalogueScreens->daily) {
    TheCatalogueScreens->daily->reportError = [this](const std::string& report) {
      CrashLog(report);
    };
  }
  // The save was loaded before the screens existed: they catch up with its setup now.
  TheCatalogueScreens->CreateDailyBoardItem();
  TheCatalogueScreens->ShowGroupList();
  if (engine::Node* goals = content(TheGoalList)) TheGoalListScreen = BuildGoalList(goals, area);

  CatalogueScreens* screens = TheCatalogueScreens.get();
  // Sets what a panel does on each showing, replacing any earlier onShow. A panel of another kind
  // is passed over silently.
  auto hook = [](QuorvinPanel* p, std::function<void()> onShow) {
    if (auto* screen = dynamic_cast<ScreenPanel*>(p)) screen->onShow = std::move(onShow);
  };
  hook(TheBoardGroupList, [screens] {
    if (screens->groupList) screens->groupList->OnShow();
  });
  hook(TheBoardList, [screens] {
    if (screens->boardList) screens->boardList->OnShow();
  });
  hook(TheDailyScreenBehaviour, [screens] {
    if (screens->daily) screens->daily->OnShow();
  });
  if (engine::Node* help = content(TheHelpBehaviour)) {
    // The page and its hook are made together, so the hook can use TheHelpPage without a test. The
    // goal list's hook below is set in any case and therefore has to check.
    TheHelpPage = BuildHelpPage(help, area, tutorialAdapter_.get());
    hook(TheHelpBehaviour, [this] { TheHelpPage->OnShow(); });
  }
  BuildCreditsPage(area);
  hook(TheGoalList, [this] {
    if (TheGoalListScreen) TheGoalListScreen->OnShow();
  });
}

// Uses the group panel's area for all the lists and pages, as BuildListScreens does. Each is
// tested because some are built only when their panel has a content node.
void SceneMain::LayoutListScreens() {
  auto* groupPanel = dynamic_cast<ScreenPanel*>(TheBoardGroupList);
  if (!groupPanel) return;
  const engine::Vec2 area = groupPanel->ContentArea();
  if (TheCatalogueScreens) TheCatalogueScreens->Layout(area);
  if (TheGoalListScreen) TheGoalListScreen->Layout(area);
  if (TheHelpPage) TheHelpPage->Layout(area);
  if (TheCreditsPage) TheCreditsPage->Layout(area);
}

// Null means either that there is no catalogue or that no catalogue board is current; callers
// treat the two alike.
std::shared_ptr<BoardData> SceneMain::CurrentRecord() const {
  return TheBoardGroups ? TheBoardGroups->boardList.CurrentBoardData : nullptr;
}

bool SceneMain::SelectBoardFile(const std::string& boardFile) {
  if (!TheBoardGroups || !TheBoard) return false;
  BoardGroupList& groups = *TheBoardGroups;
  std::shared_ptr<BoardData> record;
  // The tutorial has a record of its own, so it is tested before the searches. Next comes the main
  // list, where a position of 0 is a valid find and a negative one sends the search on to the
  // daily boards.
  if (boardFile == Board::TUTORIAL_BOARD) {
    record = groups.TutorialBoardData;
  } else if (const int32_t pos = groups.FindBoardData(boardFile); pos >= 0) {
    record = groups.ListAllBoardDataItems[static_cast<size_t>(pos)];
  } else {
    record = groups.FindDailyBoardData(boardFile);
  }
  if (!record) {
    // A board without a record still starts, but the previous board's record is let go first, so
    // that it does not stay current beside a board it does not describe.
    groups.boardList.CurrentBoardData = nullptr;
    return StartBoardFile(boardFile);
  }
  groups.boardList.SelectedBoard(record);
  // The board in play may first ask whether to leave it.
  const bool asked = TheMessageBoxBehaviour && TheMessageBoxBehaviour->CurrentItem;
  // Success is judged by what the selection left behind: either a message box is open, or the
  // board already carries the wanted file. True can therefore mean that the start still waits for
  // the player's answer.
  return asked || TheBoard->BoardFile == boardFile;
}

std::optional<BoardRecord> SceneMain::BoardAdapter::CurrentBoardData() const {
  const std::shared_ptr<BoardData> data = CurrentRecord();
  if (!data) return std::nullopt;
  // The board gets a copy, so changing it does not change the catalogue; a finish comes back
  // through SetCurrentBoardData.
  BoardRecord r;
  r.BoardFile = data->BoardFile;
  r.BoardNumber = data->BoardNumber;
  r.Completed = data->Completed;
  r.CompletedTime = data->CompletedTime;
  r.CompletedStars = {data->CompletedStars[0], data->CompletedStars[1], data->CompletedStars[2]};
  // Compares the pointers: the record is the tutorial's only if it is the very object the
  // catalogue keeps for it.
  r.IsTutorial = data == p_.catalogue->TutorialBoardData;
  return r;
}

void SceneMain::BoardAdapter::SetCurrentBoardData(const BoardRecord& record) {
  const std::shared_ptr<BoardData> data = CurrentRecord();
  // Only a finish of the board that is still current is written. If the record names one file and
  // the catalogue has moved on to another, the result is dropped and not credited to the wrong
  // board.
  if (!data || data->BoardFile != record.BoardFile || !record.Completed) return;
  const rules::Stars& s = record.CompletedStars;
  // Only the stars and the time are handed over; the board number and the tutorial mark of the
  // copy are not written back.
  data->RecordFinish({s.one, s.two, s.three}, record.CompletedTime);
}

void SceneMain::BoardAdapter::SetCurrentBoard(const std::string& boardFile) {
  BoardGroupList* catalogue = p_.catalogue.get();
  if (!catalogue) return;
  // The tutorial's record is set directly from its own field, as SelectBoardFile also takes it
  // from there, and not looked up by file name.
  if (boardFile == Board::TUTORIAL_BOARD) {
    catalogue->boardList.CurrentBoardData = catalogue->TutorialBoardData;
    return;
  }
  catalogue->boardList.SetCurrentBoard(boardFile);
}

bool SceneMain::BoardAdapter::IsCatalogueBoard(const std::string& boardFile) const {
  const BoardGroupList* catalogue = p_.catalogue.get();
  if (!catalogue) return false;
  // The main list answers with a position, where 0 is already a find, and the daily search with a
  // record or null. A hit in either is enough.
  return catalogue->FindBoardData(boardFile) >= 0 ||
         catalogue->FindDailyBoardData(boardFile) != nullptr;
}

std::string SceneMain::BoardAdapter::TilesetOption() const {
  const auto& options = p_.globals.options;
  return options ? options->Tileset : std::string();
}

void SceneMain::BoardAdapter::SetMatchedTile(const std::vector<rules::MatchedPair>& undoList) {
  // The goals receive the whole undo list after a match, not just the latest pair.
  if (GoalManager* goals = Goals()) goals->SetMatchedTile(undoList);
}

void SceneMain::BoardAdapter::SetCompletedBoard(const BoardRecord& record) {
  GoalManager* goals = Goals();
  if (!goals) return;
  const std::shared_ptr<BoardData> data = CurrentRecord();
  // The goals hear of the finish even when the current record belongs to another board or is
  // missing; they then get null in place of a record.
  goals->SetCompletedBoard(data && data->BoardFile == record.BoardFile ? data.get() : nullptr);
}

int32_t SceneMain::BoardAdapter::NumCompletedBoards() const {
  const GoalManager* goals = Goals();
  return goals ? goals->NumCompletedBoards : 0;
}

bool SceneMain::GoalAdapter::IsMainSceneReady() const {
  // Both are needed: the main scene must be the active one, and its object must exist.
  return p_.app.activeScene() == Globals::SCENE_MAIN && p_.app.sceneMain() != nullptr;
}

void SceneMain::GoalAdapter::QueueGoalPopup(const std::string& text, const std::string& icon,
                                            const Goal& goal, std::function<void()> onShow) {
  // Without a popup part the call does nothing, and onShow is dropped along with the popup.
  if (p_.popup) p_.popup->Show(text, icon, false, false, &goal, std::move(onShow));
}

void SceneMain::GoalAdapter::ReportGoal(const Goal& goal, bool firstTime) {
  // The desktop has no game service; the first report is an analytics event.
  if (firstTime) logEvent_("Got Achievement", goal.ID);
}

int32_t SceneMain::GoalAdapter::CountNumAllStarsCompletedBoards() const {
  return p_.catalogue ? p_.catalogue->CountNumAllStarsCompletedBoards() : 0;
}

void SceneMain::GoalAdapter::CancelLocalNotification(int32_t id) {
  if (const auto& platform = p_.app.globals().platform) {
    platform->library().CancelNotification(id);
  }
}

int32_t SceneMain::GoalAdapter::ScheduleLocalNotification(const LocalNotification& n) {
  const auto& platform = p_.app.globals().platform;
  // Without a platform nothing is scheduled and the answer is -1; otherwise the library's own
  // answer is returned unchanged.
  if (!platform) return -1;
  QvLibrary* lib = &platform->library();
  ReminderSettings r;
  // The delay is limited while still 64 bits wide, then narrowed. A delay of -5 becomes 0, and
  // 3,000,000,000 becomes 2,147,483,647; narrowed without the limit, the latter would wrap to a
  // negative number.
  r.seconds = static_cast<int32_t>(std::clamp<int64_t>(n.delaySeconds, 0, INT32_MAX));
  r.title = n.title;
  r.subtitle = n.subtitle;
  r.tickerText = n.tickerText;
  r.extraData = n.extraData;
  r.smallIcon = n.smallIcon;
  r.largeIcon = n.largeIcon;
  r.requestCode = n.requestCode;
  r.sound = n.sound;
  r.vibration = n.vibrate;
  return lib->ScheduleNotification(r);
}

}  // namespace game
