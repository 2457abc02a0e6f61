#pragma once
// The main scene's adapters: each answers one host interface (or the routing table's targets).
// Those made once the scene is built hold only what they answer from (the parts of the scene
// and the scene's operations they forward to); those the scene needs before its parts exist
// (the board's and the goals' hosts, set before the save loads) and the routing table's read
// the scene's fields as they are then. Private to the scene's own files.
#include "engine/scene/Node.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/board/BoardHost.h"
#include "game/board/BoardKeyboard.h"
#include "game/board/BoardView.h"
#include "game/goals/GoalHost.h"
#include "game/scene/InputRoutes.h"
#include "game/scene/SceneMain.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialHost.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/MenuHost.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"

namespace game {

// Two presses of the back key within this many seconds leave the app.
inline constexpr double kBackExitWindow = 5;

class SceneMain::MenuAdapter : public MenuHost {
 public:
  explicit MenuAdapter(SceneMain& main) : main_(main) {}

  QuorvinPanel* ScreenOf(Screen screen) const override {
    switch (screen) {
      case Screen::BoardGroups:
        return main_.TheBoardGroupList;
      case Screen::Boards:
        return main_.TheBoardList;
      case Screen::Options:
        return main_.TheOptionsBehaviour;
      case Screen::Goals:
        return main_.TheGoalList;
    }
    return nullptr;
  }
  bool IsBoardPlaying() const override { return main_.IsBoardPlaying(); }
  bool ShuffleBoard() override {
    if (!main_.TheBoard) return false;
    main_.TheBoard->Show();
    return main_.TheBoard->Shuffle(false);
  }
  void FinishBoard() override {
    if (main_.TheBoard) main_.TheBoard->FinishedBoard();
  }
  void SetCountersVisible(bool visible) override { main_.SetCountersVisible(visible); }
  void ShowUndoList() override { main_.ShowUndoList(); }
  void HideUndoList() override { main_.HideUndoList(); }
  void SpringUndoListToStart() override {
    if (main_.TheBoard) main_.TheBoard->SpringUndoListToStart();
  }
  void ShowUndoLesson() override { main_.ShowUndoLesson(); }
  void HideUndoLesson() override { main_.HideUndoLesson(); }

 private:
  SceneMain& main_;
};

// The title's host: the tutorial it starts and the scene's menu buttons and tutorial board.
class SceneMain::TitleAdapter : public TitleHost {
 public:
  TitleAdapter(Tutorial* tutorial, std::function<void(bool)> showMenuButtons,
               std::function<void()> startTutorialBoard)
      : tutorial_(tutorial),
        showMenuButtons_(std::move(showMenuButtons)),
        startTutorialBoard_(std::move(startTutorialBoard)) {}

  void ShowMenuButtons(bool show) override { showMenuButtons_(show); }
  void TutorialTouched() override {
    if (!tutorial_) return;
    tutorial_->TutorialTouchMessage = false;
    tutorial_->TutorialMatchMessage = true;
  }
  void StartTutorialBoard() override { startTutorialBoard_(); }

 private:
  Tutorial* tutorial_;
  std::function<void(bool)> showMenuButtons_;
  std::function<void()> startTutorialBoard_;
};

// The table's view of this scene: what each entry reads and what it drives.
class SceneMain::RouteAdapter : public RouteTargets {
 public:
  explicit RouteAdapter(SceneMain& main) : main_(main) {}

  bool IsInterstitialCovering() const override { return main_.IsInterstitialCovering(); }
  void InterstitialBack() override { main_.InterstitialBack(); }

  bool IsMessageBoxOpen() const override {
    return main_.TheMessageBoxBehaviour && main_.TheMessageBoxBehaviour->IsActive;
  }
  void PressMessageBoxBack() override { main_.TheMessageBoxBehaviour->ButtonBack(); }
  bool AccountsTakeBack() override { return main_.AccountsTakeBack(); }
  bool IsBoardListActive() const override {
    return main_.TheBoardList && main_.TheBoardList->IsActive && main_.TheBoardGroupList;
  }
  void ShowBoardGroups() override { main_.TheBoardGroupList->Activate(); }
  bool IsPuzzleMenuShowing() const override {
    const PuzzleMenuBehaviour* m = main_.ThePuzzleMenuBehaviour;
    return m && m->IsActive && m->IsShowing();
  }
  bool IsGameMenuShowing() const override {
    const GameMenuBehaviour* m = main_.TheGameMenuBehaviour;
    return m && m->IsActive && m->IsShowing();
  }
  void TogglePuzzleMenu() override {
    main_.ThePuzzleMenuBehaviour->Activate();
    main_.NoteBarFromKey(main_.ThePuzzleMenuBehaviour);
  }
  void ToggleGameMenu() override {
    main_.TheGameMenuBehaviour->Activate();
    main_.NoteBarFromKey(main_.TheGameMenuBehaviour);
  }
  bool IsDesktop() const override { return Globals::IsPcBuild(); }
  bool IsPuzzleMenuKeyAllowed() const override {
    const Tutorial* tutorial = main_.TheTutorial;
    const engine::Node* button = main_.GoButtonPuzzleMenu;
    return main_.ThePuzzleMenuBehaviour && tutorial && !tutorial->IsActive &&
           !tutorial->TutorialTouchMessage && button && button->ActiveInHierarchy();
  }
  void CountBackToLeave() override {
    main_.Invoke(kBackExitWindow, [m = &main_] { m->numBackExitTapped = 0; });
    if (++main_.numBackExitTapped >= 2) {
      // Phones send the app to the background here; it is not closed.
      Globals::Log("Back pressed twice: the app goes to the background.");
    }
  }

  MenuButton MenuButtonAt(const RoutedTap& tap) const override {
    if (!tap.node) return MenuButton::None;
    if (tap.node == main_.GoButtonMenu) return MenuButton::GameMenu;
    if (tap.node == main_.GoButtonPuzzleMenu) return MenuButton::PuzzleMenu;
    return MenuButton::None;
  }
  Bar OpenBar() const override {
    const QuorvinPanel* bar = main_.CurrentBarPanel;
    if (!bar) return Bar::None;
    if (bar == main_.TheGameMenuBehaviour) return Bar::GameMenu;
    if (bar == main_.ThePuzzleMenuBehaviour) return Bar::PuzzleMenu;
    return Bar::Other;
  }
  void TapBoard(const RoutedTap& tap) override {
    if (main_.TheBoard) main_.TheBoard->TheView->Tap(tap.pixel);
  }
  void PressButton(const RoutedTap& tap) override { tap.button->Press(); }

  bool BoardHasKeyFocus() const override {
    return main_.TheBoardKeyboard && main_.IsBoardPlaying() && !main_.TheBoard->IgnoresGestures() &&
           !IsMessageBoxOpen();
  }
  void BoardKey(const engine::KeyEvent& key) override { main_.TheBoardKeyboard->HandleKey(key); }
  bool ScreenHasKeyFocus() const override { return main_.ScreenHasKeyFocus(); }
  void ScreenKey(const engine::KeyEvent& key) override { main_.ScreenKey(key); }

 private:
  SceneMain& main_;
};

// The board's host. Its screens and services are the scene's own operations; its progress is
// the catalogue's record and the goals' (SceneMainCatalogue.cpp); its lessons the tutorial's.
class SceneMain::BoardAdapter : public BoardHost {
 public:
  explicit BoardAdapter(SceneMain& main) : main_(main) {}

  void SetTimeText(const std::string& text) override { main_.SetTimeText(text); }
  void SetMatchesLeftText(const std::string& text) override { main_.SetMatchesLeftText(text); }
  void ShowPanelNoMoreMatches() override { main_.ShowPanelNoMoreMatches(); }
  void HidePanelNoMoreMatches(bool hideUndoList) override {
    main_.HidePanelNoMoreMatches(hideUndoList);
  }
  bool IsPanelNoMoreMatchesShowing() const override { return main_.IsPanelNoMoreMatchesShowing(); }
  void ShowPanelFinished(const rules::Stars& stars) override { main_.ShowPanelFinished(stars); }
  void HidePanelFinished() override { main_.HidePanelFinished(); }
  void AddStars(int32_t stars) override { main_.AddStars(stars); }
  void ShowStarsDisplay() override { main_.ShowStarsDisplay(); }
  bool IsShowingMainPanel() const override { return main_.CurrentMainPanel != nullptr; }
  bool IsBarPanelOpen() const override { return main_.CurrentBarPanel != nullptr; }
  void HideBarPanel(float seconds) override { main_.HideBarPanel(seconds); }
  bool IsGameMenuShowing() const override { return main_.IsGameMenuShowing(); }
  bool IsPuzzleMenuShowing() const override { return main_.IsPuzzleMenuShowing(); }
  void ToggleGameMenu(float seconds) override { main_.ToggleGameMenu(seconds); }
  void ShowMenuButton(bool show) override { main_.ShowMenuButton(show); }
  void ShowPuzzleMenuButton(bool show) override { main_.ShowPuzzleMenuButton(show); }
  bool IsMenuButton(const engine::Node& node) const override { return main_.IsMenuButton(node); }
  bool AskRestartBoard() override { return main_.AskRestartBoard(); }
  void OpenOptionsScreen() override { main_.OpenOptionsScreen(); }
  bool HasRunLateStartStartup() const override { return main_.hasRunLateStartStartup; }
  void ShowPopupMessage(const std::string& textId, const std::string& icon) override {
    main_.ShowPopupMessage(textId, icon);
  }
  void ShowMessageBoxYesNo(const std::string& textId, const std::string& yesId,
                           const std::string& noId, std::function<void(bool)> reply) override {
    main_.ShowMessageBoxYesNo(textId, yesId, noId, std::move(reply));
  }
  void ShowUndoList() override { main_.ShowUndoList(); }
  void HideUndoList() override { main_.HideUndoList(); }
  // The strip rests where the board itself places it.
  std::optional<engine::Vec2> UndoListRestPosition() const override { return std::nullopt; }
  // Taps reach the board through the routing table.
  bool BoardListensForTaps() const override { return false; }
  bool IsTutorialWaitingForFirstTap() const override {
    return main_.TheTutorial && main_.TheTutorial->TutorialTouchMessage;
  }

  std::optional<BoardRecord> CurrentBoardData() const override;
  void SetCurrentBoardData(const BoardRecord& record) override;
  void SetCurrentBoard(const std::string& boardFile) override;
  bool IsCatalogueBoard(const std::string& boardFile) const override;
  std::string TilesetOption() const override;
  void SetMatchedTile(const std::vector<rules::MatchedPair>& undoList) override;
  void SetCompletedBoard(const BoardRecord& record) override;
  int32_t NumCompletedBoards() const override;

  void CloseTutorial() override { main_.TheTutorial->CloseTutorial(); }
  void TutorialMatched() override { main_.TheTutorial->BoardMatched(); }
  void TutorialUndoed() override { main_.TheTutorial->BoardUndoed(); }

  void PlaySoundClip(const std::string& clip) override { main_.PlaySoundClip(clip); }
  void AskRate() override { main_.AskRate(); }
  void ReportScore() override { main_.ReportScore(); }
  void AnalyticsEvent(const std::string& name,
                      const std::map<std::string, int32_t>& params) override {
    main_.AnalyticsEvent(name, params);
  }
  void CrashLog(const std::string& text) override { main_.CrashLog(text); }

 private:
  SceneMain& main_;
};

// The goals' host: the popup, the star display, the catalogue's count of three-star boards,
// the analytics event of a first report and the platform bridge's notifications
// (SceneMainCatalogue.cpp).
class SceneMain::GoalAdapter : public GoalHost {
 public:
  explicit GoalAdapter(SceneMain& main) : main_(main) {}

  bool IsMainSceneReady() const override;
  void QueueGoalPopup(const std::string& text, const std::string& icon, const Goal& goal,
                      std::function<void()> onShow) override;
  void AddStars(int32_t stars) override { main_.AddStars(stars); }
  void PayStars(int32_t stars) override { main_.PayStars(stars); }
  void CountStars(int32_t stars) override;
  void ReportGoal(const Goal& goal, bool firstTime) override;
  int32_t CountNumAllStarsCompletedBoards() const override;
  void CancelLocalNotification(int32_t id) override;
  int32_t ScheduleLocalNotification(const LocalNotification& n) override;

 private:
  SceneMain& main_;
};

// The tutorial's and the help page's host: the board's undo history, the credits screen and
// the scene's menu buttons.
class SceneMain::TutorialAdapter : public TutorialHost {
 public:
  TutorialAdapter(const Board* board, QuorvinPanel* credits,
                  std::function<void(bool)> showMenuButtons)
      : board_(board), credits_(credits), showMenuButtons_(std::move(showMenuButtons)) {}

  void ShowMenuButtons(bool show) override { showMenuButtons_(show); }
  size_t UndoListCount() const override { return board_ ? board_->UndoList().size() : 0; }
  void ShowCredits() override {
    if (credits_) credits_->Activate();
  }

 private:
  const Board* board_;
  QuorvinPanel* credits_;
  std::function<void(bool)> showMenuButtons_;
};

}  // namespace game
