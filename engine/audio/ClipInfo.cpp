#include "engine/audio/ClipInfo.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

uint64_t Le(std::string_view b, size_t at, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) {
    v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  }
  return v;
}

ClipInfo Wav(std::string_view b) {
  ClipInfo info{SoundFormat::Wav, -1};
  uint64_t byte_rate = 0;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string_view id = b.substr(at, 4);
    uint64_t size = Le(b, at + 4, 4);
    if (id == "fmt " && at + 20 <= b.size()) byte_rate = Le(b, at + 16, 4);
    if (id == "data") {
      // A truncated or streamed file may claim more data than it holds.
      uint64_t present = std::min<uint64_t>(size, b.size() - (at + 8));
      if (byte_rate > 0)
        info.duration = static_cast<double>(present) / static_cast<double>(byte_rate);
      return info;
    }
    at += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  return info;
}

// The sample rate from the identification header, the length from the granule position of
// the last page.
ClipInfo Ogg(std::string_view b) {
  ClipInfo info{SoundFormat::Ogg, -1};
  size_t id = b.substr(0, 512).find("\x01vorbis");
  if (id == std::string_view::npos || id + 16 > b.size()) return info;
  info.format = SoundFormat::OggVorbis;
  uint64_t rate = Le(b, id + 12, 4);
  size_t last = b.rfind("OggS");
  if (rate == 0 || last == std::string_view::npos || last + 14 > b.size()) return info;
  uint64_t granule = Le(b, last + 6, 8);
  if (granule == ~uint64_t{0}) return info;  // "no packet ends on this page"
  info.duration = static_cast<double>(granule) / static_cast<double>(rate);
  return info;
}

}  // namespace

ClipInfo ReadClipInfo(std::string_view b) {
  if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WAVE") return Wav(b);
  if (b.size() >= 4 && b.substr(0, 4) == "OggS") return Ogg(b);
  return {};
}

}  // namespace engine
