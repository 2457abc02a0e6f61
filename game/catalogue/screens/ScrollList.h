#pragma once
// A vertical list in a clipped window: the scroll area on the list's root node, the content
// node whose children are the rows (row r centred r x rowHeight below the first), the touch
// region and the pointer handling. Shared by the board lists and the goal list.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Node;
class ScrollArea;
}  // namespace engine

namespace game {

class ListTouch;

struct ScrollList {
  engine::Node* root = nullptr;
  engine::ScrollArea* area = nullptr;
  engine::Node* content = nullptr;
  ListTouch* touch = nullptr;
  float rowHeight = 50;

  // Builds the list under `parent`, centred at `center`, `size` units large.
  static ScrollList Make(engine::Node* parent, std::string name, engine::Vec3 center,
                         engine::Vec2 size, float rowHeight);
  void Resize(engine::Vec3 center, engine::Vec2 size);

  // The local position of row `row` in the content.
  engine::Vec3 RowPosition(int row) const;
  // Content length in units, and the visible length of the window.
  void SetContentLength(float length);
  float VisibleLength() const;
  // Jumps to `offset` units from the top (clamped), stopping any glide or drag.
  void ScrollTo(float offset);
  bool CanScroll() const;
};

}  // namespace game
