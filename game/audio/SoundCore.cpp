#include "game/audio/SoundCore.h"

#include "game/audio/AudioVolumes.h"

namespace game {

engine::AudioSource* SoundCore::GetNextAudioSource() {
  const auto count = static_cast<int32_t>(AudioSources.size());
  if (count == 0) return nullptr;
  for (int32_t tries = 0; tries < count; ++tries) {
    PreviousAudioSource = (PreviousAudioSource + 1) % count;
    engine::AudioSource* s = AudioSources[static_cast<size_t>(PreviousAudioSource)].get();
    if (s && !(s->loop() && s->IsPlaying())) return s;
  }
  // Every source is busy with a loop (the tries came full circle): the last one handed out
  // has to give way.
  return AudioSources[static_cast<size_t>(PreviousAudioSource)].get();
}

void SoundCore::PlaySound(engine::AudioSource* theSound) {
  if (!theSound) return;
  theSound->SetVolume(CurrentSoundVolume(*this));
  theSound->Play();
}

void SoundCore::PlaySoundDelayed(engine::AudioSource* theSound, double delay) {
  if (!theSound) return;
  // The source is owned by this component, and the call dies with it.
  Invoke(delay, [this, theSound] { PlaySound(theSound); });
}

engine::AudioSource* SoundCore::PlaySoundClip(const Clip& theSound, bool loop) {
  engine::AudioSource* source = GetNextAudioSource();
  if (!source) return nullptr;
  source->SetClip(theSound);
  source->SetLoop(loop);
  PlaySound(source);
  return source;
}

engine::AudioSource* PlaySoundClip(SoundCore* core, const SoundCore::Clip& theSound, bool loop) {
  return core ? core->PlaySoundClip(theSound, loop) : nullptr;
}

}  // namespace game
