#include "game/audio/AudioVolumes.h"

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/Options.h"

namespace game {
namespace {

const Options* CurrentOptions() {
  if (!App::Current()) return nullptr;
  return Globals::Get().options.get();
}

}  // namespace

float CurrentMusicVolume() {
  const Options* o = CurrentOptions();
  return o ? o->MusicVolume : 1.0f;
}

float CurrentSoundVolume() {
  const Options* o = CurrentOptions();
  return o ? o->SoundVolume : 1.0f;
}

}  // namespace game
