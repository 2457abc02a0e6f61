#include "game/settings/TextCase.h"

#include <cstdint>

namespace game {
namespace {

char32_t LowerCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // Latin-1, but not the multiplication sign
  if (c >= 0x100 && c <= 0x137) return (c % 2 == 0) ? c + 1 : c;
  if (c >= 0x139 && c <= 0x148) return (c % 2 == 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return (c % 2 == 0) ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c % 2 == 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

// Decodes one well-formed two-byte sequence at `s[i]` (every code point that
// LowerCodePoint changes is below U+0800); returns its length, or 0 when it is not one.
size_t Decode(std::string_view s, size_t i, char32_t& out) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < s.size()) {
    const auto b1 = static_cast<uint8_t>(s[i + 1]);
    if ((b1 & 0xC0) != 0x80) return 0;
    out = (static_cast<char32_t>(b0 & 0x1F) << 6) | (b1 & 0x3F);
    return 2;
  }
  return 0;
}

void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string Utf8ToLower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(LowerCodePoint(b)));
      ++i;
      continue;
    }
    char32_t c = 0;
    const size_t n = Decode(text, i, c);
    if (n == 0) {
      // Longer sequences (CJK and beyond) and stray bytes have no case here: copy the byte.
      out.push_back(text[i]);
      ++i;
      continue;
    }
    Encode(LowerCodePoint(c), out);
    i += n;
  }
  return out;
}

}  // namespace game
