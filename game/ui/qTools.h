#pragma once
// Small shared helpers: a random integer from the App's one random source (so a seeded test
// or script replays the same draws) and colours given on the 0 to 255 scale.
#include <cstdint>

#include "engine/core/Math.h"

namespace game {

class qTools {
 public:
  // A uniform integer from minInclusive to maxInclusive, both included; minInclusive when
  // the range is empty. Draws from the current App's random source.
  static int32_t Random(int32_t minInclusive, int32_t maxInclusive);
  // A colour from components on the 0 to 255 scale.
  static constexpr engine::Color RGBA(float r, float g, float b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

}  // namespace game
