#pragma once
// What the menu bars and the title panel ask of the screen they belong to. The main scene
// implements both; a panel without a host (a test's) leaves these calls out.
#include <cstdint>

namespace game {

class QuorvinPanel;

// The two bars: the full screens the game menu opens, the board in play that the puzzle menu
// acts on, and what steps aside or comes out while a bar covers the top edge (the counters,
// the undo strip and the tutorial's undo lesson).
class MenuHost {
 public:
  enum class Screen : int32_t { BoardGroups, Boards, Options, Goals };

  virtual ~MenuHost() = default;

  // The full screen panel, null when the scene has none.
  virtual QuorvinPanel* ScreenOf(Screen screen) const = 0;

  virtual bool IsBoardPlaying() const = 0;
  // The puzzle menu's shuffle: shows the board and shuffles it; true when the tiles moved.
  virtual bool ShuffleBoard() = 0;
  // The debug command: finishes the board in play at once.
  virtual void FinishBoard() = 0;

  virtual void SetCountersVisible(bool visible) = 0;
  virtual void ShowUndoList() = 0;
  virtual void HideUndoList() = 0;
  virtual void SpringUndoListToStart() = 0;
  virtual void ShowUndoLesson() = 0;
  virtual void HideUndoLesson() = 0;
};

// The title panel: the menu buttons it hides while the tap-to-start message blinks, and the
// tutorial that the first tap begins.
class TitleHost {
 public:
  virtual ~TitleHost() = default;

  virtual void ShowMenuButtons(bool show) = 0;
  // The first tap: the tutorial stops waiting for it and goes on to its first match.
  virtual void TutorialTouched() = 0;
  // The title has faded: the tutorial board and its first message.
  virtual void StartTutorialBoard() = 0;
};

}  // namespace game
