// Any bytes through the lenient text helpers (they read save values, feed values and typed
// codes): nothing may crash, a parsed number must survive a round trip, a float is never NaN
// or infinite, and the address helpers keep their promises.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game/app/Globals.h"

using game::Globals;

static void CheckInt(std::string_view text) {
  const int32_t a = Globals::TryParseInt(text, 1);
  const int32_t b = Globals::TryParseInt(text, 2);
  if (a != b) {
    if (a != 1 || b != 2) std::abort();  // a failed parse gives the default, nothing else
    return;
  }
  if (Globals::TryParseInt(fmt::format("{}", a), 0) != a) std::abort();
}

static void CheckFloat(std::string_view text) {
  const float a = Globals::TryParseFloat(text, 1.5f);
  const float b = Globals::TryParseFloat(text, 2.5f);
  if (!std::isfinite(a) || !std::isfinite(b)) std::abort();
  if (a != b) {
    if (a != 1.5f || b != 2.5f) std::abort();
    return;
  }
  // The shortest form that reads back exactly.
  if (Globals::TryParseFloat(fmt::format("{}", a), 0.0f) != a) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckInt(text);
  CheckFloat(text);
  (void)Globals::IsValidString(text, static_cast<int32_t>(size % 8));
  if (Globals::GetHttpsUrl(text).find("http://") != std::string::npos) std::abort();
  const std::string name = Globals::ExtractWwwFilename(text);
  if (name.find_first_of("/\\") != std::string::npos) std::abort();
  if (name.size() > text.size()) std::abort();
  (void)Globals::GetLanguageFromString(text);
  return 0;
}
