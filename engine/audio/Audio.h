#pragma once
// Sound: clips and sources on a device backend (SDL_mixer, or silent).
#include <memory>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Update() {}
};

std::unique_ptr<AudioBackend> MakeSilentAudio();

}  // namespace engine
