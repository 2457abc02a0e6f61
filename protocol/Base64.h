#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) for the save texts.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

inline constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The value of each digit of the alphabet; -1 for every other byte.
inline constexpr std::array<int8_t, 256> kBase64Values = [] {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int i = 0; i < 64; ++i) {
    values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
  }
  return values;
}();

std::string Base64Encode(std::string_view bytes);
// Blanks and line breaks are skipped; anything else outside the alphabet, a wrong length or
// misplaced padding makes the text undecodable (nullopt).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace protocol
