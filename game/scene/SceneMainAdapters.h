#pragma once
// The main scene's adapters: each answers one host interface (or the routing table's targets)
// and holds only what it answers from: the parts of the scene it reads and drives, and the
// scene's own operations it forwards to, by name. Those made once the scene is built hold the
// parts themselves; those the scene needs before its parts exist (the board's host, with which
// the board is built, and the goals' host, set before the save loads) read the scene's fields
// as they stand at each call, and so do all of them for the scene's state (the open bar, the
// main panel). Private to the scene's own files.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/board/BoardHost.h"
#include "game/board/BoardKeyboard.h"
#include "game/board/BoardView.h"
#include "game/board/UndoSlide.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/goals/GoalHost.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/scene/HudCounters.h"
#include "game/scene/InputRoutes.h"
#include "game/scene/SceneMain.h"
#include "game/settings/Options.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialHost.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/MenuHost.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"
#include "game/ui/stars/StarsBehaviour.h"

namespace game {

// Two presses of the back key within this many seconds leave the app.
inline constexpr double kBackExitWindow = 5;

inline bool BoardInPlay(const Board* board) {
  return board && board->BoardState == Board::BOARD_STATE::PLAYING;
}

// A star won is counted in and the counter comes out.
inline void AddStarsShown(StarsBehaviour* stars, int32_t n) {
  if (!stars) return;
  stars->AddStars(n);
  stars->Show(true);
}

// The bars' host: the full screens the game menu opens, the board the puzzle menu acts on, and
// what steps aside or comes out while a bar covers the top edge.
class SceneMain::MenuAdapter : public MenuHost {
 public:
  struct Parts {
    QuorvinPanel* boardGroups = nullptr;
    QuorvinPanel* boards = nullptr;
    QuorvinPanel* options = nullptr;
    QuorvinPanel* goals = nullptr;
    Board* board = nullptr;
    HudCounters* counters = nullptr;
    UndoSlide* undoSlide = nullptr;
    Tutorial* tutorial = nullptr;
    const Globals* globals = nullptr;  // whether the undo lesson was shown
  };
  explicit MenuAdapter(const Parts& parts) : p_(parts) {}

  QuorvinPanel* ScreenOf(Screen screen) const override {
    switch (screen) {
      case Screen::BoardGroups:
        return p_.boardGroups;
      case Screen::Boards:
        return p_.boards;
      case Screen::Options:
        return p_.options;
      case Screen::Goals:
        return p_.goals;
    }
    return nullptr;
  }
  bool IsBoardPlaying() const override { return BoardInPlay(p_.board); }
  bool ShuffleBoard() override {
    if (!p_.board) return false;
    p_.board->Show();
    return p_.board->Shuffle(false);
  }
  void FinishBoard() override {
    if (p_.board) p_.board->FinishedBoard();
  }
  void SetCountersVisible(bool visible) override {
    if (p_.counters) p_.counters->SetVisible(visible);
  }
  void ShowUndoList() override {
    if (p_.undoSlide) p_.undoSlide->ShowUndoList();
  }
  void HideUndoList() override {
    if (p_.undoSlide) p_.undoSlide->HideUndoList();
  }
  void SpringUndoListToStart() override {
    if (p_.board) p_.board->SpringUndoListToStart();
  }
  // Only a board in play has matches to undo.
  void ShowUndoLesson() override {
    const auto& options = p_.globals->options;
    if (options && !options->TutorialUndoShown && IsBoardPlaying()) p_.tutorial->ShowUndoMessage();
  }
  void HideUndoLesson() override { p_.tutorial->HideUndoMessage(); }

 private:
  Parts p_;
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
  struct Parts {
    MessageBoxBehaviour* messageBox = nullptr;
    QuorvinPanel* boardGroups = nullptr;
    QuorvinPanel* boards = nullptr;
    GameMenuBehaviour* gameMenu = nullptr;
    PuzzleMenuBehaviour* puzzleMenu = nullptr;
    engine::Node* buttonMenu = nullptr;
    engine::Node* buttonPuzzleMenu = nullptr;
    Tutorial* tutorial = nullptr;
    Board* board = nullptr;
    BoardKeyboard* keyboard = nullptr;
  };
  // The scene's state and operations the entries use: the open bar, the presses of the back
  // key counted to leave (forgotten by the scene's timer), the interstitial, the accounts
  // panel and the keyboard focus of the screens.
  struct Scene {
    QuorvinPanel* const& currentBar;
    int32_t& backPresses;
    engine::Component& timer;
    std::function<bool()> isInterstitialCovering;
    std::function<void()> interstitialBack;
    std::function<bool()> accountsTakeBack;
    std::function<void(QuorvinPanel*)> noteBarFromKey;
    std::function<bool()> screenHasKeyFocus;
    std::function<void(const engine::KeyEvent&)> screenKey;
  };
  RouteAdapter(const Parts& parts, Scene scene) : p_(parts), s_(std::move(scene)) {}

  bool IsInterstitialCovering() const override { return s_.isInterstitialCovering(); }
  void InterstitialBack() override { s_.interstitialBack(); }

  bool IsMessageBoxOpen() const override { return p_.messageBox && p_.messageBox->IsActive; }
  void PressMessageBoxBack() override { p_.messageBox->ButtonBack(); }
  bool AccountsTakeBack() override { return s_.accountsTakeBack(); }
  bool IsBoardListActive() const override {
    return p_.boards && p_.boards->IsActive && p_.boardGroups;
  }
  void ShowBoardGroups() override { p_.boardGroups->Activate(); }
  bool IsPuzzleMenuShowing() const override {
    const PuzzleMenuBehaviour* m = p_.puzzleMenu;
    return m && m->IsActive && m->IsShowing();
  }
  bool IsGameMenuShowing() const override {
    const GameMenuBehaviour* m = p_.gameMenu;
    return m && m->IsActive && m->IsShowing();
  }
  void TogglePuzzleMenu() override {
    p_.puzzleMenu->Activate();
    s_.noteBarFromKey(p_.puzzleMenu);
  }
  void ToggleGameMenu() override {
    p_.gameMenu->Activate();
    s_.noteBarFromKey(p_.gameMenu);
  }
  bool IsDesktop() const override { return Globals::IsPcBuild(); }
  bool IsPuzzleMenuKeyAllowed() const override {
    const Tutorial* tutorial = p_.tutorial;
    const engine::Node* button = p_.buttonPuzzleMenu;
    return p_.puzzleMenu && tutorial && !tutorial->IsActive && !tutorial->TutorialTouchMessage &&
           button && button->ActiveInHierarchy();
  }
  void CountBackToLeave() override {
    s_.timer.Invoke(kBackExitWindow, [&presses = s_.backPresses] { presses = 0; });
    if (++s_.backPresses >= 2) {
      // Phones send the app to the background here; it is not closed.
      Globals::Log("Back pressed twice: the app goes to the background.");
    }
  }

  MenuButton MenuButtonAt(const RoutedTap& tap) const override {
    if (!tap.node) return MenuButton::None;
    if (tap.node == p_.buttonMenu) return MenuButton::GameMenu;
    if (tap.node == p_.buttonPuzzleMenu) return MenuButton::PuzzleMenu;
    return MenuButton::None;
  }
  Bar OpenBar() const override {
    const QuorvinPanel* bar = s_.currentBar;
    if (!bar) return Bar::None;
    if (bar == p_.gameMenu) return Bar::GameMenu;
    if (bar == p_.puzzleMenu) return Bar::PuzzleMenu;
    return Bar::Other;
  }
  void TapBoard(const RoutedTap& tap) override {
    if (p_.board) p_.board->TheView->Tap(tap.pixel);
  }
  void PressButton(const RoutedTap& tap) override { tap.button->Press(); }

  bool BoardHasKeyFocus() const override {
    return p_.keyboard && BoardInPlay(p_.board) && !p_.board->IgnoresGestures() &&
           !IsMessageBoxOpen();
  }
  void BoardKey(const engine::KeyEvent& key) override { p_.keyboard->HandleKey(key); }
  bool ScreenHasKeyFocus() const override { return s_.screenHasKeyFocus(); }
  void ScreenKey(const engine::KeyEvent& key) override { s_.screenKey(key); }

 private:
  Parts p_;
  Scene s_;
};

// The board's host. The board is built with it before the rest of the scene, so it reads the
// parts through the scene's fields as they stand at each call. Its progress is the catalogue's
// record and the goals' (SceneMainCatalogue.cpp); its lessons the tutorial's; the screens of
// board play with work of their own (no more matches, the finished screen, the menu buttons,
// the options screen, questions, popups, sounds, analytics and error reports) are the scene's
// operations, which it forwards to by name.
class SceneMain::BoardAdapter : public BoardHost {
 public:
  struct Parts {
    HudCounters* const& counters;
    StarsBehaviour* const& stars;
    GameMenuBehaviour* const& gameMenu;
    PuzzleMenuBehaviour* const& puzzleMenu;
    MessageBoxBehaviour* const& messageBox;
    engine::Node* const& buttonMenu;
    engine::Node* const& buttonPuzzleMenu;
    QuorvinPanel* const& currentMainPanel;
    QuorvinPanel* const& currentBarPanel;
    UndoSlide* const& undoSlide;
    Tutorial* const& tutorial;
    const bool& lateStartRun;
    const std::unique_ptr<BoardGroupList>& catalogue;
    const Globals& globals;  // the options' tile set and the goals
  };
  BoardAdapter(const Parts& parts, SceneMain& screens) : p_(parts), screens_(screens) {}

  void SetTimeText(const std::string& text) override {
    if (p_.counters) p_.counters->SetTimeText(text);
  }
  void SetMatchesLeftText(const std::string& text) override {
    if (p_.counters) p_.counters->SetMatchesLeftText(text);
  }
  void ShowPanelNoMoreMatches() override { screens_.ShowPanelNoMoreMatches(); }
  void HidePanelNoMoreMatches(bool hideUndoList) override {
    screens_.HidePanelNoMoreMatches(hideUndoList);
  }
  bool IsPanelNoMoreMatchesShowing() const override {
    return screens_.IsPanelNoMoreMatchesShowing();
  }
  void ShowPanelFinished(const rules::Stars& stars) override { screens_.ShowPanelFinished(stars); }
  void HidePanelFinished() override { screens_.HidePanelFinished(); }
  void AddStars(int32_t stars) override { AddStarsShown(p_.stars, stars); }
  void ShowStarsDisplay() override {
    if (p_.stars) p_.stars->Show(true);
  }
  bool IsShowingMainPanel() const override { return p_.currentMainPanel != nullptr; }
  bool IsBarPanelOpen() const override { return p_.currentBarPanel != nullptr; }
  void HideBarPanel(float seconds) override {
    QuorvinPanel* bar = p_.currentBarPanel;
    if (bar && bar->IsShowing()) bar->Activate(seconds);
  }
  bool IsGameMenuShowing() const override { return p_.gameMenu && p_.gameMenu->IsShowing(); }
  bool IsPuzzleMenuShowing() const override { return p_.puzzleMenu && p_.puzzleMenu->IsShowing(); }
  void ToggleGameMenu(float seconds) override {
    if (p_.gameMenu) p_.gameMenu->Activate(seconds);
  }
  void ShowMenuButton(bool show) override { screens_.ShowMenuButton(show); }
  void ShowPuzzleMenuButton(bool show) override { screens_.ShowPuzzleMenuButton(show); }
  bool IsMenuButton(const engine::Node& node) const override {
    return &node == p_.buttonMenu || &node == p_.buttonPuzzleMenu;
  }
  // True when the restart is asked in a message box (none is asked without a board).
  bool AskRestartBoard() override {
    screens_.ButtonRestartBoard();
    return p_.messageBox && p_.messageBox->IsActive;
  }
  void OpenOptionsScreen() override { screens_.OpenOptionsScreen(); }
  bool HasRunLateStartStartup() const override { return p_.lateStartRun; }
  void ShowPopupMessage(const std::string& textId, const std::string& icon) override {
    screens_.ShowPopupMessage(textId, icon);
  }
  void ShowMessageBoxYesNo(const std::string& textId, const std::string& yesId,
                           const std::string& noId, std::function<void(bool)> reply) override {
    screens_.ShowMessageBoxYesNo(textId, yesId, noId, std::move(reply));
  }
  void ShowUndoList() override {
    if (p_.undoSlide) p_.undoSlide->ShowUndoList();
  }
  void HideUndoList() override {
    if (p_.undoSlide) p_.undoSlide->HideUndoList();
  }
  // The strip rests where the board itself places it.
  std::optional<engine::Vec2> UndoListRestPosition() const override { return std::nullopt; }
  // Taps reach the board through the routing table.
  bool BoardListensForTaps() const override { return false; }
  bool IsTutorialWaitingForFirstTap() const override {
    return p_.tutorial && p_.tutorial->TutorialTouchMessage;
  }

  std::optional<BoardRecord> CurrentBoardData() const override;
  void SetCurrentBoardData(const BoardRecord& record) override;
  void SetCurrentBoard(const std::string& boardFile) override;
  bool IsCatalogueBoard(const std::string& boardFile) const override;
  std::string TilesetOption() const override;
  void SetMatchedTile(const std::vector<rules::MatchedPair>& undoList) override;
  void SetCompletedBoard(const BoardRecord& record) override;
  int32_t NumCompletedBoards() const override;

  void CloseTutorial() override { p_.tutorial->CloseTutorial(); }
  void TutorialMatched() override { p_.tutorial->BoardMatched(); }
  void TutorialUndoed() override { p_.tutorial->BoardUndoed(); }

  void PlaySoundClip(const std::string& clip) override { screens_.PlaySoundClip(clip); }
  void AskRate() override { screens_.AskRate(); }
  // The platform's game service is told the player's star total.
  void ReportScore() override {
    if (const auto& platform = p_.globals.platform) platform->gameSocial().ReportScore();
  }
  void AnalyticsEvent(const std::string& name,
                      const std::map<std::string, int32_t>& params) override {
    std::map<std::string, std::string> text;
    for (const auto& [key, value] : params) text[key] = std::to_string(value);
    screens_.AnalyticsLogEventWithParameters(name, text);
  }
  void CrashLog(const std::string& text) override { screens_.CrashLog(text); }

 private:
  std::shared_ptr<BoardData> CurrentRecord() const {
    return p_.catalogue ? p_.catalogue->boardList.CurrentBoardData : nullptr;
  }
  GoalManager* Goals() const { return p_.globals.goalManager.get(); }

  Parts p_;
  SceneMain& screens_;
};

// The goals' host: the popup, the star display, the catalogue's count of three-star boards,
// the analytics event of a first report and the platform bridge's notifications
// (SceneMainCatalogue.cpp). Set before the save loads, it reads the parts through the
// scene's fields as they stand at each call.
class SceneMain::GoalAdapter : public GoalHost {
 public:
  struct Parts {
    StarsBehaviour* const& stars;
    PopupMessageBehaviour* const& popup;
    const std::unique_ptr<BoardGroupList>& catalogue;
    App& app;  // whether its main scene is up; the platform bridge
  };
  GoalAdapter(const Parts& parts,
              std::function<void(const std::string&, const std::string&)> logEvent)
      : p_(parts), logEvent_(std::move(logEvent)) {}

  bool IsMainSceneReady() const override;
  void QueueGoalPopup(const std::string& text, const std::string& icon, const Goal& goal,
                      std::function<void()> onShow) override;
  void AddStars(int32_t stars) override { AddStarsShown(p_.stars, stars); }
  // A goal's reward, added to the stored total at once.
  void PayStars(int32_t stars) override {
    if (p_.stars) p_.stars->PayAhead(stars);
  }
  // Counted in and slid out again; the counter stays only for a finished screen that opened
  // it.
  void CountStars(int32_t stars) override {
    if (p_.stars) p_.stars->CountIn(stars);
  }
  void ReportGoal(const Goal& goal, bool firstTime) override;
  int32_t CountNumAllStarsCompletedBoards() const override;
  void CancelLocalNotification(int32_t id) override;
  int32_t ScheduleLocalNotification(const LocalNotification& n) override;

 private:
  Parts p_;
  std::function<void(const std::string&, const std::string&)> logEvent_;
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
