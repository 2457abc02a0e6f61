#include "game/board/BoardView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/board/Board.h"
#include "game/board/UndoStrip.h"

namespace game {

namespace {
constexpr float kPinchFactorDesktop = 0.01f;
constexpr float kPinchFactorTouch = 0.0025f;
// One wheel step zooms as a pinch that widens the fingers by this many pixels.
constexpr float kWheelStepPixels = 10;
// The fling speed is kept in units per fiftieth of a second.
constexpr float kVelocityTicks = 50;

float PinchFactor() {
  return Globals::IsPcBuild() ? kPinchFactorDesktop : kPinchFactorTouch;
}

}  // namespace

void BoardView::Awake() {
  board_ = node().GetComponent<Board>();
  gestureListener_ =
      services().input->gestures().AddListener([this](const engine::Gesture& gesture) {
        switch (gesture.type) {
          case engine::GestureType::Tap:
            if (!board_->host || board_->host->BoardListensForTaps()) Tap(gesture.position);
            break;
          case engine::GestureType::Drag:
            OnDrag(gesture);
            break;
          case engine::GestureType::Pinch:
            OnPinch(gesture);
            break;
          case engine::GestureType::Wheel:
            OnWheel(gesture);
            break;
        }
      });
}

void BoardView::OnDestroy() {
  if (gestureListener_) services().input->gestures().RemoveListener(gestureListener_);
  gestureListener_ = 0;
}

float BoardView::UnitsPerPixel() const {
  const engine::GameCamera& camera = AppOf(*this).gameCamera();
  const int pixels = camera.PixelHeight();
  return pixels > 0 ? camera.ViewSize().y / static_cast<float>(pixels) : 1.0f;
}

void BoardView::Tap(engine::Vec2 pos) {
  LastTapTime = static_cast<float>(services().clock.Time());
  DidTap = false;
  DidOtherGesture = false;
  if (board_->IgnoresGestures() || IsZooming) return;
  board_->TapAtScreen(pos);
}

engine::Node* BoardView::CheckDragHitColliders(engine::Vec2 position) {
  const engine::Vec2 world = AppOf(*this).gameCamera().ScreenToWorld(position).xy();
  const auto hits = scene().HitTest(world, node().layer);
  return hits.empty() ? nullptr : hits.front().node;
}

void BoardView::OnDrag(const engine::Gesture& gesture) {
  const float u = UnitsPerPixel();
  if (board_->IgnoresGestures()) return;
  UndoStrip* strip = board_->TheUndoStrip;
  BoardHost& host = board_->Host();
  // Screen y grows downwards, the world's upwards.
  const engine::Vec2 move{u * gesture.DeltaMove.x, -u * gesture.DeltaMove.y};
  if (!IsZooming) {
    engine::Node* under = CheckDragHitColliders(gesture.position);
    const bool onStrip = strip && strip->IsTouchArea(under);
    if (onStrip && (host.IsPuzzleMenuShowing() || host.IsGameMenuShowing())) {
      strip->DragBy(move.y);
      DidOtherGesture = true;
      host.HidePanelNoMoreMatches(false);
    } else if (!strip || !strip->IsDragging) {
      ClampBoardPosition(node().localPosition + engine::Vec3{move.x, move.y, 0});
    }
  }
  if (gesture.state == engine::GestureState::Ended && strip && strip->IsDragging) {
    // The release carries no movement of its own: the fling takes the finger's speed.
    strip->Release(-u * gesture.velocity.y / kVelocityTicks);
  }
}

void BoardView::ClampBoardPosition(engine::Vec3 newPos) {
  const float k = std::max(0.0f, node().localScale.x - MaxZoomOut);
  const engine::Vec2 view = AppOf(*this).gameCamera().ViewSize();
  const float fitted = board_->OriginalBackgroundScale;
  engine::Vec2 background{fitted, fitted};
  if (const engine::Node* b = board_->TransformBackground) {
    background = {b->localScale.x, b->localScale.y};
  }
  if (background.x <= 0 || background.y <= 0) background = {1, 1};
  const float maxX = k * view.x * background.x / 2;
  const float maxY = k * view.y * background.y / 2;
  const float x = std::trunc(std::clamp(newPos.x, -maxX, maxX));
  const float y = std::trunc(std::clamp(newPos.y, -maxY, maxY));
  node().localPosition = {x, y, newPos.z};
}

void BoardView::ZoomBy(float delta) {
  const float scale = std::clamp(node().localScale.x + delta * PinchFactor(), MaxZoomOut,
                                 std::max(MaxZoomOut, MaxZoomIn));
  node().localScale = {scale, scale, scale};
  ClampBoardPosition(node().localPosition);
}

void BoardView::OnPinch(const engine::Gesture& gesture) {
  // An end always ends the zoom, so that no tap stays refused after a pinch that was ignored.
  if (gesture.state == engine::GestureState::Ended) IsZooming = false;
  if (board_->IgnoresGestures() || gesture.state == engine::GestureState::Started) return;
  ZoomBy(gesture.Delta);
  IsZooming = gesture.state == engine::GestureState::InProgress;
}

void BoardView::OnWheel(const engine::Gesture& gesture) {
  if (!Globals::IsPcBuild() || board_->IgnoresGestures()) return;
  ZoomBy(gesture.steps * kWheelStepPixels);
}

}  // namespace game
