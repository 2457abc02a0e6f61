#pragma once
// The gesture recogniser: turns pointer and wheel events into taps, drags, pinches and wheel
// steps, delivered to listeners in the order they happen and kept as this frame's list.
//
// Decisions worth knowing:
// - One pointer drives taps and drags: the first one down while none is. A second pointer
//   down starts a pinch (ending a running drag first); when either of the two lifts the pinch
//   ends, and the remaining finger makes no tap and no drag until every pointer is up.
// - A tap is a press and release less than `tapMaxSeconds` apart whose pointer never moved
//   `moveThreshold` pixels or more from its press point; reaching the threshold starts a drag
//   instead. The two rules are exact complements, so a touch is a tap or a drag, never both.
// - `DeltaMove` of a drag is the movement since the previous drag event, with the press point
//   as the first reference: the deltas of a drag add up to release minus press, so a view that
//   follows them follows the finger. A fling should use `velocity`, not the last delta (the
//   release usually happens where the last move ended).
// - Coordinates are the screen pixels of the events (origin top left, y down).
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

namespace engine {

enum class GestureType { Tap, Drag, Pinch, Wheel };
enum class GestureState { Started, InProgress, Ended };

struct Gesture {
  GestureType type = GestureType::Tap;
  GestureState state = GestureState::Ended;  // taps and wheel steps are single Ended events
  Vec2 position;                             // finger, pinch centre, or mouse for the wheel
  Vec2 DeltaMove;                            // drag: movement since the previous drag event
  Vec2 velocity;                             // drag: pixels per second over the last moves
  float Delta = 0;                           // pinch: finger distance change since last event
  float distance = 0;                        // pinch: current finger distance
  float steps = 0;                           // wheel: steps, positive away from the user
  int pointerId = 0;
  double time = 0;  // game time of the frame that delivered it
};

struct GestureSettings {
  float moveThreshold = 10;  // pixels
  double tapMaxSeconds = 0.5;
};

class GestureRecognizer {
 public:
  using Listener = std::function<void(const Gesture&)>;

  explicit GestureRecognizer(GestureSettings settings = {}) : settings_(settings) {}
  GestureSettings& settings() { return settings_; }

  // Returns an id for RemoveListener. Listeners may add or remove listeners while called; one
  // added during a delivery hears from the next gesture on.
  int AddListener(Listener listener);
  void RemoveListener(int id);

  // Frame protocol, driven by Input: BeginFrame clears the frame's list, Feed takes each event
  // in order and delivers what it recognises at once.
  void BeginFrame(double now);
  void Feed(const InputEvent& e);
  const std::vector<Gesture>& FrameGestures() const { return frame_; }

  bool Dragging() const { return dragging_; }
  bool Pinching() const { return pinching_; }

 private:
  struct Touch {
    Vec2 press, position;
    Vec2 anchor;  // position at the end of the last frame in which the finger moved
    double pressTime = 0, lastMoveTime = 0, anchorTime = 0;
    Vec2 velocity;
  };
  void OnPointer(const PointerEvent& p);
  void OnDown(const PointerEvent& p);
  void OnMove(const PointerEvent& p, Touch& t);
  void OnUp(const PointerEvent& p, bool cancelled);
  void EndDrag(Vec2 position);
  void EndPinch();
  // Reports the pinch in `state` with the change of finger distance since the last report.
  void EmitPinch(GestureState state);
  float PinchDistance() const;
  Vec2 PinchCentre() const;
  void Emit(Gesture g);

  GestureSettings settings_;
  double now_ = 0;
  std::map<int, Touch> touches_;
  int primary_ = -1;  // pointer id that drives taps and drags; -1 when none
  int second_ = -1;   // the other pinch finger
  bool dragging_ = false;
  bool pinching_ = false;
  bool spent_ = false;  // this touch already made a drag or a pinch: no tap, no new drag
  Vec2 dragLast_;
  float pinchLast_ = 0;

  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int next_listener_ = 1;
  std::vector<Gesture> frame_;
};

}  // namespace engine
