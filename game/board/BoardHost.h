#pragma once
// What the board asks of the screens around it, by role: the screens (labels, panels and
// menus, the message box and popups, the undo strip, gestures), its progress (the
// catalogue's current record, goals, the tile set option), the tutorial, and the run's
// services (sounds, the game service, the rating prompt, analytics, the error reporter). The
// board does everything that is its own and calls out through these for the rest.
//
// Every method is pure: a host that leaves one out does not compile. The board without a host
// (and a test that overrides only what it checks) uses NullBoardHost: no panel shows, no menu
// is open, there is no current board record.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/board/rules/BoardModel.h"
#include "game/board/rules/PlayFormulas.h"

namespace engine {
class Node;
}

namespace game {

// The part of a board's progress record (catalogue) that a finish reads and writes.
struct BoardRecord {
  std::string BoardFile;
  int32_t BoardNumber = 0;
  bool Completed = false;
  int32_t CompletedTime = -1;
  rules::Stars CompletedStars;
  bool IsTutorial = false;  // the tutorial board's record
};

// The screens around the board.
class BoardScreenHost {
 public:
  virtual ~BoardScreenHost() = default;

  // Labels: the clock ("TextTime" and its shadow) and the moves left ("TextMatchesLeft").
  virtual void SetTimeText(const std::string& text) = 0;
  virtual void SetMatchesLeftText(const std::string& text) = 0;

  // The no-more-matches panel.
  virtual void ShowPanelNoMoreMatches() = 0;
  virtual void HidePanelNoMoreMatches(bool hideUndoList) = 0;
  virtual bool IsPanelNoMoreMatchesShowing() const = 0;

  // The finished panel and the stars counter.
  virtual void ShowPanelFinished(const rules::Stars& stars) = 0;
  virtual void HidePanelFinished() = 0;
  virtual void AddStars(int32_t stars) = 0;
  virtual void ShowStarsDisplay() = 0;

  // Panels and menus.
  virtual bool IsShowingMainPanel() const = 0;  // `CurrentMainPanel` is set
  virtual bool IsBarPanelOpen() const = 0;      // `CurrentBarPanel` is set
  virtual void HideBarPanel(float seconds) = 0;
  virtual bool IsGameMenuShowing() const = 0;
  virtual bool IsPuzzleMenuShowing() const = 0;
  virtual void ToggleGameMenu(float seconds) = 0;
  virtual void ShowMenuButton(bool show) = 0;
  virtual void ShowPuzzleMenuButton(bool show) = 0;
  // The node is the menu button or the puzzle-menu button (taps on them still reach the board).
  virtual bool IsMenuButton(const engine::Node& node) const = 0;
  // The restart key: asks the puzzle menu's restart question; false when there is nobody to
  // ask (the board then restarts at once).
  virtual bool AskRestartBoard() = 0;
  // The reminder's "yes": shows the game menu if hidden and opens the options screen.
  virtual void OpenOptionsScreen() = 0;
  // Whether the main scene's late start has run (a restored board is shown then).
  virtual bool HasRunLateStartStartup() const = 0;

  // Message box and popup, by text ID.
  virtual void ShowPopupMessage(const std::string& textId, const std::string& icon) = 0;
  // A YES_NO box; `reply` gets true for CONFIRM.
  virtual void ShowMessageBoxYesNo(const std::string& textId, const std::string& yesId,
                                   const std::string& noId,
                                   std::function<void(bool confirmed)> reply) = 0;

  // The undo strip. Its layout, scroll, fling and spring back are the board's own (Board::
  // UpdateUndoList and its siblings); the scene node that holds the whole strip (`GoUndoList`)
  // and its show and hide slide are the host's.
  virtual void ShowUndoList() = 0;
  virtual void HideUndoList() = 0;
  // Where the strip's node rests (its local x and y; y is the top of the scroll range), as the
  // host lays it out; none: the board's own place near the game view's lower-left corner.
  virtual std::optional<engine::Vec2> UndoListRestPosition() const = 0;

  // Gestures. The host that hands taps to the board (after its own interface buttons) calls
  // Board::Tap itself and answers false; a host that does not route taps answers true and the
  // board then takes taps from the gesture recogniser directly, as it always does for drags,
  // pinches and the wheel.
  virtual bool BoardListensForTaps() const = 0;
  // The first-run title waits for its first tap (`TutorialTouchMessage`): the board ignores
  // taps, drags and pinches meanwhile.
  virtual bool IsTutorialWaitingForFirstTap() const = 0;
};

// The board's progress: the catalogue's record of the board in play, goals and statistics.
class BoardProgressHost {
 public:
  virtual ~BoardProgressHost() = default;

  // The board catalogue: the current board's record, if any.
  virtual std::optional<BoardRecord> CurrentBoardData() const = 0;
  virtual void SetCurrentBoardData(const BoardRecord& record) = 0;
  // Makes the record of `boardFile` current (numbered boards, then daily boards).
  virtual void SetCurrentBoard(const std::string& boardFile) = 0;
  // Whether `boardFile` names a board of the catalogue (numbered or daily). A saved board in
  // progress comes back only as one of them; without a catalogue, none does.
  virtual bool IsCatalogueBoard(const std::string& boardFile) const = 0;
  // The tile set option, for error texts.
  virtual std::string TilesetOption() const = 0;

  // Goals and statistics.
  virtual void SetMatchedTile(const std::vector<rules::MatchedPair>& undoList) = 0;
  virtual void SetCompletedBoard(const BoardRecord& record) = 0;
  virtual int32_t NumCompletedBoards() const = 0;
};

// The tutorial: the host knows which of its messages shows.
class BoardLessonHost {
 public:
  virtual ~BoardLessonHost() = default;

  virtual void CloseTutorial() = 0;
  virtual void TutorialMatched() = 0;  // `Match` or `LastMatch`, as the message showing asks
  virtual void TutorialUndoed() = 0;
};

// The run's services: sounds, the online component's rating prompt, the game service,
// analytics and the error reporter.
class BoardServiceHost {
 public:
  virtual ~BoardServiceHost() = default;

  // Sound clips by name ("SoundTileHit1", "SoundTileMatch", ...).
  virtual void PlaySoundClip(const std::string& clip) = 0;
  virtual void AskRate() = 0;
  virtual void ReportScore() = 0;
  virtual void AnalyticsEvent(const std::string& name,
                              const std::map<std::string, int32_t>& params) = 0;
  virtual void CrashLog(const std::string& text) = 0;
};

class BoardHost : public BoardScreenHost,
                  public BoardProgressHost,
                  public BoardLessonHost,
                  public BoardServiceHost {};

// The host of a board that has none, and the base of the tests' hosts: nothing shows, no menu
// is open, there is no catalogue and no current record, and the late start has run. Taps are
// left to the host's routing (a board without any host takes them itself; a test host that
// wants the recogniser's taps says so).
class NullBoardHost : public BoardHost {
 public:
  void SetTimeText(const std::string& /*text*/) override {}
  void SetMatchesLeftText(const std::string& /*text*/) override {}
  void ShowPanelNoMoreMatches() override {}
  void HidePanelNoMoreMatches(bool /*hideUndoList*/) override {}
  bool IsPanelNoMoreMatchesShowing() const override { return false; }
  void ShowPanelFinished(const rules::Stars& /*stars*/) override {}
  void HidePanelFinished() override {}
  void AddStars(int32_t /*stars*/) override {}
  void ShowStarsDisplay() override {}
  bool IsShowingMainPanel() const override { return false; }
  bool IsBarPanelOpen() const override { return false; }
  void HideBarPanel(float /*seconds*/) override {}
  bool IsGameMenuShowing() const override { return false; }
  bool IsPuzzleMenuShowing() const override { return false; }
  void ToggleGameMenu(float /*seconds*/) override {}
  void ShowMenuButton(bool /*show*/) override {}
  void ShowPuzzleMenuButton(bool /*show*/) override {}
  bool IsMenuButton(const engine::Node& /*node*/) const override { return false; }
  bool AskRestartBoard() override { return false; }
  void OpenOptionsScreen() override {}
  bool HasRunLateStartStartup() const override { return true; }
  void ShowPopupMessage(const std::string& /*textId*/, const std::string& /*icon*/) override {}
  void ShowMessageBoxYesNo(const std::string& /*textId*/, const std::string& /*yesId*/,
                           const std::string& /*noId*/,
                           std::function<void(bool)> /*reply*/) override {}
  void ShowUndoList() override {}
  void HideUndoList() override {}
  std::optional<engine::Vec2> UndoListRestPosition() const override { return std::nullopt; }
  bool BoardListensForTaps() const override { return false; }
  bool IsTutorialWaitingForFirstTap() const override { return false; }

  std::optional<BoardRecord> CurrentBoardData() const override { return std::nullopt; }
  void SetCurrentBoardData(const BoardRecord& /*record*/) override {}
  void SetCurrentBoard(const std::string& /*boardFile*/) override {}
  bool IsCatalogueBoard(const std::string& /*boardFile*/) const override { return false; }
  std::string TilesetOption() const override { return {}; }
  void SetMatchedTile(const std::vector<rules::MatchedPair>& /*undoList*/) override {}
  void SetCompletedBoard(const BoardRecord& /*record*/) override {}
  int32_t NumCompletedBoards() const override { return 0; }

  void CloseTutorial() override {}
  void TutorialMatched() override {}
  void TutorialUndoed() override {}

  void PlaySoundClip(const std::string& /*clip*/) override {}
  void AskRate() override {}
  void ReportScore() override {}
  void AnalyticsEvent(const std::string& /*name*/,
                      const std::map<std::string, int32_t>& /*params*/) override {}
  void CrashLog(const std::string& /*text*/) override {}
};

}  // namespace game
