#pragma once
// An axis-aligned hit box in its node's local units, found by Scene::HitTest.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class BoxCollider : public Component {
 public:
  Vec2 center;
  Vec2 size{1, 1};
  // The box in world units (the node's scale applied; rotation ignored).
  Rect WorldRect() const;
};

}  // namespace engine
