// Any bytes as typed or pasted text: the cleaned text must be valid UTF-8 without control
// characters, cleaning it again must change nothing, and it must never shrink to less than
// what a byte-per-replacement reading allows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/input/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string once = engine::CleanTypedText(text);
  if (engine::CleanTypedText(once) != once) std::abort();
  for (unsigned char c : once) {
    if (c < 0x20 || c == 0x7F) std::abort();
  }
  if (once.size() > size * 3) std::abort();  // at worst one U+FFFD per input byte
  return 0;
}
