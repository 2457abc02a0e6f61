#pragma once
// The first-run tutorial and the undo explanation (`TheTutorial` of the main scene).
//
// The message overlay walks the player through the tutorial board: "tutorial match" asks for
// two matches, "tutorial last" then stays until one more match, and the overlay fades away.
// The undo overlay explains undoing the first times a menu opens while a match can be undone;
// undoing once (by a tap on the undo strip, not by a restart) marks it seen in the options for
// good. The start-up, the board play and the menus drive it through the operations below and
// read its flags; it reaches the menu buttons and the undo list through TutorialHost.
//
// Decisions that are not obvious:
// - Fades are tweens whose completions carry the next step of the sequence; closing the
//   tutorial stops them without their completions, so a board chosen in the middle of a fade
//   leaves no message behind and no flag set again.
// - The overlays are laid out again each time they are shown, from the interface camera's
//   current view, so a resized window never shows a band of the old size.
#include <cstdint>

#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"
#include "game/tutorial/TutorialHost.h"
#include "game/tutorial/TutorialOverlay.h"

namespace engine {
class Node;
}

namespace game {

class Tutorial : public QuorvinComponent {
 public:
  static constexpr float FADE_TIME = 0.5f;
  static constexpr float BACKGROUND_ALPHA = 0.5f;
  static constexpr int32_t MATCHES_IN_MATCH_PHASE = 2;

  // The message overlay is in use (from the match phase until its last fade has ended).
  bool IsActive = false;
  // The start screen waits for the first touch (first run only).
  bool TutorialTouchMessage = false;
  // The match phase runs: the overlay asks for matches.
  bool TutorialMatchMessage = false;
  // The closing message shows and waits for one more match.
  bool TutorialLastMessage = false;
  // The undo explanation shows.
  bool TutorialUndoMessage = false;
  // Matches still expected in the current phase.
  int32_t MatchesLeft = MATCHES_IN_MATCH_PHASE;

  TutorialOverlay MessageOverlay;
  TutorialOverlay UndoOverlay;

  // Null: a host that does nothing.
  TutorialHost* host = nullptr;

  void Awake() override;

  // Places both overlays for a screen of `screen` interface units.
  void Layout(engine::Vec2 screen);

  void StartTutorialMatchMessage();
  void Match();
  void StartTutorialLastMessage();
  void LastMatch();
  // Ends the tutorial at once (any board created or finished); only while it is active.
  void CloseTutorial();
  // A menu opened: explains undoing when there is something to undo and it was never done.
  void ShowUndoMessage();
  // A menu finished hiding: the explanation goes, its flag stays.
  void HideUndoMessage();
  // The player undid matches through the undo strip while the explanation showed.
  void Undoed();

  // A full screen covers the board (or uncovers it): both overlays belong to the board and are
  // not drawn over the screen; their own state goes on, so what was shown comes back with the
  // board. Fades keep running meanwhile.
  void SetBoardCovered(bool covered);
  bool IsBoardCovered() const;
  // The overlay is on screen: shown, and the board not covered.
  bool IsOverlayVisible(const TutorialOverlay& overlay) const;

  // For the board's host: after each match, `Match` or `LastMatch` as the message showing asks.
  void BoardMatched();
  // For the board's host: after an undo through the strip, `Undoed` if the explanation shows.
  void BoardUndoed();

 private:
  TutorialHost& Host();
  void LayoutFromView();
  NullTutorialHost defaultHost_;
};

// Makes the tutorial on a node of its own under `parent` (an interface node) and builds its
// overlays there, hidden.
Tutorial* BuildTutorial(engine::Node* parent, TutorialHost* host);

}  // namespace game
