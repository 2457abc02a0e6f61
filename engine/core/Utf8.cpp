/*
 * Decodes one sequence at a time from its lead byte, and builds the escaping of damaged text on
 * that check.
 */
#include "engine/core/Utf8.h"

#include <cstdint>

#include <fmt/format.h>

namespace engine {

size_t Utf8SequenceLength(std::string_view s, char32_t& cp) {
  const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t c = b(0);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  // Ranges are those of the UTF-8 definition, which also rule out overlong forms and
  // surrogates.
  size_t n = 0;
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // E0 followed by less than A0 would encode a value that fits in two bytes.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // The length is tested first, because b(1) must not read past a cut-off sequence.
  if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
  // Keeps the payload bits of the lead byte. For C3 A9, n is 2 and the mask 1F, leaving 3; shifted
  // by six and joined with 29 this gives E9.
  cp = c & (0xFF >> (n + 1));
  cp = (cp << 6) | (b(1) & 0x3F);
  for (size_t i = 2; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  return n;
}

std::string EscapeInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachUtf8(
      text, [&](std::string_view piece, char32_t) { out += piece; },
      [&](unsigned char byte) { out += fmt::format("\\x{:02x}", byte); });
  return out;
}

}  // namespace engine
