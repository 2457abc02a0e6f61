#pragma once
// What the tutorial and the help page ask of the screens around them: the two menu buttons,
// the board's undo list and the credits panel. The main scene implements it; every call has a
// harmless default (no undo is possible, buttons and panels are left alone), so the tutorial
// runs and is tested without the rest of the scene.
#include <cstddef>

namespace game {

class TutorialHost {
 public:
  virtual ~TutorialHost() = default;
  // Shows or hides both the game menu button and the board menu button.
  virtual void ShowMenuButtons(bool /*show*/) {}
  // How many matches the board could undo now (its undo list).
  virtual size_t UndoListCount() const { return 0; }
  // Activates the credits panel (the help page's credits button).
  virtual void ShowCredits() {}
};

}  // namespace game
