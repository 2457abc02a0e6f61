#pragma once
// The App's one random source. Seedable so that a test or a script can replay a run; the
// game seeds it from the time.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 5489u) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Uniform integer in [min_inclusive, max_inclusive]; returns min when the range is empty.
  int32_t Range(int32_t min_inclusive, int32_t max_inclusive) {
    if (max_inclusive <= min_inclusive) return min_inclusive;
    std::uniform_int_distribution<int64_t> d(min_inclusive, max_inclusive);
    return static_cast<int32_t>(d(engine_));
  }
  // Uniform float in [0, 1).
  float Unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }
  uint64_t Next() { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
