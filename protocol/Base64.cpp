#include "protocol/Base64.h"

#include <array>
#include <cstdint>

namespace protocol {
namespace {

constexpr const char* kAlphabet = kBase64Alphabet;
constexpr const std::array<int8_t, 256>& kReverse = kBase64Values;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  // Written through a pointer into a buffer of the final size: the save text runs to a few
  // hundred kilobytes and is encoded on every save.
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  char* o = out.data();
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t n = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
    *o++ = kAlphabet[n >> 18 & 63];
    *o++ = kAlphabet[n >> 12 & 63];
    *o++ = kAlphabet[n >> 6 & 63];
    *o++ = kAlphabet[n & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    const uint32_t n = uint32_t{in[i]} << 16 | (rest == 2 ? uint32_t{in[i + 1]} << 8 : 0);
    *o++ = kAlphabet[n >> 18 & 63];
    *o++ = kAlphabet[n >> 12 & 63];
    if (rest == 2) *o++ = kAlphabet[n >> 6 & 63];
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  char* o = out.data();
  uint32_t acc = 0;
  size_t digits = 0, padding = 0;
  // Whole groups of four digits, the bulk of any save text, without per-digit bookkeeping.
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    const int8_t a = kReverse[in[i]], b = kReverse[in[i + 1]], c = kReverse[in[i + 2]],
                 d = kReverse[in[i + 3]];
    if ((a | b | c | d) < 0) break;
    const uint32_t n = static_cast<uint32_t>(a) << 18 | static_cast<uint32_t>(b) << 12 |
                       static_cast<uint32_t>(c) << 6 | static_cast<uint32_t>(d);
    *o++ = static_cast<char>(n >> 16 & 0xFF);
    *o++ = static_cast<char>(n >> 8 & 0xFF);
    *o++ = static_cast<char>(n & 0xFF);
  }
  for (char c : text.substr(i)) {
    if (IsBlank(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int8_t v = kReverse[static_cast<unsigned char>(c)];
    // A digit after padding means the padding was not at the end.
    if (padding > 0 || v < 0) return std::nullopt;
    acc = acc << 6 | static_cast<uint32_t>(v);
    if (++digits % 4 == 0) {
      *o++ = static_cast<char>(acc >> 16 & 0xFF);
      *o++ = static_cast<char>(acc >> 8 & 0xFF);
      *o++ = static_cast<char>(acc & 0xFF);
      acc = 0;
    }
  }
  // Whole groups of four only; with at most two "=" this also rules out a lone last digit.
  if ((digits + padding) % 4 != 0 || padding > 2) return std::nullopt;
  if (digits % 4 == 2) {
    *o++ = static_cast<char>(acc >> 4 & 0xFF);
  } else if (digits % 4 == 3) {
    *o++ = static_cast<char>(acc >> 10 & 0xFF);
    *o++ = static_cast<char>(acc >> 2 & 0xFF);
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

}  // namespace protocol
