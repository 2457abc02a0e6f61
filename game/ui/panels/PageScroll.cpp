/*
 * Turns drag and wheel gestures into movement of a scroll area. A wheel step is judged by where
 * the pointer is at that moment, while a drag is judged once, at its start, and dragging_ carries
 * the answer through to its end.
 */
#include "game/ui/panels/PageScroll.h"

#include "engine/input/Gestures.h"
#include "engine/render/Camera.h"
#include "engine/render/ScrollArea.h"
#include "engine/scene/Node.h"

namespace game {
namespace {

bool PointerOverArea(const engine::ScrollArea& area, const engine::InterfaceCamera& camera,
                     engine::Vec2 pixel) {
  const engine::Vec3 world = camera.ScreenToWorld(pixel);
  const engine::Vec3 local = area.node().WorldToLocal(world);
  const engine::Rect r = area.LocalRect();
  return local.x >= r.x && local.x <= r.x + r.w && local.y >= r.y && local.y <= r.y + r.h;
}

// Divides by the camera's scale and the area's own: at 2 pixels per unit and a scale of 2, 20
// pixels become 5 units. A scale of zero gives no movement instead of a division by zero.
float PixelsToUnits(const engine::ScrollArea& area, const engine::InterfaceCamera& camera,
                    float pixels) {
  const float ppu = camera.PixelsPerUnit();
  const float scale = area.node().WorldScale().y;
  return ppu > 0 && scale > 0 ? pixels / (ppu * scale) : 0;
}

}  // namespace

void PageScroll::OnGesture(engine::ScrollArea* area, bool shown,
                           const engine::InterfaceCamera* camera, const engine::Gesture& g,
                           float wheelStep) {
  if (!area || !shown || !camera) {
    // A page hidden in mid-drag drops the drag; if it shows again, it waits for a new start.
    dragging_ = false;
    return;
  }
  if (g.type == engine::GestureType::Wheel) {
    if (PointerOverArea(*area, *camera, g.position)) area->ScrollBy(-g.steps * wheelStep);
    return;
  }
  if (g.type != engine::GestureType::Drag) return;
  if (g.state == engine::GestureState::Started) {
    dragging_ = PointerOverArea(*area, *camera, g.position);
  }
  if (!dragging_) return;
  // Screen y grows downwards: a finger moving up moves the page up, deeper into the text.
  area->DragBy(PixelsToUnits(*area, *camera, -g.DeltaMove.y));
  // The last movement has already been applied above, so the area ends its drag at the final
  // position.
  if (g.state == engine::GestureState::Ended) {
    area->EndDrag();
    dragging_ = false;
  }
}

}  // namespace game
