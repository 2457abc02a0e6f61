#pragma once
// The tween library: animates a node's position, local position, scale, rotation or colour
// from its value at the tween's start to a target over a duration with an ease curve, after
// an optional delay, optionally along a path of points and in loops (restart or ping-pong),
// calling back when done. Tweens hold their node weakly: a destroyed node ends its tweens
// silently.
//
// Decisions worth knowing:
// - Start values are read when the delay ends (or at the first Update without a delay), so a
//   tween queued behind another one starts from wherever the first left the node.
// - Time is kept per tween in double precision and the last frame of a tween writes the end
//   value itself, not an interpolation of it, so targets are exact.
// - A path is followed by arc length: the eased progress is a fraction of the total length,
//   so the node moves at an even speed across segments of different lengths. The path starts
//   at the start value and ends at its last point (`to` is not used).
// - Rotation is interpolated in plain degrees (no shortest-way wrapping): 0 -> 350 turns
//   350 degrees.
// - A ping-pong loop plays forward, then backward, and so on; its end value is the value at
//   the end of its last play (the start value after an even number of plays).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

namespace engine {

enum class Ease {
  Linear,
  SineIn,
  SineOut,
  SineInOut,
  QuadIn,
  QuadOut,
  QuadInOut,
  ExpoIn,
  ExpoOut,
  BackIn,
  BackOut
};

// Eased progress for t in [0, 1] (t outside is clamped). Exactly 0 at 0 and 1 at 1; the back
// eases leave [0, 1] in between.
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
  Vec3 to;        // Position, LocalPosition, Scale (x, y, z), Rotation (z degrees in x)
  Color toColor;  // Color
  Ease ease = Ease::Linear;
  float delay = 0;         // seconds before the tween starts moving; start values read then
  std::vector<Vec3> path;  // when not empty: Position/LocalPosition moves through these points
  int loops = 0;           // extra plays after the first; -1 loops forever
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete;
  // Optional: start from these values instead of the node's values when the delay ends.
  std::optional<Vec3> from;
  std::optional<Color> fromColor;
  // Optional: called after the tween has written its value each frame, with the eased
  // progress of the current play (0..1, back eases overshoot).
  std::function<void(float)> onUpdate;

  // Builders for the common cases.
  static TweenConfig MoveTo(Vec3 to, Ease e = Ease::Linear);
  static TweenConfig MoveLocalTo(Vec3 to, Ease e = Ease::Linear);
  static TweenConfig ScaleTo(Vec3 to, Ease e = Ease::Linear);
  static TweenConfig RotateTo(float degrees, Ease e = Ease::Linear);
  static TweenConfig ColorTo(Color to, Ease e = Ease::Linear);
  TweenConfig& Delay(float seconds) {
    delay = seconds;
    return *this;
  }
  TweenConfig& OnComplete(std::function<void()> f) {
    onComplete = std::move(f);
    return *this;
  }
  TweenConfig& Loop(int count, LoopType type) {
    loops = count;
    loopType = type;
    return *this;
  }
  TweenConfig& Path(std::vector<Vec3> points) {
    path = std::move(points);
    return *this;
  }
  TweenConfig& From(Vec3 v) {
    from = v;
    return *this;
  }
  TweenConfig& FromColor(Color c) {
    fromColor = c;
    return *this;
  }
  TweenConfig& OnUpdate(std::function<void(float)> f) {
    onUpdate = std::move(f);
    return *this;
  }
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Null target: nothing starts and the id is empty. A tween started from a callback during
  // Update first moves in the next Update.
  TweenId Start(Node* target, float duration, TweenConfig config);
  // Stops a tween. With `complete` it first jumps to its end value and calls onComplete.
  // Unknown or finished ids are ignored, so onComplete never runs twice.
  void Stop(TweenId id, bool complete = false);
  void StopAll(const Node* target, bool complete = false);
  bool IsRunning(TweenId id) const;
  size_t Count() const;
  size_t Count(const Node* target) const;
  // Advances every tween; completion callbacks run after all tweens have moved, in the order
  // the tweens were started, and may start or stop tweens.
  void Update(float dt);

 private:
  struct Tween;
  Tween* Find(TweenId id) const;
  void Finish(Tween& t);
  void Sweep();

  std::vector<std::unique_ptr<Tween>> tweens_;
  uint64_t next_id_ = 1;
  int updating_ = 0;  // > 0 while Update runs: removal is deferred to its end
};

}  // namespace engine
