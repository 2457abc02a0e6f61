#pragma once
// The help page: the rules of the game in the player's language, one section per subject
// (an icon, a title and a paragraph) in a vertical scroll area, with a button to the credits
// below it. It is built in code under a node that the help panel gives it and does not slide
// by itself: the panel shows and hides it and calls OnShow.
//
// Decisions that are not obvious:
// - The page's visible length is the height it was given (the panel's card below the menu
//   bar), not the whole view: the card is what the player sees of it.
// - Sections are measured and stacked again at every show, because a language change rewrites
//   every label and the paragraphs wrap to other heights.
// - The credits button stays outside the scroll area, since hit tests ignore clipping: a
//   scrolled-away button would still take taps.
// - Drags and wheel steps are taken from the gesture recogniser only while the page is shown
//   and the pointer is over the scroll area; a wheel step moves the page 25 units.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"
#include "game/tutorial/TutorialHost.h"
#include "game/ui/panels/PageScroll.h"

namespace engine {
class Node;
class ScrollArea;
class TextLabel;
struct Gesture;
}  // namespace engine

namespace game {

class HelpBehaviour : public QuorvinComponent {
 public:
  static constexpr float WHEEL_STEP = 25;

  struct Section {
    engine::Node* node = nullptr;
    engine::TextLabel* title = nullptr;
    engine::TextLabel* text = nullptr;
  };

  engine::ScrollArea* ScrollArea = nullptr;
  engine::Node* GoContent = nullptr;
  engine::Node* GoButtonCredits = nullptr;
  std::vector<Section> Sections;
  // Null: a host that does nothing.
  TutorialHost* host = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Builds the sections and the credits button; called once by BuildHelpPage.
  void Build();
  // Sizes the page to `size` interface units, centred on its node.
  void Layout(engine::Vec2 size);
  engine::Vec2 size() const { return size_; }
  // The panel was shown: the page is laid out again and scrolled to its top.
  void OnShow();
  void ButtonCredits();

  // Routed from the gesture recogniser; public so tests and scripts can feed gestures.
  void OnGesture(const engine::Gesture& gesture);

 private:
  TutorialHost& Host();

  engine::Vec2 size_{560, 640};
  int gestureListener_ = 0;
  PageScroll scroll_;
  NullTutorialHost defaultHost_;
};

// Makes the help page on a node of its own under `parent`, `size` interface units large.
HelpBehaviour* BuildHelpPage(engine::Node* parent, engine::Vec2 size, TutorialHost* host);

}  // namespace game
