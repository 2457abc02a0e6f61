#pragma once
// The random stream that boards are dealt from. It is a generator of its own, seeded from the
// App's seed rather than drawn from the App's random source, so that nothing else that draws
// from that source (music order, ads, effects) changes a deal: `deal FILE --seed N` and a
// run seeded N that opens FILE deal the same faces.
#include <cstdint>

#include "engine/core/Random.h"

namespace game::rules {

// SplitMix64 of the seed, so that neighbouring seeds give unrelated streams.
inline uint64_t DealingSeed(uint64_t appSeed) {
  uint64_t z = appSeed + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

inline engine::Random DealingRandom(uint64_t appSeed) {
  return engine::Random(DealingSeed(appSeed));
}

}  // namespace game::rules
