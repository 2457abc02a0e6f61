#pragma once
// The background music: the songs one after another, shuffled without repeats within a cycle
// or in list order, at the music volume of the options. A single song loops; with more, a
// routine looks every half second whether the song has ended and starts the next one.
//
// Empty entries in `Songs` (a song that failed to load) are passed over. A shuffle cycle
// therefore ends once every non-empty song has played; counting the empty ones too would
// leave the draw nothing to pick and never end. Without any non-empty song nothing plays.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Component.h"
#include "game/ui/qTimer.h"

namespace game {

class MusicPlayer : public engine::Component {
 public:
  using Song = std::shared_ptr<engine::AudioSong>;

  // Null takes the audio backend's music channel at Awake.
  engine::MusicChannel* TheAudioSource = nullptr;
  std::vector<Song> Songs;
  bool PickRandomSong = false;
  int32_t CurrentIndex = 0;
  std::vector<int32_t> PreviousSongs;
  bool isLooping = false;
  std::optional<qTimer> FadeOut;

  void Awake() override;
  void Start() override;

  // A uniform index into Songs (0 when there are none), from the App's random source.
  int32_t GetRandomIndex();
  void PlayNextSong();
  void PlaySong(const Song& theClip);
  // The playing song takes the music volume of the options.
  void UpdateVolume();
  // Lowers the music to silence over `theTime` seconds; it keeps playing at volume 0.
  void StartFadeOut(float theTime);

  engine::Routine CheckSongFinished();
  engine::Routine FadeOutUpdate(float theTime);

 private:
  bool HasAnySong() const;
  size_t NonEmptySongs() const;
  bool IsEmpty(int32_t index) const;
  void StepIndex();

  engine::RoutineId fadeRoutine_;
};

}  // namespace game
