#pragma once
// The pointer over one list: presses and releases go to the item under the pointer (which
// decides by the tap rule whether it acts), a drag scrolls the list and the mouse wheel
// steps it. It sits on the list's root node, whose box collider marks the touch region.
//
// Decisions that are not obvious:
// - A press belongs to the list only when the nearest interface collider under the pointer is
//   inside the list's subtree and the point is inside the region: a message box over the list
//   takes the press, and rows scrolled out of the clipped window cannot be pressed. It must
//   also be the first to take the press (engine::Input::TakePress): a list that opens in the
//   frame of a quick click, press and release together, does not act on that click.
// - The list follows a drag only once the pointer has left the tap slop (the same movement
//   that keeps an item from acting), so a tap never nudges the list.
// - The wheel moves 25 units per step (25 / content length of the list, in the scroll
//   bar's terms).
#include "engine/core/Math.h"
#include "engine/scene/Node.h"
#include "game/app/GlobalsRef.h"
#include "game/app/QuorvinComponent.h"
#include "game/catalogue/screens/ListItemTap.h"

namespace engine {
class BoxCollider;
class InterfaceCamera;
class ScrollArea;
}  // namespace engine

namespace game {

class ListTouch : public QuorvinComponent {
 public:
  static constexpr float WHEEL_STEP = 25;

  // The area to drag and wheel; null for a list that does not scroll (the calendar).
  engine::ScrollArea* area = nullptr;
  // False: no movement limit on taps (lists that do not scroll).
  bool limitMovement = true;

  void Update(float dt) override;

  // The tap slop in screen pixels: MOVE_LENGTH interface units at the current scale.
  static float MoveLimitPixels(const engine::InterfaceCamera& camera);
  bool tracking() const { return tracking_; }

 private:
  bool Owns(engine::Vec3 world, ListItem** item);
  void Press(engine::Vec2 pixel, double now, const engine::InterfaceCamera& camera);
  void Follow(engine::Vec2 pixel, float moveLimit, const engine::InterfaceCamera& camera);
  void Release(engine::Vec2 pixel, double now, float moveLimit, bool released);

  bool tracking_ = false;
  bool dragging_ = false;
  engine::Vec2 pressPixel_;
  engine::Vec2 lastPixel_;
  ComponentRef<ListItem> pressed_;
};

}  // namespace game
