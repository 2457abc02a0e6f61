/*
 * Filters text through ForEachUtf8: decoded pieces are kept byte for byte unless they are control
 * characters, and each bad byte reported adds one replacement.
 */
#include "engine/input/Utf8.h"

#include <cstdint>

#include "engine/core/Utf8.h"

namespace engine {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

std::string CleanTypedText(std::string_view text) {
  std::string out;
  // Only a first guess, as a replacement takes three bytes for one.
  out.reserve(text.size());
  ForEachUtf8(
      text,
      [&](std::string_view piece, char32_t cp) {
        if (!IsControl(cp)) out += piece;
      },
      [&](unsigned char) { out += kReplacement; });
  return out;
}

}  // namespace engine
