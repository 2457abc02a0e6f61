#pragma once
// Limits everything drawn by its node and the node's subtree to a rectangle (a mask for
// lists and scroll areas). Nested clips intersect. The rectangle is in the node's local
// units; under rotation the clip is the screen box around the rotated rectangle.
#include "engine/render/Drawable.h"

namespace engine {

class ClipRect : public Drawable {
 public:
  Vec2 center;
  Vec2 size{1, 1};
  // Local rectangle (lower-left corner and size).
  Rect LocalRect() const { return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y}; }
  void Draw(DrawContext&) override {}
};

}  // namespace engine
