/*
 * Measures the art and text under a node and fits a touch box to them. A Walk goes through a
 * subtree, asks DrawnLocalBounds for the box of a visited node and maps its corners into the
 * root's space, widening a running minimum and maximum. GetRendererBoundsInChildren turns these
 * two into a LayoutBox, and FixColliderBounds joins the boxes of the item and its extra nodes
 * before it writes the collider.
 */
#include "game/ui/LayoutBounds.h"

#include <algorithm>
#include <limits>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/BoxCollider.h"
#include "game/app/Globals.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kFar = std::numeric_limits<float>::max();

// A box of `size` whose top-left-based `pivot` sits at the node's origin, as sprites draw.
LayoutBox PivotBox(Vec2 size, Vec2 pivot) {
  // The pivot's y counts down from the top, so it is flipped here: a 100 x 50 box with pivot {0,
  // 0} has its lower left at {0, -50} and its centre at {50, -25}.
  const Vec2 lowerLeft{-pivot.x * size.x, -(1 - pivot.y) * size.y};
  return {{lowerLeft.x + size.x / 2, lowerLeft.y + size.y / 2, 0}, {size.x, size.y, 0}};
}

Vec2 FramePivot(const engine::Sprite& s) {
  const engine::SpriteFrame* f = s.collection ? s.collection->Find(s.frame()) : nullptr;
  return f ? f->pivot : Vec2{0.5f, 0.5f};
}

bool SpriteBounds(engine::Node& node, LayoutBox& out) {
  // The resizable kinds are tried before the plain one: they are Sprites too, as FramePivot takes
  // them, but their extent is `dimensions`, not the frame size.
  if (auto* sliced = node.GetComponent<engine::SlicedSprite>()) {
    out = PivotBox(sliced->dimensions, FramePivot(*sliced));
    return true;
  }
  if (auto* tiled = node.GetComponent<engine::TiledSprite>()) {
    out = PivotBox(tiled->dimensions, FramePivot(*tiled));
    return true;
  }
  if (auto* sprite = node.GetComponent<engine::Sprite>()) {
    const Vec2 size = sprite->FrameSize();
    if (size.x <= 0 || size.y <= 0) return false;
    out = PivotBox(size, FramePivot(*sprite));
    return true;
  }
  return false;
}

// The same fractions the label draws with: of the block, left of and below the origin.
Vec2 LabelAnchorFraction(engine::TextLabel::Anchor a) {
  // Relies on the enum counting row by row, three to a row from the top left: 0 gives {0, 1}, 4
  // gives {0.5, 0.5} and 8 gives {1, 0}. The division i / 3 must stay an integer one to yield the
  // row.
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) / 2.0f, 1.0f - static_cast<float>(i / 3) / 2.0f};
}

struct Walk {
  engine::Node& root;
  const std::vector<const engine::Node*>& ignore;
  bool includeAllChildren;
  Vec3 min{kFar, kFar, kFar};
  Vec3 max{-kFar, -kFar, -kFar};

  void AddCorners(engine::Node& node, const LayoutBox& local) {
    const Vec3 extents = local.size * 0.5f;
    for (const Vec3& sign : Globals::boxExtents) {
      const Vec3 corner{local.center.x + sign.x * extents.x, local.center.y + sign.y * extents.y,
                        local.center.z + sign.z * extents.z};
      // Going through world space lets the node lie outside the root's subtree, as extra nodes
      // may.
      const Vec3 p = root.WorldToLocal(node.LocalToWorld(corner));
      min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
      max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
  }

  void Visit(engine::Node& node) {
    if (std::find(ignore.begin(), ignore.end(), &node) != ignore.end()) return;
    LayoutBox local;
    if (DrawnLocalBounds(node, local)) AddCorners(node, local);
    for (auto& child : node.children()) {
      // Tested on children and not on the start node, because the item being fitted carries a
      // touch box itself.
      if (!includeAllChildren && child->GetComponent<engine::BoxCollider>()) continue;
      Visit(*child);
    }
  }
};

}  // namespace

void LayoutBox::Encapsulate(const LayoutBox& other) {
  // A zero-size `other` still counts as a point: joining the empty box to one from 10 to 20 gives
  // 0 to 20, which is why FixColliderBounds leaves empty extras out.
  const Vec3 a = Min(), b = Max(), c = other.Min(), d = other.Max();
  *this = FromMinMax({std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z)},
                     {std::max(b.x, d.x), std::max(b.y, d.y), std::max(b.z, d.z)});
}

LayoutBox LayoutBox::FromMinMax(Vec3 min, Vec3 max) {
  return {(min + max) * 0.5f, max - min};
}

bool DrawnLocalBounds(engine::Node& node, LayoutBox& out) {
  // A measurable sprite takes precedence over a label on the same node.
  if (SpriteBounds(node, out)) return true;
  if (auto* label = node.GetComponent<engine::TextLabel>()) {
    const Vec2 size = label->Measure();
    const Vec2 a = LabelAnchorFraction(label->anchor);
    out = {{-a.x * size.x + size.x / 2, -a.y * size.y + size.y / 2, 0}, {size.x, size.y, 0}};
    return true;
  }
  return false;
}

LayoutBox GetRendererBoundsInChildren(engine::Node& root,
                                      const std::vector<const engine::Node*>& ignoreItems,
                                      engine::Node& transform, bool includeAllChildren) {
  Walk walk{root, ignoreItems, includeAllChildren};
  walk.Visit(transform);
  // Both corners must have moved: a walk that met nothing drawn has no box at all.
  const bool minMoved = walk.min.x != kFar || walk.min.y != kFar || walk.min.z != kFar;
  const bool maxMoved = walk.max.x != -kFar || walk.max.y != -kFar || walk.max.z != -kFar;
  // Without this return the untouched extremes would be subtracted and overflow to minus infinity.
  if (!minMoved || !maxMoved) return {};
  return LayoutBox::FromMinMax(walk.min, walk.max);
}

void FixColliderBounds(engine::Node& item, const std::vector<const engine::Node*>& ignoreItems,
                       const std::vector<engine::NodeRef>& extraBounds) {
  LayoutBox bounds = GetRendererBoundsInChildren(item, ignoreItems, item, false);
  for (const engine::NodeRef& ref : extraBounds) {
    engine::Node* extra = ref.Get();
    if (!extra) continue;
    // `item` stays the root, so both boxes are in the same space, the one the collider's centre is
    // written in.
    const LayoutBox more = GetRendererBoundsInChildren(item, ignoreItems, *extra, false);
    if (!more.IsZeroSize()) bounds.Encapsulate(more);
  }
  // Touch areas are flat boxes here, so there is no depth to keep; circular ones do not exist.
  if (auto* box = item.GetComponent<engine::BoxCollider>()) {
    box->size = {bounds.size.x, bounds.size.y};
    box->center = {bounds.center.x, bounds.center.y};
  }
}

}  // namespace game
