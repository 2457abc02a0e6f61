#pragma once
// What the board asks of the screens around it: the labels, panels and menus, the message
// box and popups, the undo strip, the board catalogue's current record, goals, tutorial,
// sounds, analytics and the error reporter. The board does everything that is its own and
// calls out through this one interface for the rest, so it can be played and tested before
// (and without) those screens. Every call has a harmless default: no panel shows, no menu is
// open, there is no current board record.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/board/rules/PlayFormulas.h"

namespace engine {
class Node;
}

namespace game {

struct UndoMatch;

// The part of a board's progress record (catalogue) that a finish reads and writes.
struct BoardRecord {
  std::string BoardFile;
  int32_t BoardNumber = 0;
  bool Completed = false;
  int32_t CompletedTime = -1;
  rules::Stars CompletedStars;
  bool IsTutorial = false;  // the tutorial board's record
};

class BoardHost {
 public:
  virtual ~BoardHost() = default;

  // Labels: the clock ("TextTime" and its shadow) and the moves left ("TextMatchesLeft").
  virtual void SetTimeText(const std::string& /*text*/) {}
  virtual void SetMatchesLeftText(const std::string& /*text*/) {}

  // The no-more-matches panel.
  virtual void ShowPanelNoMoreMatches() {}
  virtual void HidePanelNoMoreMatches(bool /*hideUndoList*/) {}
  virtual bool IsPanelNoMoreMatchesShowing() const { return false; }

  // The finished panel and the stars counter.
  virtual void ShowPanelFinished(const rules::Stars& /*stars*/) {}
  virtual void HidePanelFinished() {}
  virtual void AddStars(int32_t /*stars*/) {}
  virtual void ShowStarsDisplay() {}

  // Panels and menus.
  virtual bool IsShowingMainPanel() const { return false; }  // `CurrentMainPanel` is set
  virtual bool IsBarPanelOpen() const { return false; }      // `CurrentBarPanel` is set
  virtual void HideBarPanel(float /*seconds*/) {}
  virtual bool IsGameMenuShowing() const { return false; }
  virtual bool IsPuzzleMenuShowing() const { return false; }
  virtual void ToggleGameMenu(float /*seconds*/) {}
  virtual void ShowMenuButton(bool /*show*/) {}
  virtual void ShowPuzzleMenuButton(bool /*show*/) {}
  // The node is the menu button or the puzzle-menu button (taps on them still reach the board).
  virtual bool IsMenuButton(const engine::Node& /*node*/) const { return false; }
  // The restart key: asks the puzzle menu's restart question; false when there is nobody to
  // ask (the board then restarts at once).
  virtual bool AskRestartBoard() { return false; }
  // The reminder's "yes": shows the game menu if hidden and opens the options screen.
  virtual void OpenOptionsScreen() {}
  // Whether the main scene's late start has run (a restored board is shown then).
  virtual bool HasRunLateStartStartup() const { return true; }

  // Message box and popup, by text ID.
  virtual void ShowPopupMessage(const std::string& /*textId*/, const std::string& /*icon*/) {}
  // A YES_NO box; `reply` gets true for CONFIRM.
  virtual void ShowMessageBoxYesNo(const std::string& /*textId*/, const std::string& /*yesId*/,
                                   const std::string& /*noId*/,
                                   std::function<void(bool confirmed)> /*reply*/) {}

  // The undo strip. Its layout, scroll, fling and spring back are the board's own (Board::
  // UpdateUndoList and its siblings); the scene node that holds the whole strip (`GoUndoList`)
  // and its show and hide slide are the host's. Without a host the strip simply stays up.
  virtual void ShowUndoList() {}
  virtual void HideUndoList() {}
  // Where the strip's node rests (its local x and y; y is the top of the scroll range), as the
  // scene lays it out; none: the board's own place near the game view's lower-left corner.
  virtual std::optional<engine::Vec2> UndoListRestPosition() const { return std::nullopt; }

  // Gestures. The host that hands taps to the board (after its own interface buttons) calls
  // Board::Tap itself; a host that does not route taps answers true and the board then takes
  // taps from the gesture recogniser directly, as it always does for drags, pinches and the
  // wheel, and as a board without any host does.
  virtual bool BoardListensForTaps() const { return false; }
  // The first-run title waits for its first tap (`TutorialTouchMessage`): the board ignores
  // taps, drags and pinches meanwhile.
  virtual bool IsTutorialWaitingForFirstTap() const { return false; }

  // The board catalogue: the current board's record, if any.
  virtual std::optional<BoardRecord> CurrentBoardData() const { return std::nullopt; }
  virtual void SetCurrentBoardData(const BoardRecord& /*record*/) {}
  // Makes the record of `boardFile` current (numbered boards, then daily boards).
  virtual void SetCurrentBoard(const std::string& /*boardFile*/) {}
  // Whether `boardFile` names a board of the catalogue (numbered or daily). A saved board in
  // progress comes back only as one of them; without a catalogue, none does.
  virtual bool IsCatalogueBoard(const std::string& /*boardFile*/) const { return false; }
  // The tile set option, for error texts.
  virtual std::string TilesetOption() const { return {}; }

  // Goals and statistics.
  virtual void SetMatchedTile(const std::vector<std::unique_ptr<UndoMatch>>& /*undoList*/) {}
  virtual void SetCompletedBoard(const BoardRecord& /*record*/) {}
  virtual int32_t NumCompletedBoards() const { return 0; }

  // Tutorial: the host knows which of its messages shows.
  virtual void CloseTutorial() {}
  virtual void TutorialMatched() {}  // `Match` or `LastMatch`, as the message showing asks
  virtual void TutorialUndoed() {}

  // Sound clips by name ("SoundTileHit1", "SoundTileMatch", ...).
  virtual void PlaySoundClip(const std::string& /*clip*/) {}

  // Online component, game service, accounts client, analytics, error reporter. AskRate (the
  // online component's) and ResetForceSaveTime (the accounts client's) are optional: a host
  // without those components leaves them doing nothing.
  virtual void AskRate() {}
  virtual void ReportScore() {}
  virtual void ResetForceSaveTime() {}
  virtual void AnalyticsEvent(const std::string& /*name*/,
                              const std::map<std::string, int32_t>& /*params*/) {}
  virtual void CrashLog(const std::string& /*text*/) {}
};

}  // namespace game
