#pragma once
// The audio backend without a sound device. Sources keep the state a real one would have: a
// source plays for its clip's length (forever when looping, or when the length is unknown)
// measured on the backend's clock, and every Play is recorded so tests can check what was
// played, how loud and whether it looped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

class SilentAudio : public AudioBackend {
 public:
  struct Played {
    std::string clip;  // clip or song name; "" for a Play without a clip
    float volume = 1.f;
    bool loop = false;
    double at = 0;
    bool music = false;
  };

  // `now` gives the time in seconds; by default the monotonic clock.
  explicit SilentAudio(std::function<double()> now = {});
  ~SilentAudio() override;

  std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
  std::shared_ptr<AudioClip> LoadClipFromBytes(std::string name, std::string_view bytes) override;
  std::unique_ptr<AudioSource> CreateSource() override;
  std::shared_ptr<AudioSong> LoadSong(const std::string& path) override;
  std::shared_ptr<AudioSong> LoadSongFromBytes(std::string name, std::string_view bytes) override;
  MusicChannel& Music() override;
  bool IsSilent() const override { return true; }

  // A clip of the given length without any file (tests).
  static std::shared_ptr<AudioClip> MakeClip(std::string name, double duration);
  static std::shared_ptr<AudioSong> MakeSong(std::string name, double duration);

  const std::vector<Played>& played() const { return state_->played; }
  void ClearPlayed() { state_->played.clear(); }

  struct State {
    std::function<double()> now;
    std::vector<Played> played;
  };

 private:
  std::shared_ptr<State> state_;
  std::unique_ptr<MusicChannel> music_;
};

}  // namespace engine
