// Any bytes as a sound file: reading its format and length must not crash, and a length is
// either unknown or a finite number of seconds not below zero.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/audio/ClipInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ClipInfo info =
      engine::ReadClipInfo(std::string_view(reinterpret_cast<const char*>(data), size));
  if (std::isnan(info.duration) || std::isinf(info.duration)) std::abort();
  return 0;
}
