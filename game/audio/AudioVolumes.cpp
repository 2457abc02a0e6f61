/*
 * Looks up a volume by going from a component to its App and on to that App's options. Both steps
 * may yield null, and either one then falls back to full volume.
 */
#include "game/audio/AudioVolumes.h"

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/settings/Options.h"

namespace game {
namespace {

const Options* CurrentOptions(const engine::Component& player) {
  App* app = OwnerAppOf(player);
  return app ? app->globals().options.get() : nullptr;
}

}  // namespace

float CurrentMusicVolume(const engine::Component& player) {
  const Options* o = CurrentOptions(player);
  return o ? o->MusicVolume : 1.0f;
}

float CurrentSoundVolume(const engine::Component& player) {
  const Options* o = CurrentOptions(player);
  return o ? o->SoundVolume : 1.0f;
}

}  // namespace game
