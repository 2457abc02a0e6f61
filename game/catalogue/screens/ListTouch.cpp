/*
 * Turns the app's pointer state into taps, drags and wheel steps for one list. Each Update first
 * looks for a new press, then follows the tracked one and ends it, so a press and release in the
 * same frame still make a tap. Press, Follow and Release share the tracking flags, the last pixel
 * and a reference to the pressed item. Wheel gestures are handled apart from this and need only a
 * scroll area.
 */
#include "game/catalogue/screens/ListTouch.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ScrollArea.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"

namespace game {
namespace {

// The root counts as inside itself, and a null node is inside nothing.
bool IsInside(const engine::Node* node, const engine::Node* root) {
  for (const engine::Node* n = node; n; n = n->parent()) {
    if (n == root) return true;
  }
  return false;
}

}  // namespace

// With 1920 pixels for 960 units the limit is 10 * 2 = 20 pixels. A view without height falls back
// to one pixel per unit, which avoids the division by zero.
float ListTouch::MoveLimitPixels(const engine::InterfaceCamera& camera) {
  const float viewHeight = camera.ViewSize().y;
  const float ratio = viewHeight > 0 ? static_cast<float>(camera.PixelHeight()) / viewHeight : 1;
  return TapState::MOVE_LENGTH * ratio;
}

// True with a null item means that the list was hit between its items: such a press can still drag
// the list but clicks nothing.
bool ListTouch::Owns(engine::Vec3 world, ListItem** item) {
  *item = nullptr;
  auto* region = node().GetComponent<engine::BoxCollider>();
  if (!region || !region->WorldRect().Contains(world.xy())) return false;
  const auto hits = scene().HitTest(world.xy(), engine::kLayerInterface);
  if (hits.empty() || !IsInside(hits.front().node, &node())) return false;
  // The walk goes from the hit node upwards and stops below the list's own node, so the innermost
  // item wins.
  for (engine::Node* n = hits.front().node; n && n != &node(); n = n->parent()) {
    if (auto* it = n->GetComponent<ListItem>()) {
      *item = it;
      break;
    }
  }
  return true;
}

void ListTouch::Press(engine::Vec2 pixel, double now, const engine::InterfaceCamera& camera) {
  ListItem* item = nullptr;
  // Ownership is checked before TakePress, so a list that was not hit leaves the press for others.
  if (!Owns(camera.ScreenToWorld(pixel), &item)) return;
  // A list that came into view this frame (opened by this very click) finds the press taken
  // by the screen that was under the pointer when it went down.
  if (!services().input->TakePress(this)) return;
  tracking_ = true;
  dragging_ = false;
  pressPixel_ = lastPixel_ = pixel;
  pressed_ = ComponentRef<ListItem>(item);
  if (item) item->tap.Press(pixel, now);
}

void ListTouch::Follow(engine::Vec2 pixel, float moveLimit, const engine::InterfaceCamera& camera) {
  if (!area) return;
  // Once set, dragging_ stays set until the release, so moving back towards the start keeps
  // scrolling.
  if (!dragging_ && (std::fabs(pixel.x - pressPixel_.x) >= moveLimit ||
                     std::fabs(pixel.y - pressPixel_.y) >= moveLimit)) {
    dragging_ = true;
  }
  const float ppu = camera.PixelsPerUnit();
  if (dragging_ && ppu > 0) {
    // Screen y runs down; the finger going up moves the content up (scroll grows).
    area->DragBy(-(pixel.y - lastPixel_.y) / ppu);
  }
}

// Tracking is cleared before Click, so a click that hides or rebuilds the list finds no press in
// progress. The item is fetched through its reference and may be gone by now. When the pointer is
// lost without a release, the drag ends and nothing is clicked.
void ListTouch::Release(engine::Vec2 pixel, double now, float moveLimit, bool released) {
  tracking_ = false;
  if (area && dragging_) area->EndDrag();
  dragging_ = false;
  ListItem* item = pressed_.Get();
  pressed_.Reset();
  const float limit = limitMovement ? moveLimit : kNoMoveLimit;
  // tap.Release comes last because it uses up the press, which should happen only for an item that
  // can still act.
  if (released && item && item->IsActiveAndEnabled() && item->tap.Release(pixel, now, limit))
    item->Click();
}

void ListTouch::Update(float /*dt*/) {
  App* app = OwnerAppOf(*this);
  if (!app) return;
  const engine::Input& in = *services().input;
  const engine::InterfaceCamera& camera = app->interfaceCamera();
  const double now = services().clock.Time();
  const engine::Vec2 pixel = in.PointerPosition();
  const float moveLimit = MoveLimitPixels(camera);

  if (in.PointerPressed() && !tracking_) Press(pixel, now, camera);
  if (tracking_) {
    Follow(pixel, moveLimit, camera);
    lastPixel_ = pixel;
    if (in.PointerReleased() || !in.PointerHeld()) {
      Release(pixel, now, moveLimit, in.PointerReleased());
    }
  }
  if (!area) return;
  for (const engine::Gesture& g : services().input->Gestures()) {
    ListItem* ignored = nullptr;
    // Owns applies to the wheel too, so a list covered by something else does not scroll.
    if (g.type == engine::GestureType::Wheel && Owns(camera.ScreenToWorld(g.position), &ignored)) {
      area->ScrollBy(-g.steps * WHEEL_STEP);
    }
  }
}

}  // namespace game
