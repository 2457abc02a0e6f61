#pragma once
// The tap rule of list items: a press and release within half a second whose pointer moved
// less than MOVE_LENGTH interface units (in each axis) acts; anything else was a scroll drag
// or a long press. An item acts at most once per press.
//
// `ListItem` is the base of every item that acts on a tap (board items, group items, calendar
// days); ListTouch feeds it the presses and releases, so items need no input code of their own.
#include <cmath>
#include <limits>

#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"

namespace game {

struct TapState {
  static constexpr float MOVE_LENGTH = 10;
  static constexpr double TAP_SECONDS = 0.5;

  engine::Vec2 downPosition;
  double downTime = 0;
  bool didClickThisFrame = false;

  void Press(engine::Vec2 pixel, double now) {
    didClickThisFrame = false;
    downPosition = pixel;
    downTime = now;
  }
  // True when this release acts: in time, first release of the press, and (when
  // `moveLimitPixels` is finite) moved less than the limit in both axes.
  bool Release(engine::Vec2 pixel, double now, float moveLimitPixels) {
    if (didClickThisFrame || now - downTime >= TAP_SECONDS) return false;
    didClickThisFrame = true;
    return std::fabs(pixel.x - downPosition.x) < moveLimitPixels &&
           std::fabs(pixel.y - downPosition.y) < moveLimitPixels;
  }
};

inline constexpr float kNoMoveLimit = std::numeric_limits<float>::infinity();

class ListItem : public QuorvinComponent {
 public:
  TapState tap;
  // Clicks that acted, for tests and scripts.
  int clicks = 0;

  void Click() {
    ++clicks;
    OnClick();
  }

 protected:
  virtual void OnClick() = 0;
};

}  // namespace game
