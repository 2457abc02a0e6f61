#pragma once
// Board shapes built in code for the rule tests and benchmarks: a classic five-layer heap of
// 144 tiles, pyramids, half-offset stacks, wide single layers, tall towers and random heaps.
// Header only, so that the game library carries none of it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "game/board/rules/LayoutReader.h"

namespace game::rules::shapes {

inline Layout FromAnchors(std::vector<Anchor> anchors) {
  std::sort(anchors.begin(), anchors.end());
  anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
  Layout layout;
  for (const Anchor& a : anchors) layout.numLayers = std::max(layout.numLayers, a.layer + 1);
  layout.anchors = std::move(anchors);
  return layout;
}

// 87 tiles on the floor (rows of 12, 8, 10, 12, 12, 10, 8, 12 and three half-offset tiles at
// the ends), then 6 x 6, 4 x 4, 2 x 2 and one tile on top resting on the four below it.
inline Layout Classic144() {
  std::vector<Anchor> a;
  const int32_t widths[] = {12, 8, 10, 12, 12, 10, 8, 12};
  for (int32_t i = 0; i < 8; ++i) {
    for (int32_t k = 0; k < widths[i]; ++k) a.push_back({0, 2 * i, 18 - widths[i] + 2 * k});
  }
  a.push_back({0, 7, 4});
  a.push_back({0, 7, 30});
  a.push_back({0, 7, 32});
  const int32_t squares[][4] = {{1, 6, 2, 12}, {2, 4, 4, 14}, {3, 2, 6, 16}};
  for (const auto& s : squares) {
    for (int32_t i = 0; i < s[1]; ++i) {
      for (int32_t j = 0; j < s[1]; ++j) a.push_back({s[0], s[2] + 2 * i, s[3] + 2 * j});
    }
  }
  a.push_back({4, 7, 17});
  return FromAnchors(std::move(a));
}

// Square layers of side `base`, `base` - 2, ... each inset by `inset` cells per layer: 2 gives
// the stepped pyramid of whole tiles, 3 one whose upper layers sit half a tile off the grid of
// the layer below. Either way the edge tiles of every layer are free.
inline Layout Pyramid(int32_t base, int32_t inset = 2) {
  std::vector<Anchor> a;
  for (int32_t layer = 0; 2 * layer < base && layer < 9; ++layer) {
    const int32_t side = base - 2 * layer;
    for (int32_t i = 0; i < side; ++i) {
      for (int32_t j = 0; j < side; ++j) {
        a.push_back({layer, inset * layer + 2 * i, inset * layer + 2 * j});
      }
    }
  }
  return FromAnchors(std::move(a));
}

// Columns of `height` tiles, each layer one cell to the right of the one below.
inline Layout HalfOffsetStacks(int32_t stacks, int32_t height) {
  std::vector<Anchor> a;
  for (int32_t s = 0; s < stacks; ++s) {
    for (int32_t layer = 0; layer < height; ++layer)
      a.push_back({layer, 2 * (s % 7), 4 * (s / 7) + layer});
  }
  return FromAnchors(std::move(a));
}

// One layer of `rows` x `columns` tiles side by side.
inline Layout WideLayer(int32_t rows, int32_t columns) {
  std::vector<Anchor> a;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) a.push_back({0, 2 * r, 2 * c});
  }
  return FromAnchors(std::move(a));
}

// `count` towers of `height` tiles straight on top of each other.
inline Layout Towers(int32_t count, int32_t height) {
  std::vector<Anchor> a;
  for (int32_t t = 0; t < count; ++t) {
    for (int32_t layer = 0; layer < height; ++layer) a.push_back({layer, 2 * (t / 8), 4 * (t % 8)});
  }
  return FromAnchors(std::move(a));
}

// A random heap: tiles dropped at random cells, resting on any tile of the layer below (or the
// floor), never overlapping another tile of their layer. Even count.
inline Layout RandomHeap(engine::Random& random, int32_t tiles) {
  std::vector<Anchor> a;
  auto overlaps = [&a](const Anchor& n) {
    return std::any_of(a.begin(), a.end(), [&n](const Anchor& o) {
      return o.layer == n.layer && o.row > n.row - 2 && o.row < n.row + 2 &&
             o.column > n.column - 2 && o.column < n.column + 2;
    });
  };
  for (int32_t tries = 0; static_cast<int32_t>(a.size()) < tiles && tries < 20000; ++tries) {
    Anchor n{0, random.Range(0, 14), random.Range(0, 34)};
    while (n.layer < 8 && overlaps(n)) ++n.layer;
    if (!overlaps(n)) a.push_back(n);
  }
  if (a.size() % 2 != 0) a.pop_back();
  return FromAnchors(std::move(a));
}

}  // namespace game::rules::shapes
