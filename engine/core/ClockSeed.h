#pragma once
// The seed of a run that was given none: the system clock's count.
#include <chrono>
#include <cstdint>

namespace engine {

inline uint64_t SeedFromClock() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace engine
