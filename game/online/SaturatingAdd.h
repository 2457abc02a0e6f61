#pragma once
// Counters fed from outside (a feed, a code file, a stored preference) saturate at the ends
// of the 32-bit range instead of wrapping.
#include <cstdint>
#include <limits>

namespace game {

constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

}  // namespace game
