// Any bytes as a downloaded image: a decoded image must be within the limits and sized right,
// decoded whole or reduced to cover a smaller size.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/net/Image.h"

namespace {

void Check(const engine::ImageResult& r) {
  if (!r) return;
  const engine::Image& img = *r.image;
  if (img.width <= 0 || img.height <= 0 || img.width > 512 || img.height > 512 ||
      img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4 ||
      !(img.scale > 0 && img.scale <= 1)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  engine::ImageLimits limits{512, 512, 1u << 20};
  Check(engine::DecodeImage(bytes, limits));
  // The covering size comes from the last byte, so every reduction gets its turn.
  const int cover = size > 0 ? data[size - 1] : 0;
  Check(engine::DecodeImageCovering(bytes, cover, cover / 2 + 1, limits));
  return 0;
}
