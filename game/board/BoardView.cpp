// The board view's gestures: taps handed to the tap walk, drags that pan the board or scroll
// the undo strip, pinches and (desktop) wheel steps that zoom between the fitted scale and
// `MaxZoomIn`, and the bounds that keep a zoomed board on screen.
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

float Board::UnitsPerPixel() const {
  const engine::GameCamera& camera = AppOf(*this).gameCamera();
  const int pixels = camera.PixelHeight();
  return pixels > 0 ? camera.ViewSize().y / static_cast<float>(pixels) : 1.0f;
}

void Board::ListenForGestures() {
  gestureListener_ =
      services().input->gestures().AddListener([this](const engine::Gesture& gesture) {
        switch (gesture.type) {
          case engine::GestureType::Tap:
            if (!host || host->BoardListensForTaps()) Tap(gesture.position);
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

bool Board::IgnoresGestures() const {
  return !node().ActiveInHierarchy() || Host().IsTutorialWaitingForFirstTap() ||
         BoardState == BOARD_STATE::COMPLETED || IsShowingRightPanel();
}

void Board::Tap(engine::Vec2 pos) {
  LastTapTime = static_cast<float>(services().clock.Time());
  DidTap = false;
  DidOtherGesture = false;
  if (IgnoresGestures() || IsZooming) return;
  TapAtScreen(pos);
}

engine::Node* Board::CheckDragHitColliders(engine::Vec2 position) {
  const engine::Vec2 world = AppOf(*this).gameCamera().ScreenToWorld(position).xy();
  const auto hits = scene().HitTest(world, node().layer);
  return hits.empty() ? nullptr : hits.front().node;
}

void Board::OnDrag(const engine::Gesture& gesture) {
  const float u = UnitsPerPixel();
  if (IgnoresGestures()) return;
  // Screen y grows downwards, the world's upwards.
  const engine::Vec2 move{u * gesture.DeltaMove.x, -u * gesture.DeltaMove.y};
  if (!IsZooming) {
    engine::Node* under = CheckDragHitColliders(gesture.position);
    const bool onStrip = ColliderUndoList && under == &ColliderUndoList->node();
    if (onStrip && TransformUndoList &&
        (Host().IsPuzzleMenuShowing() || Host().IsGameMenuShowing())) {
      CleanSpringUndoList();
      UndoListVelocity = 0;
      engine::Vec3& p = TransformUndoList->localPosition;
      p.y = std::clamp(p.y + move.y, UndoListPositionStartY, UndoListPositionEndY);
      IsDraggingUndoList = true;
      DidOtherGesture = true;
      SetUndoBackgroundSize();
      Host().HidePanelNoMoreMatches(false);
    } else if (!IsDraggingUndoList) {
      ClampBoardPosition(node().localPosition + engine::Vec3{move.x, move.y, 0});
    }
  }
  if (gesture.state == engine::GestureState::Ended && IsDraggingUndoList) {
    // The release carries no movement of its own: the fling takes the finger's speed.
    UndoListVelocity = -u * gesture.velocity.y / kVelocityTicks;
    IsDraggingUndoList = false;
  }
}

void Board::ClampBoardPosition(engine::Vec3 newPos) {
  const float k = std::max(0.0f, node().localScale.x - MaxZoomOut);
  const engine::Vec2 view = AppOf(*this).gameCamera().ViewSize();
  engine::Vec2 background{OriginalBackgroundScale, OriginalBackgroundScale};
  if (TransformBackground) {
    background = {TransformBackground->localScale.x, TransformBackground->localScale.y};
  }
  if (background.x <= 0 || background.y <= 0) background = {1, 1};
  const float maxX = k * view.x * background.x / 2;
  const float maxY = k * view.y * background.y / 2;
  const float x = std::trunc(std::clamp(newPos.x, -maxX, maxX));
  const float y = std::trunc(std::clamp(newPos.y, -maxY, maxY));
  node().localPosition = {x, y, newPos.z};
}

void Board::ZoomBy(float delta) {
  const float scale = std::clamp(node().localScale.x + delta * PinchFactor(), MaxZoomOut,
                                 std::max(MaxZoomOut, MaxZoomIn));
  node().localScale = {scale, scale, scale};
  ClampBoardPosition(node().localPosition);
}

void Board::OnPinch(const engine::Gesture& gesture) {
  // An end always ends the zoom, so that no tap stays refused after a pinch that was ignored.
  if (gesture.state == engine::GestureState::Ended) IsZooming = false;
  if (IgnoresGestures() || gesture.state == engine::GestureState::Started) return;
  ZoomBy(gesture.Delta);
  IsZooming = gesture.state == engine::GestureState::InProgress;
}

void Board::OnWheel(const engine::Gesture& gesture) {
  if (!Globals::IsPcBuild() || IgnoresGestures()) return;
  ZoomBy(gesture.steps * kWheelStepPixels);
}

}  // namespace game
