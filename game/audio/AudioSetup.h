#pragma once
// Puts the main scene's sound on a node: the sound core with its effect clips and sources,
// and the music player with every song of the packaged music folder. The main scene's
// controller keeps the two components as its sound player and music player.
#include <string>

namespace engine {
class Node;
}

namespace game {

class SoundCore;
class MusicPlayer;

struct AudioComponents {
  SoundCore* soundCore = nullptr;
  MusicPlayer* musicPlayer = nullptr;
};

// Enough for a match chime, its second note, a click and a star count all at once.
constexpr int kEffectSourceCount = 6;
// Packaged folders: "<sounds>/SoundTileMatch.ogg" etc.; every ".ogg" of the music folder, in
// name order.
constexpr const char* kSoundFolder = "sounds";
constexpr const char* kMusicFolder = "music";

// Adds both components to `node`, loading the clips and songs through the node's services. A
// file that is missing or unreadable leaves its clip or song empty (and is logged); the
// sound simply does not play.
AudioComponents AddAudioComponents(engine::Node& node);

}  // namespace game
