// Any bytes as a downloaded image: a decoded image must be within the limits and sized right.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/net/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  engine::ImageLimits limits{512, 512, 1u << 20};
  engine::ImageResult r = engine::DecodeImage(bytes, limits);
  if (!r) return 0;
  const engine::Image& img = *r.image;
  if (img.width <= 0 || img.height <= 0 || img.width > 512 || img.height > 512 ||
      img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4) {
    std::abort();
  }
  return 0;
}
