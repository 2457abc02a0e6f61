#pragma once
// Tweens of node properties (filled in by the tween library).
namespace engine {

class TweenManager {
 public:
  void Update(float dt);
};

}  // namespace engine
