#pragma once
// Bounds of what is drawn below a node, and the fitting of a touch area to them, so that a
// button's hit box follows its art and text instead of being sized by hand.
//
// "Drawn" means a sprite (its frame, or the dimensions of a sliced or tiled sprite, placed by
// the frame's pivot) or a text label (its measured block, placed by its anchor). Bounds are
// boxes in the local space of a chosen root; each drawn box's eight corners are mapped
// through the node's transform, so scaled and rotated children widen the box as they should.
// A subtree that draws nothing gives the empty box (centre and size zero), never the
// sentinel extremes the walk starts from.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

namespace game {

struct LayoutBox {
  engine::Vec3 center;
  engine::Vec3 size;

  engine::Vec3 Min() const { return center - size * 0.5f; }
  engine::Vec3 Max() const { return center + size * 0.5f; }
  bool IsZeroSize() const { return size.x == 0 && size.y == 0 && size.z == 0; }
  // Grows this box to include `other`.
  void Encapsulate(const LayoutBox& other);
  static LayoutBox FromMinMax(engine::Vec3 min, engine::Vec3 max);
};

// The box, in `node`'s own local units, that its drawable covers; false when it has none
// (or draws nothing measurable, as a sprite whose frame is missing).
bool DrawnLocalBounds(engine::Node& node, LayoutBox& out);

// The box in the local space of `root` that encloses everything drawn at and below
// `transform`. Nodes in `ignoreItems` are skipped with their subtrees; unless
// `includeAllChildren`, so are children that carry a touch area of their own.
LayoutBox GetRendererBoundsInChildren(engine::Node& root,
                                      const std::vector<const engine::Node*>& ignoreItems,
                                      engine::Node& transform, bool includeAllChildren);

// Fits the box touch area on `item` to what is drawn below it (children with their own touch
// area not counted), grown by the bounds of each existing node of `extraBounds` whose box is
// not empty. The box keeps nothing of its old size.
void FixColliderBounds(engine::Node& item, const std::vector<const engine::Node*>& ignoreItems,
                       const std::vector<engine::NodeRef>& extraBounds);

}  // namespace game
