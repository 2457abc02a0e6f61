#pragma once
// The volumes the player chose in the options, read at the moment a sound starts. Before the
// options record exists (the loading scene) every sound plays at full volume.
namespace engine {
class Component;
}

namespace game {

// MusicVolume of the options of the App that runs `player`'s scene; 1 without options or App.
float CurrentMusicVolume(const engine::Component& player);
// SoundVolume of the same options; 1 without options or App.
float CurrentSoundVolume(const engine::Component& player);

}  // namespace game
