#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

TweenConfig TweenConfig::MoveTo(Vec3 target, Ease e) {
  TweenConfig c;
  c.property = TweenProperty::Position;
  c.to = target;
  c.ease = e;
  return c;
}

TweenConfig TweenConfig::MoveLocalTo(Vec3 target, Ease e) {
  TweenConfig c = MoveTo(target, e);
  c.property = TweenProperty::LocalPosition;
  return c;
}

TweenConfig TweenConfig::ScaleTo(Vec3 target, Ease e) {
  TweenConfig c = MoveTo(target, e);
  c.property = TweenProperty::Scale;
  return c;
}

TweenConfig TweenConfig::RotateTo(float degrees, Ease e) {
  TweenConfig c = MoveTo({degrees, 0, 0}, e);
  c.property = TweenProperty::Rotation;
  return c;
}

TweenConfig TweenConfig::ColorTo(Color target, Ease e) {
  TweenConfig c;
  c.property = TweenProperty::Color;
  c.toColor = target;
  c.ease = e;
  return c;
}

struct TweenManager::Tween {
  uint64_t id = 0;
  NodeRef node;
  const Node* key = nullptr;  // for StopAll and Count, valid as an address only
  double duration = 0;
  TweenConfig cfg;
  double elapsed = 0;  // since Start, delay included
  bool begun = false;  // start values read
  bool done = false;   // reached its end this frame; onComplete pending
  bool dead = false;   // removed at the next sweep; never calls back again
  Vec3 from;
  Color fromColor;
  std::vector<Vec3> points;  // path with the start value in front
  std::vector<float> cum;    // arc length from the start to each point

  Node* Target() const {
    Node* n = node.Get();
    return n && !n->destroyed() ? n : nullptr;
  }
  bool Forever() const { return cfg.loops < 0; }
  bool EndsAtStart() const {
    // Odd number of extra plays = even number of plays: a ping-pong lands back at the start.
    return cfg.loopType == LoopType::PingPong && !Forever() && cfg.loops % 2 == 1;
  }
};

namespace {

Vec3 ReadVec(const Node& n, TweenProperty p) {
  switch (p) {
    case TweenProperty::Position:
      return n.WorldPosition();
    case TweenProperty::LocalPosition:
      return n.localPosition;
    case TweenProperty::Scale:
      return n.localScale;
    case TweenProperty::Rotation:
      return {n.localRotation, 0, 0};
    case TweenProperty::Color:
      break;
  }
  return {};
}

void WriteVec(Node& n, TweenProperty p, Vec3 v) {
  switch (p) {
    case TweenProperty::Position:
      n.SetWorldPosition(v);
      break;
    case TweenProperty::LocalPosition:
      n.localPosition = v;
      break;
    case TweenProperty::Scale:
      n.localScale = v;
      break;
    case TweenProperty::Rotation:
      n.localRotation = v.x;
      break;
    case TweenProperty::Color:
      break;
  }
}

// Frame times arrive as floats; their sum may fall a hair short of a whole duration. Without
// this slack a 1 s tween stepped at 1/60 s could end a frame late.
constexpr double kEndSlack = 1e-6;

bool IsMove(TweenProperty p) {
  return p == TweenProperty::Position || p == TweenProperty::LocalPosition;
}

// The point at fraction `p` of the path's length; beyond either end the first or last
// segment is extended, so overshooting eases stay on a straight line.
Vec3 PathPoint(const std::vector<Vec3>& pts, const std::vector<float>& cum, float p) {
  const float total = cum.back();
  if (total <= 0) return pts.back();
  const float s = p * total;
  size_t i = static_cast<size_t>(std::upper_bound(cum.begin(), cum.end(), s) - cum.begin());
  i = std::clamp<size_t>(i, 1, pts.size() - 1);
  // Skip zero-length segments at the front so the division below is safe.
  while (i < pts.size() - 1 && cum[i] - cum[i - 1] <= 0) ++i;
  const float len = cum[i] - cum[i - 1];
  if (len <= 0) return pts.back();
  return Vec3::Lerp(pts[i - 1], pts[i], (s - cum[i - 1]) / len);
}

}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenId TweenManager::Start(Node* target, float duration, TweenConfig config) {
  if (!target) {
    Log::Warn("tween started without a target; ignored");
    return {};
  }
  auto t = std::make_unique<Tween>();
  t->id = next_id_++;
  t->node = target->ref();
  t->key = target;
  t->duration = duration;
  t->cfg = std::move(config);
  if (!IsMove(t->cfg.property)) t->cfg.path.clear();
  tweens_.push_back(std::move(t));
  return TweenId{tweens_.back()->id};
}

TweenManager::Tween* TweenManager::Find(TweenId id) const {
  for (auto& t : tweens_) {
    if (t->id == id.value && !t->dead) return t.get();
  }
  return nullptr;
}

namespace {

// Reads the start values and lays out the path.
template <typename T>
void Begin(T& t, const Node& n) {
  t.begun = true;
  if (t.cfg.property == TweenProperty::Color) {
    t.fromColor = t.cfg.fromColor.value_or(n.color);
    return;
  }
  t.from = t.cfg.from.value_or(ReadVec(n, t.cfg.property));
  if (t.cfg.path.empty()) return;
  t.points.clear();
  t.points.push_back(t.from);
  t.points.insert(t.points.end(), t.cfg.path.begin(), t.cfg.path.end());
  t.cum.assign(1, 0.0f);
  for (size_t i = 1; i < t.points.size(); ++i) {
    t.cum.push_back(t.cum.back() + (t.points[i] - t.points[i - 1]).Length());
  }
}

// Writes the value at eased progress `e` of a forward play.
template <typename T>
void WriteAt(const T& t, Node& n, float e) {
  const TweenConfig& c = t.cfg;
  if (c.property == TweenProperty::Color) {
    n.color = Color::Lerp(t.fromColor, c.toColor, e);
  } else if (!t.points.empty()) {
    WriteVec(n, c.property, PathPoint(t.points, t.cum, e));
  } else {
    WriteVec(n, c.property, Vec3::Lerp(t.from, c.to, e));
  }
}

// Writes the exact end (or, for an even ping-pong, the exact start) value.
template <typename T>
void WriteEnd(const T& t, Node& n) {
  const TweenConfig& c = t.cfg;
  const bool back = t.EndsAtStart();
  if (c.property == TweenProperty::Color) {
    n.color = back ? t.fromColor : c.toColor;
    return;
  }
  const Vec3 end = !t.points.empty() ? t.points.back() : c.to;
  WriteVec(n, c.property, back ? t.from : end);
}

}  // namespace

void TweenManager::Finish(Tween& t) {
  t.dead = true;
  if (Node* n = t.Target()) {
    if (!t.begun) Begin(t, *n);
    WriteEnd(t, *n);
  }
  // Moved out first: the callback may start tweens and so reshape the list.
  auto cb = std::move(t.cfg.onComplete);
  if (cb) cb();
}

void TweenManager::Stop(TweenId id, bool complete) {
  Tween* t = Find(id);
  if (!t) return;
  if (complete) {
    Finish(*t);
  } else {
    t->dead = true;
  }
  if (updating_ == 0) Sweep();
}

void TweenManager::StopAll(const Node* target, bool complete) {
  std::vector<TweenId> ids;
  for (auto& t : tweens_) {
    if (t->key == target && !t->dead) ids.push_back(TweenId{t->id});
  }
  for (TweenId id : ids) Stop(id, complete);
}

bool TweenManager::IsRunning(TweenId id) const {
  const Tween* t = Find(id);
  return t && !t->done;
}

size_t TweenManager::Count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                           [](const auto& t) { return !t->dead && !t->done; }));
}

size_t TweenManager::Count(const Node* target) const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) {
    return t->key == target && !t->dead && !t->done;
  }));
}

void TweenManager::Update(float dt) {
  ++updating_;
  // Tweens started by callbacks land past `count` and first move in the next Update.
  const size_t count = tweens_.size();
  std::vector<size_t> finished;
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    if (t.dead || t.done) continue;
    Node* n = t.Target();
    if (!n) {
      t.dead = true;  // the node is gone: end without a callback
      continue;
    }
    t.elapsed += dt;
    if (!t.begun) {
      if (t.elapsed < t.cfg.delay) continue;
      Begin(t, *n);
    }
    const double played = t.elapsed - t.cfg.delay;
    const double plays = static_cast<double>(t.cfg.loops) + 1;
    if (t.duration <= 0 || (!t.Forever() && played >= t.duration * plays - kEndSlack)) {
      WriteEnd(t, *n);
      if (t.cfg.onUpdate) t.cfg.onUpdate(t.EndsAtStart() ? 0.0f : 1.0f);
      t.done = true;
      finished.push_back(i);
      continue;
    }
    const double cycles = played / t.duration;
    const double k = std::floor(cycles);
    float p = static_cast<float>(cycles - k);
    const bool backward = t.cfg.loopType == LoopType::PingPong && std::fmod(k, 2.0) != 0;
    if (backward) p = 1 - p;
    const float e = ApplyEase(t.cfg.ease, p);
    WriteAt(t, *n, e);
    if (t.cfg.onUpdate) t.cfg.onUpdate(e);
  }
  // Indices stay valid: nothing is erased while updating_ is set, callbacks only append.
  for (size_t i : finished) {
    Tween& t = *tweens_[i];
    if (t.dead) continue;  // stopped by an earlier callback
    t.dead = true;
    auto cb = std::move(t.cfg.onComplete);
    if (cb) cb();
  }
  --updating_;
  if (updating_ == 0) Sweep();
}

void TweenManager::Sweep() {
  std::erase_if(tweens_, [](const auto& t) { return t->dead; });
}

}  // namespace engine
