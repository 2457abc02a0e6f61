#pragma once
// The board view: the player's hand on the board. It sits on the board's node beside the
// `Board` and listens to the gesture recogniser: taps go to the board's tap walk, drags pan
// the board or scroll the undo strip, pinches and (desktop) wheel steps zoom between the
// fitted scale and `MaxZoomIn`, and the bounds keep a zoomed board on screen.
//
// Screen pixels have y down while the world has y up: a drag's vertical movement is turned
// over before it moves the board or the strip, so both follow the finger. A release after a
// drag or a pinch is no tap: taps come from the recogniser, whose taps and drags exclude
// each other.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
struct Gesture;
}  // namespace engine

namespace game {

class Board;

class BoardView : public engine::Component {
 public:
  float LastTapTime = 0;
  bool DidTap = false;
  bool DidOtherGesture = false;
  bool IsZooming = false;
  float MaxZoomIn = 2;
  float MaxZoomOut = 1;  // the fitted scale of the board in play

  void Awake() override;
  void OnDestroy() override;

  // A new board was fitted to the view at `scale`: no zoom goes on from before.
  void Fit(float scale) {
    MaxZoomOut = scale;
    IsZooming = false;
  }
  // A tap at a screen pixel, with the guards of a player's tap (title waiting, finished
  // board, a main panel over the board, a pinch in progress).
  void Tap(engine::Vec2 pos);
  void OnDrag(const engine::Gesture& gesture);
  void OnPinch(const engine::Gesture& gesture);
  // Desktop builds: wheel steps zoom as a pinch would.
  void OnWheel(const engine::Gesture& gesture);
  // The nearest object with a touch area under a screen pixel, or null.
  engine::Node* CheckDragHitColliders(engine::Vec2 position);
  void ClampBoardPosition(engine::Vec3 newPos);
  // World units per screen pixel of the game camera.
  float UnitsPerPixel() const;

 private:
  void ZoomBy(float delta);

  Board* board_ = nullptr;
  int gestureListener_ = 0;
};

}  // namespace game
