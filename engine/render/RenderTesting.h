#pragma once
// Shared by the render tests: a runtime that draws into an offscreen image, solid or
// patterned textures as one-frame collections, and the difference between two pictures.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteCollection.h"
#include "engine/runtime/Runtime.h"

namespace engine::testing {

struct OffscreenWorld {
  explicit OffscreenWorld(int w = 200, int h = 100) {
    auto backend = MakeOffscreenRenderBackend(w, h);
    image = backend.get();
    Backends b;
    b.renderer = std::make_unique<Renderer>(std::move(backend));
    runtime = std::make_unique<Runtime>(std::move(b));
    renderer = runtime->services().renderer.get();
  }
  Scene& scene() { return runtime->scene(); }
  void Draw() { renderer->Render(scene()); }

  std::unique_ptr<Runtime> runtime;
  Renderer* renderer = nullptr;
  OffscreenBackend* image = nullptr;
};

// A collection of one frame "f" covering a w x h texture of one colour.
inline std::shared_ptr<SpriteCollection> SolidCollection(Rgba8 c, int w = 4, int h = 4,
                                                         float ppu = 1) {
  auto t = std::make_shared<Texture>(w, h);
  t->Fill(c);
  auto col = std::make_shared<SpriteCollection>("solid", t, ppu);
  col->AddFrame({"f", {0, 0, w, h}});
  return col;
}

inline bool Near(Rgba8 a, Rgba8 b, int tolerance = 3) {
  auto d = [](uint8_t x, uint8_t y) { return x > y ? x - y : y - x; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

inline constexpr Rgba8 kBlack{0, 0, 0, 255};
inline constexpr Rgba8 kRed{255, 0, 0, 255};
inline constexpr Rgba8 kGreen{0, 255, 0, 255};
inline constexpr Rgba8 kBlue{0, 0, 255, 255};
inline constexpr Rgba8 kWhite{255, 255, 255, 255};

// How far two pictures of one size are apart: per pixel the largest difference over the
// colour channels, as the mean and the 99th percentile.
struct PictureError {
  double mean = 0;
  int p99 = 0;
};

inline PictureError ComparePictures(const Texture& a, const Texture& b) {
  std::vector<int> diff;
  diff.reserve(static_cast<size_t>(a.width()) * static_cast<size_t>(a.height()));
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Rgba8 p = a.At(x, y), q = b.At(x, y);
      diff.push_back(std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}));
    }
  }
  PictureError e;
  for (int d : diff) e.mean += d;
  e.mean /= static_cast<double>(std::max<size_t>(1, diff.size()));
  std::sort(diff.begin(), diff.end());
  e.p99 = diff.empty() ? 0 : diff[diff.size() * 99 / 100];
  return e;
}

}  // namespace engine::testing
