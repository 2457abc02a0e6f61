// Sprite sheet descriptions come with downloaded tile sets and packaged art: any bytes must
// parse to frames inside the image or be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/SpriteCollection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::FrameSheet sheet;
  if (engine::ParseFrameSheet(text, 64, 32, sheet, nullptr)) {
    for (const engine::SpriteFrame& f : sheet.frames) {
      if (f.rect.x < 0 || f.rect.y < 0 || f.rect.x + f.rect.w > 64 || f.rect.y + f.rect.h > 32 ||
          f.borderLeft + f.borderRight > f.rect.w || f.borderTop + f.borderBottom > f.rect.h) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
