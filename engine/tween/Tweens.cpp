#include "engine/tween/Tweens.h"

namespace engine {
// Placeholder bodies; the tween library fills these in.
float ApplyEase(Ease, float t) { return t; }
TweenConfig TweenConfig::MoveTo(Vec3 to, Ease e) { TweenConfig c; c.property = TweenProperty::Position; c.to = to; c.ease = e; return c; }
TweenConfig TweenConfig::MoveLocalTo(Vec3 to, Ease e) { TweenConfig c; c.property = TweenProperty::LocalPosition; c.to = to; c.ease = e; return c; }
TweenConfig TweenConfig::ScaleTo(Vec3 to, Ease e) { TweenConfig c; c.property = TweenProperty::Scale; c.to = to; c.ease = e; return c; }
TweenConfig TweenConfig::RotateTo(float d, Ease e) { TweenConfig c; c.property = TweenProperty::Rotation; c.to = {d, 0, 0}; c.ease = e; return c; }
TweenConfig TweenConfig::ColorTo(Color to, Ease e) { TweenConfig c; c.property = TweenProperty::Color; c.toColor = to; c.ease = e; return c; }
TweenId TweenManager::Start(Node*, float, TweenConfig) { return {}; }
void TweenManager::Stop(TweenId, bool) {}
void TweenManager::StopAll(const Node*, bool) {}
bool TweenManager::IsRunning(TweenId) const { return false; }
size_t TweenManager::Count() const { return 0; }
void TweenManager::Update(float) {}
}  // namespace engine
