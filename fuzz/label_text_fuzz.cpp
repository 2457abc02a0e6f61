// Label text holds colour codes from text tables and typed or downloaded strings: parsing
// the codes, decoding UTF-8 and wrapping lines must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/ColorCodes.h"
#include "engine/render/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto runs = engine::ParseColorCodes(text);
  const float max_width = size > 0 ? static_cast<float>(data[0] % 64) : 0;
  const auto lines = engine::LayoutText(
      runs, [](std::u32string_view s) { return 7.0f * static_cast<float>(s.size()); }, max_width);
  for (const engine::TextLine& l : lines) {
    // A line wider than the wrap width must be a single character.
    if (max_width > 0 && l.width > max_width && l.Text().size() > 1) __builtin_trap();
  }
  (void)engine::EncodeUtf8(engine::DecodeUtf8(text));
  return 0;
}
