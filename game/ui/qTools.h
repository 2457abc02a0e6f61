#pragma once
// Small shared helpers: a random integer from the random source the caller hands in (the App's
// one source, so that a seeded test or script replays the same draws) and colours given on the
// 0 to 255 scale.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace game {

class qTools {
 public:
  // A uniform integer from minInclusive to maxInclusive, both included, drawn from `source`;
  // minInclusive when the range is empty.
  static int32_t Random(engine::Random& source, int32_t minInclusive, int32_t maxInclusive) {
    return source.Range(minInclusive, maxInclusive);
  }
  // A colour from components on the 0 to 255 scale.
  static constexpr engine::Color RGBA(float r, float g, float b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

}  // namespace game
