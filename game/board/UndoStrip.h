#pragma once
// The undo strip: the column of matched pairs beside the board, newest at the top. The
// component sits on the strip's own node (`TransformUndoList` of the board) and lays out the
// pairs it is handed, scrolls between its rest position and its last pair, glides on after a
// fling and springs back to rest. Which pairs there are is the board's undo history; the
// show and hide slide belong to the host's node that holds the strip; the scroll is the
// strip node's own y inside that node.
#include <memory>
#include <span>

#include "engine/core/Math.h"
#include "engine/render/SpriteCollection.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tweens.h"

namespace engine {
class BoxCollider;
class Node;
class SlicedSprite;
}  // namespace engine

namespace game {

class UndoStrip : public engine::Component {
 public:
  static constexpr float TILE_OFFSET = 16;  // each tile's x from the strip's middle
  static constexpr float TILE_Z = -1;
  static constexpr float SPACE_WIDTH = 90;
  static constexpr float BACKGROUND_WIDTH = 72;
  static constexpr float BACKGROUND_HEIGHT = 104;

  // One slot per matched pair, oldest first. A pair still flying in has null nodes: its slot
  // stays empty until it lands, and the pairs above and below keep their places.
  struct Slot {
    engine::Node* first = nullptr;   // left
    engine::Node* second = nullptr;  // right
  };

  // The touch area (a child node in front of the strip's tiles) and the background (a child
  // that stays put while the strip scrolls and grows with the scroll).
  engine::BoxCollider* Collider = nullptr;
  engine::SlicedSprite* Background = nullptr;
  engine::TweenId Spring;
  float PositionStartY = 0;  // the rest position: the newest pair in its slot
  float PositionEndY = 0;    // scrolled to the oldest pair
  bool IsDragging = false;
  float Velocity = 0;  // of the glide, in units per fiftieth of a second

  void OnDestroy() override { StopSpring(); }
  // The glide after a fling.
  void Update(float dt) override;

  // Makes the touch area and the background (the main atlas's "undo-background").
  void Build(std::shared_ptr<const engine::SpriteCollection> art);
  // Puts the pairs' nodes into their slots (`slotHeight` apart, at `tileScale`) and sizes the
  // touch area and the scroll range to them.
  void Layout(std::span<const Slot> slots, float slotHeight, float tileScale);
  // Puts the strip at a rest position and stops its scroll.
  void PlaceAt(engine::Vec2 rest);
  bool IsAtStart() const;
  void SpringToStart() { SpringTo(PositionStartY); }
  void SpringTo(float y);
  void StopSpring();
  void SetBackgroundSize();
  // Whether a hit of the board's layer is the strip's touch area.
  bool IsTouchArea(const engine::Node* hit) const;
  // A drag on the strip by `dy` world units: stops the spring and the glide, scrolls within
  // the strip's ends.
  void DragBy(float dy);
  // The finger left the strip at `velocity` (units per fiftieth of a second): it glides on.
  void Release(float velocity);
};

}  // namespace game
