#pragma once
// The game's sound effects: the named clips and a small ring of sources handed out in turn,
// so that several effects can sound at once (a match chime over a tile click).
//
// A source is only skipped while it plays a looping sound; a one-shot effect still sounding
// is cut off when its turn comes again. With a few sources that keeps quick effects snappy
// instead of queueing them, and a looping sound is never silenced by an effect.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Component.h"

namespace game {

class SoundCore : public engine::Component {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  Clip SoundTileMatch, SoundTileMatch2;
  Clip SoundTileHit1, SoundTileHit2;
  Clip SoundBoardFinished;
  Clip SoundGotStar;
  Clip SoundHint;
  Clip SoundStar;
  // Owned here; an entry may be null (skipped when handing out).
  std::vector<std::unique_ptr<engine::AudioSource>> AudioSources;
  int32_t PreviousAudioSource = -1;

  // The next source in turn, passing over missing sources and those that play a looping
  // sound; when all of them do, the last one handed out again. Null without any source.
  engine::AudioSource* GetNextAudioSource();
  // Plays what `theSound` holds at the sound-effect volume; null does nothing.
  void PlaySound(engine::AudioSource* theSound);
  // The same `delay` seconds from now (cancelled if this component goes first).
  void PlaySoundDelayed(engine::AudioSource* theSound, double delay);
  // Takes the next source, gives it `theSound` and `loop`, plays it and returns it (null
  // without any source).
  engine::AudioSource* PlaySoundClip(const Clip& theSound, bool loop);
};

// PlaySoundClip of the main scene's controller: nothing (null) while there is no sound core.
engine::AudioSource* PlaySoundClip(SoundCore* core, const SoundCore::Clip& theSound, bool loop);

}  // namespace game
