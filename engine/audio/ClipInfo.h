#pragma once
// What the silent backend needs to know of a sound file without decoding it: its format and
// its length, read from the WAV chunks or from the Ogg Vorbis headers and last page.
#include <string_view>

namespace engine {

enum class SoundFormat { Unknown, Wav, OggVorbis, Ogg };

struct ClipInfo {
  SoundFormat format = SoundFormat::Unknown;
  double duration = -1;  // seconds; negative when unknown
};

ClipInfo ReadClipInfo(std::string_view bytes);

}  // namespace engine
