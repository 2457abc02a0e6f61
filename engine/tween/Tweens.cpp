#include "engine/tween/Tweens.h"

namespace engine {
void TweenManager::Update(float) {}
}  // namespace engine
