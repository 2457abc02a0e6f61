/*
 * Recognises gestures with a small state machine over the pointers that are down. Feed sorts
 * events by kind; OnDown, OnMove and OnUp keep touches_ up to date and decide from primary_,
 * second_, dragging_, pinching_ and spent_ which gesture starts, goes on or ends. Each result
 * passes through Emit, which stamps the frame time, stores it and calls the listeners at once.
 * Durations and speeds are measured in the times given to BeginFrame, so that must run before the
 * frame's events are fed.
 */
#include "engine/input/Gestures.h"

#include <algorithm>

namespace engine {
namespace {

float Distance(Vec2 a, Vec2 b) {
  return (a - b).Length();
}

// A finger that rests this long before lifting is not flung.
constexpr double kFlingWindow = 0.1;

}  // namespace

int GestureRecognizer::AddListener(Listener listener) {
  // Counts up and is not reset, so removing an old id can't hit a newer listener.
  const int id = next_listener_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void GestureRecognizer::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void GestureRecognizer::Emit(Gesture g) {
  g.time = now_;
  frame_.push_back(g);
  // Ids first, then a copy of each callable: a listener may remove itself or others, or add
  // new ones, while it runs.
  std::vector<int> ids;
  ids.reserve(listeners_.size());
  for (const Entry& e : listeners_) ids.push_back(e.id);
  for (int id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end() || !it->fn) continue;
    // AddListener may move the entries and RemoveListener may destroy this one, so the call must
    // not run on the stored callable.
    Listener fn = it->fn;
    fn(g);
  }
}

void GestureRecognizer::BeginFrame(double now) {
  now_ = now;
  frame_.clear();
}

void GestureRecognizer::Feed(const InputEvent& e) {
  if (const auto* p = std::get_if<PointerEvent>(&e)) {
    OnPointer(*p);
  } else if (const auto* w = std::get_if<WheelEvent>(&e)) {
    Gesture g;
    g.type = GestureType::Wheel;
    g.position = w->position;
    g.steps = w->steps;
    Emit(g);
  } else if (const auto* win = std::get_if<WindowEvent>(&e)) {
    // Losing focus loses the touches with it: end what runs, recognise no tap.
    if (win->kind == WindowEvent::Kind::FocusLost || win->kind == WindowEvent::Kind::Minimized) {
      // OnUp erases from touches_, so the loop that calls it runs over a copy.
      std::vector<std::pair<int, Vec2>> down;
      for (auto& [id, t] : touches_) down.emplace_back(id, t.position);
      for (auto& [id, pos] : down) {
        PointerEvent c;
        c.phase = PointerEvent::Phase::Cancel;
        c.id = id;
        c.position = pos;
        OnUp(c, true);
      }
    }
  }
}

void GestureRecognizer::OnPointer(const PointerEvent& p) {
  switch (p.phase) {
    case PointerEvent::Phase::Down:
      OnDown(p);
      break;
    case PointerEvent::Phase::Move: {
      auto it = touches_.find(p.id);
      if (it != touches_.end()) OnMove(p, it->second);  // hover moves make no gestures
      break;
    }
    case PointerEvent::Phase::Up:
      OnUp(p, false);
      break;
    case PointerEvent::Phase::Cancel:
      OnUp(p, true);
      break;
  }
}

void GestureRecognizer::OnDown(const PointerEvent& p) {
  if (touches_.count(p.id)) return;  // a repeated down without an up
  Touch t;
  t.press = t.anchor = t.position = p.position;
  t.pressTime = t.lastMoveTime = t.anchorTime = now_;
  touches_[p.id] = t;
  if (primary_ < 0) {
    primary_ = p.id;
    spent_ = false;
    return;
  }
  if (second_ >= 0 || pinching_) return;  // a third finger changes nothing
  if (dragging_) EndDrag(touches_[primary_].position);
  second_ = p.id;
  pinching_ = true;
  spent_ = true;
  // Needs both touches and second_ in place; it is also the reference for the first Delta.
  pinchLast_ = PinchDistance();
  Gesture g;
  g.type = GestureType::Pinch;
  g.state = GestureState::Started;
  g.position = PinchCentre();
  g.distance = pinchLast_;
  g.pointerId = primary_;
  Emit(g);
}

void GestureRecognizer::OnMove(const PointerEvent& p, Touch& t) {
  if (now_ > t.lastMoveTime) {
    // First move of a new frame: the speed is measured from where the last moving frame left
    // the finger, over the time since then.
    t.anchor = t.position;
    t.anchorTime = t.lastMoveTime;
    t.lastMoveTime = now_;
  }
  t.position = p.position;
  // Measured from the end of the previous moving frame: from (115, 100) at 1.2 s to (120, 80) at
  // 1.3 s gives (50, -200) pixels per second, however many moves the frame had. In the frame of
  // the press the span is 0 and the velocity stays as it was.
  const double span = now_ - t.anchorTime;
  if (span > 0) t.velocity = (t.position - t.anchor) * static_cast<float>(1.0 / span);

  if (pinching_ && (p.id == primary_ || p.id == second_)) {
    // Fingers that move in parallel keep their distance and report nothing.
    if (PinchDistance() != pinchLast_) EmitPinch(GestureState::InProgress);
    return;
  }
  if (p.id != primary_ || spent_) return;
  Gesture g;
  g.type = GestureType::Drag;
  g.position = t.position;
  g.velocity = t.velocity;
  g.pointerId = p.id;
  if (!dragging_) {
    if (Distance(t.position, t.press) < settings_.moveThreshold) return;
    dragging_ = true;
    g.state = GestureState::Started;
    // Covers the whole way from the press, including the moves held back under the threshold.
    g.DeltaMove = t.position - t.press;
  } else {
    if (t.position == dragLast_) return;
    g.state = GestureState::InProgress;
    g.DeltaMove = t.position - dragLast_;
  }
  dragLast_ = t.position;
  Emit(g);
}

void GestureRecognizer::EndDrag(Vec2 position) {
  // State changes before Emit, so a listener that asks Dragging() already gets false.
  dragging_ = false;
  spent_ = true;
  Gesture g;
  g.type = GestureType::Drag;
  g.state = GestureState::Ended;
  g.position = position;
  g.DeltaMove = position - dragLast_;
  g.pointerId = primary_;
  if (auto it = touches_.find(primary_); it != touches_.end()) {
    // A last move at 1.1 s and a release at 2.0 s leave 0.9 s of rest, so the velocity is zero.
    const bool resting = now_ - it->second.lastMoveTime > kFlingWindow;
    g.velocity = resting ? Vec2{} : it->second.velocity;
  }
  dragLast_ = position;
  Emit(g);
}

// Called while both touches are still in touches_, as the final distance and centre come from
// them.
void GestureRecognizer::EndPinch() {
  pinching_ = false;
  EmitPinch(GestureState::Ended);
}

void GestureRecognizer::EmitPinch(GestureState state) {
  const float d = PinchDistance();
  Gesture g;
  g.type = GestureType::Pinch;
  g.state = state;
  g.position = PinchCentre();
  g.Delta = d - pinchLast_;
  g.distance = d;
  g.pointerId = primary_;
  pinchLast_ = d;
  Emit(g);
}

void GestureRecognizer::OnUp(const PointerEvent& p, bool cancelled) {
  auto it = touches_.find(p.id);
  // Also drops the late release of a touch that a focus loss has already cancelled.
  if (it == touches_.end()) return;
  // A release away from the last move counts as a last move, so it may still start a drag.
  if (it->second.position != p.position) OnMove(p, it->second);
  it = touches_.find(p.id);
  const Touch t = it->second;

  if (pinching_ && (p.id == primary_ || p.id == second_)) {
    EndPinch();
    const int remaining = p.id == primary_ ? second_ : primary_;
    // spent_ is still set from the pinch, so this finger makes no tap or drag, but a new finger
    // can start another pinch with it.
    primary_ = remaining;
    second_ = -1;
  } else if (p.id == primary_) {
    if (dragging_) {
      EndDrag(p.position);
    } else if (!spent_ && !cancelled && now_ - t.pressTime < settings_.tapMaxSeconds) {
      Gesture g;
      g.type = GestureType::Tap;
      g.position = p.position;
      g.pointerId = p.id;
      Emit(g);
    }
    // With fingers 1, 2 and 3 down, lifting 2 ends the pinch and lifting 1 then leaves no primary;
    // finger 3 takes over below, already spent.
    primary_ = -1;
  }
  touches_.erase(p.id);
  if (touches_.empty()) {
    primary_ = second_ = -1;
    spent_ = dragging_ = pinching_ = false;
  } else if (primary_ < 0 || !touches_.count(primary_)) {
    // Fingers left over after the primary lifted make no new tap or drag.
    primary_ = touches_.begin()->first;
    spent_ = true;
  }
}

float GestureRecognizer::PinchDistance() const {
  auto a = touches_.find(primary_), b = touches_.find(second_);
  // With a finger missing the last distance stands, so Delta comes out as 0.
  if (a == touches_.end() || b == touches_.end()) return pinchLast_;
  return Distance(a->second.position, b->second.position);
}

Vec2 GestureRecognizer::PinchCentre() const {
  auto a = touches_.find(primary_), b = touches_.find(second_);
  if (a == touches_.end() || b == touches_.end()) return {};
  return (a->second.position + b->second.position) * 0.5f;
}

}  // namespace engine
