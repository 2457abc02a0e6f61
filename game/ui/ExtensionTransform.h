#pragma once
// Helpers that change part of a node's local position and keep the rest.
#include "engine/scene/Node.h"

namespace game {

class ExtensionTransform {
 public:
  // (x, y, current z): the depth of a node is its draw order, which callers moving it in the
  // plane must not disturb, so `z` is accepted for symmetry and ignored.
  static void SetWithCurrentZ(engine::Node& trans, float x, float y, float /*z*/) {
    trans.localPosition.x = x;
    trans.localPosition.y = y;
  }
  static void SetX(engine::Node& trans, float x) { trans.localPosition.x = x; }
  static void SetY(engine::Node& trans, float y) { trans.localPosition.y = y; }
  static void SetZ(engine::Node& trans, float z) { trans.localPosition.z = z; }
};

}  // namespace game
