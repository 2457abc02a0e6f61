#include <cmath>
#include <numbers>

#include "engine/tween/Tweens.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The usual overshoot of the back curves: about 10% past the target.
constexpr float kBack = 1.70158f;

}  // namespace

float ApplyEase(Ease ease, float t) {
  // The ends are pinned so that every curve starts and lands exactly, whatever the rounding
  // of the trigonometric and exponential forms.
  if (!(t > 0)) return 0;  // also catches NaN
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::SineIn:
      return 1 - std::cos(t * kPi / 2);
    case Ease::SineOut:
      return std::sin(t * kPi / 2);
    case Ease::SineInOut:
      return (1 - std::cos(kPi * t)) / 2;
    case Ease::QuadIn:
      return t * t;
    case Ease::QuadOut:
      return 1 - (1 - t) * (1 - t);
    case Ease::QuadInOut: {
      if (t < 0.5f) return 2 * t * t;
      const float u = -2 * t + 2;
      return 1 - u * u / 2;
    }
    case Ease::ExpoIn:
      return std::exp2(10 * t - 10);
    case Ease::ExpoOut:
      return 1 - std::exp2(-10 * t);
    case Ease::BackIn:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::BackOut: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
  }
  return t;
}

}  // namespace engine
