#pragma once
// What the tutorial and the help page ask of the screens around them: the two menu buttons,
// the board's undo list and the credits panel. The main scene implements it; every method is
// pure. A tutorial or help page without a host uses NullTutorialHost: no undo is possible, and
// buttons and panels are left alone, so both run and are tested without the rest of the scene.
#include <cstddef>

namespace game {

class TutorialHost {
 public:
  virtual ~TutorialHost() = default;
  // Shows or hides both the game menu button and the board menu button.
  virtual void ShowMenuButtons(bool show) = 0;
  // How many matches the board could undo now (its undo list).
  virtual size_t UndoListCount() const = 0;
  // Activates the credits panel (the help page's credits button).
  virtual void ShowCredits() = 0;
};

class NullTutorialHost : public TutorialHost {
 public:
  void ShowMenuButtons(bool /*show*/) override {}
  size_t UndoListCount() const override { return 0; }
  void ShowCredits() override {}
};

}  // namespace game
