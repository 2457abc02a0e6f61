#pragma once
// The volumes the player chose in the options, read at the moment a sound starts. Before the
// options record exists (the loading scene) every sound plays at full volume.
namespace game {

// MusicVolume of the current App's options, 1 without options or App.
float CurrentMusicVolume();
// SoundVolume of the current App's options, 1 without options or App.
float CurrentSoundVolume();

}  // namespace game
