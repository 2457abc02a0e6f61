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
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t cp = 0;
    size_t n = Utf8SequenceLength(text, cp);
    if (n == 0) {
      out += kReplacement;
      n = 1;  // resynchronise on the next byte
    } else if (!IsControl(cp)) {
      out += text.substr(0, n);
    }
    text.remove_prefix(n);
  }
  return out;
}

}  // namespace engine
