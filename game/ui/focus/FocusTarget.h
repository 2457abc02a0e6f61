#pragma once
// A node the keyboard focus may rest on beside the buttons and list rows the scene finds by
// itself: a slider, a check box row that says its state, a text field. The screen that
// builds the node says what Enter does, what Left and Right do and what is spoken.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class FocusTarget : public engine::Component {
 public:
  // Enter or Space; none: the node's button or row acts as a tap would.
  std::function<void()> activate;
  // Left (-1) or Right (+1); false when the target does not use the key.
  std::function<bool(int step)> adjust;
  // What spoken feedback says while the target has the focus.
  std::function<std::string()> spoken;
  // A text field: Space and the arrows are typing, and the field takes the focus of the
  // keys as soon as the keyboard focus reaches it.
  bool takesText = false;
  // The box the ring goes round, in the node's local units; zero: the node's touch box.
  engine::Vec2 center;
  engine::Vec2 size;
};

}  // namespace game
