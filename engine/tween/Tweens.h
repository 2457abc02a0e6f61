#pragma once
// The tween library: animates a node's position, local position, scale, rotation or colour
// from its value at the tween's start to a target over a duration with an ease curve, after
// an optional delay, optionally along a path of points and in loops (restart or ping-pong),
// calling back when done. Tweens hold their node weakly: a destroyed node ends its tweens
// silently.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

namespace engine {

enum class Ease { Linear, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut, ExpoIn, ExpoOut, BackIn, BackOut };

// Eased progress for t in [0, 1].
float ApplyEase(Ease ease, float t);

enum class TweenProperty { Position, LocalPosition, Scale, Rotation, Color };

enum class LoopType { Restart, PingPong };

struct TweenId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(TweenId, TweenId) = default;
};

// What a tween animates and how; the duration is given when it starts.
struct TweenConfig {
  TweenProperty property = TweenProperty::LocalPosition;
  Vec3 to;              // Position, LocalPosition, Scale (x, y, z), Rotation (z degrees in x)
  Color toColor;        // Color
  Ease ease = Ease::Linear;
  float delay = 0;      // seconds before the tween starts moving; start values read then
  std::vector<Vec3> path;  // when not empty: Position/LocalPosition moves through these points
  int loops = 0;        // extra plays after the first; -1 loops forever
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete;

  // Builders for the common cases.
  static TweenConfig MoveTo(Vec3 to, Ease e = Ease::Linear);
  static TweenConfig MoveLocalTo(Vec3 to, Ease e = Ease::Linear);
  static TweenConfig ScaleTo(Vec3 to, Ease e = Ease::Linear);
  static TweenConfig RotateTo(float degrees, Ease e = Ease::Linear);
  static TweenConfig ColorTo(Color to, Ease e = Ease::Linear);
  TweenConfig& Delay(float seconds) { delay = seconds; return *this; }
  TweenConfig& OnComplete(std::function<void()> f) { onComplete = std::move(f); return *this; }
  TweenConfig& Loop(int count, LoopType type) { loops = count; loopType = type; return *this; }
  TweenConfig& Path(std::vector<Vec3> points) { path = std::move(points); return *this; }
};

class TweenManager {
 public:
  TweenId Start(Node* target, float duration, TweenConfig config);
  // Stops a tween. With `complete` it first jumps to its end value and calls onComplete.
  void Stop(TweenId id, bool complete = false);
  void StopAll(const Node* target, bool complete = false);
  bool IsRunning(TweenId id) const;
  size_t Count() const;
  // Advances every tween; completion callbacks run after all tweens have moved, and may start
  // or stop tweens.
  void Update(float dt);
};

}  // namespace engine
