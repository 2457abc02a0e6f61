/*
 * Stacks matched pairs in a column and scrolls it by moving the strip's own y between
 * `PositionStartY` and `PositionEndY`. `PlaceAt` sets the first limit and `Layout` derives the
 * second from it, so a layout has to follow a new rest position before the range is right. Drag,
 * glide and spring all write that same y, so a drag cancels the other two, and each of them
 * resizes the background after moving.
 */
#include "game/board/UndoStrip.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace game {

namespace {
constexpr float kColliderZ = -2;
constexpr float kColliderMargin = 50;
constexpr float kBackgroundZ = 0.5f;
constexpr engine::Color kBackgroundTint{1, 1, 1, 0.6f};
constexpr float kSpringSeconds = 1;
constexpr float kFlingStop = 0.1f;
constexpr float kFlingDamping = 5;
constexpr float kVelocityTicks = 50;

// Truncated toward zero, plus one when the fraction is a half or more; negatives truncate.
float SnapToWhole(float y) {
  // For example, 20.5 gives 21, 20.4 gives 20 and -100.7 gives -100.
  const float whole = std::trunc(y);
  return y >= 0 && y - whole >= 0.5f ? whole + 1 : whole;
}

}  // namespace

void UndoStrip::Build(std::shared_ptr<const engine::SpriteCollection> art) {
  engine::Node* area = scene().CreateNode("ColliderUndoList", &node());
  area->localPosition = {0, 0, kColliderZ};
  Collider = area->AddComponent<engine::BoxCollider>();
  Collider->size = {SPACE_WIDTH, 0};
  // There is nothing to touch until `Layout` finds a pair.
  Collider->enabled = false;
  engine::Node* back = scene().CreateNode("SpriteUndoBackground", &node());
  back->localPosition = {0, 0, kBackgroundZ};
  back->color = kBackgroundTint;
  Background = back->AddComponent<engine::SlicedSprite>(std::move(art), "undo-background");
  SetBackgroundSize();
}

void UndoStrip::Layout(std::span<const Slot> slots, float slotHeight, float tileScale) {
  const auto n = static_cast<float>(slots.size());
  const float h = slotHeight;
  if (Collider) {
    // Four pairs 40 apart give a height of 4 * 40 + 50 = 210 centred at -60, which leaves 25 units
    // spare above and below the slots. The scroll range is then 3 * 40 = 120.
    Collider->size = {SPACE_WIDTH, h * n + (n > 0 ? kColliderMargin : 0)};
    Collider->center = {0, n > 0 ? -0.5f * h * (n - 1) : 0};
    Collider->enabled = n > 0;
  }
  PositionEndY = n > 1 ? PositionStartY + h * (n - 1) : PositionStartY;
  float y = 0;
  // Walks from the newest pair at y 0 down to the oldest; y also advances past a slot with null
  // nodes.
  for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot, y -= h) {
    for (auto [tile, x] :
         {std::pair{slot->first, -TILE_OFFSET}, std::pair{slot->second, TILE_OFFSET}}) {
      if (!tile) continue;
      tile->SetParent(&node());
      tile->localPosition = {x, y, TILE_Z};
      tile->localScale = {tileScale, tileScale, 1};
    }
  }
  // A strip that lost pairs may now stand beyond its new end.
  engine::Vec3& p = node().localPosition;
  // A running spring is left to finish, since it sets y itself.
  if (p.y > PositionEndY && !Spring) {
    p.y = PositionEndY;
    SetBackgroundSize();
  }
}

void UndoStrip::PlaceAt(engine::Vec2 rest) {
  StopSpring();
  Velocity = 0;
  IsDragging = false;
  PositionStartY = rest.y;
  engine::Vec3& p = node().localPosition;
  p = {rest.x, rest.y, p.z};
}

bool UndoStrip::IsAtStart() const {
  // Fractions are dropped on both sides, so with a rest of 20 a strip at 20.7 still counts as at
  // the start.
  return std::trunc(node().localPosition.y) == std::trunc(PositionStartY);
}

void UndoStrip::SpringTo(float y) {
  StopSpring();
  const engine::Vec3 p = node().localPosition;
  engine::TweenConfig spring =
      engine::TweenConfig::MoveLocalTo({p.x, y, p.z}, engine::Ease::SineOut);
  spring.OnUpdate([this](float) { SetBackgroundSize(); });
  // Clearing the id matters because `Layout` takes a set `Spring` to mean one is running.
  spring.OnComplete([this] { Spring = {}; });
  Spring = services().tweens->Start(&node(), kSpringSeconds, std::move(spring));
}

void UndoStrip::StopSpring() {
  if (Spring) services().tweens->Stop(Spring);
  Spring = {};
}

void UndoStrip::SetBackgroundSize() {
  if (!Background) return;
  const float scrolled = node().localPosition.y - PositionStartY;
  // Scrolled by 120, the height is 224 and the child's y is -120 - 52 + 112 = -60. Its lower edge
  // is then 52 below the rest position, just as when unscrolled. Below the rest position the
  // height stays at 104.
  const float height = std::max(BACKGROUND_HEIGHT, scrolled + BACKGROUND_HEIGHT);
  Background->dimensions = {BACKGROUND_WIDTH, height};
  // Its lower edge stays where the strip's rest slot ends, so it grows upwards only.
  engine::Vec3& p = Background->node().localPosition;
  p.y = -scrolled - BACKGROUND_HEIGHT / 2 + height / 2;
}

bool UndoStrip::IsTouchArea(const engine::Node* hit) const {
  return Collider && hit == &Collider->node();
}

void UndoStrip::DragBy(float dy) {
  StopSpring();
  Velocity = 0;
  engine::Vec3& p = node().localPosition;
  p.y = std::clamp(p.y + dy, PositionStartY, PositionEndY);
  IsDragging = true;
  SetBackgroundSize();
}

void UndoStrip::Release(float velocity) {
  Velocity = velocity;
  IsDragging = false;
}

void UndoStrip::Update(float dt) {
  if (Velocity == 0) return;
  RequestFrame();  // the strip glides on
  engine::Vec3& p = node().localPosition;
  // The clamp holds the strip at an end while the velocity keeps decaying. At 60 frames a second,
  // a velocity of 3 moves it 2.5 units in the first frame and then shrinks by a twelfth.
  p.y = std::clamp(p.y + Velocity * dt * kVelocityTicks, PositionStartY, PositionEndY);
  if (std::fabs(Velocity) > kFlingStop) {
    // The cap at 1 keeps a frame longer than 0.2 s from reversing the glide.
    Velocity *= 1 - std::min(1.0f, kFlingDamping * dt);
  } else {
    Velocity = 0;
    p.y = SnapToWhole(p.y);
  }
  SetBackgroundSize();
}

}  // namespace game
