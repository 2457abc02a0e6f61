/*
 * Adds a sound core and a music player to a node and fills them from the packaged folders. Effects
 * go by fixed names into named slots, while songs are whatever the music folder lists. Without an
 * audio backend both components are still returned, but they stay unfilled.
 */
#include "game/audio/AudioSetup.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SoundCore.h"

namespace game {
namespace {

SoundCore::Clip LoadEffect(engine::Services& s, const std::string& name) {
  const std::string path = std::string(kSoundFolder) + "/" + name + ".ogg";
  auto bytes = s.resources ? s.resources->ReadBytes(path) : std::nullopt;
  if (!bytes) {
    engine::Log::Warn("sound {} is missing", path);
    return nullptr;
  }
  // Borrows the buffer in `bytes`, which has to stay alive until the load call has returned.
  std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return s.audio->LoadClipFromBytes(name, view);
}

void LoadEffects(engine::Services& s, SoundCore& core) {
  // Pairs a member with the name that serves both as file name and as clip name; a new effect
  // needs a row here to be loaded.
  const std::pair<SoundCore::Clip*, const char*> clips[] = {
      {&core.SoundTileMatch, "SoundTileMatch"},
      {&core.SoundTileMatch2, "SoundTileMatch2"},
      {&core.SoundTileHit1, "SoundTileHit1"},
      {&core.SoundTileHit2, "SoundTileHit2"},
      {&core.SoundBoardFinished, "SoundBoardFinished"},
      {&core.SoundGotStar, "SoundGotStar"},
      {&core.SoundHint, "SoundHint"},
      {&core.SoundStar, "SoundStar"},
  };
  for (const auto& [slot, name] : clips) *slot = LoadEffect(s, name);
  for (int i = 0; i < kEffectSourceCount; ++i) core.AudioSources.push_back(s.audio->CreateSource());
}

void LoadSongs(engine::Services& s, MusicPlayer& player) {
  if (!s.resources) return;
  for (const std::string& file : s.resources->List(kMusicFolder)) {
    // The length test comes first because size() - 4 would wrap around for a shorter name. The
    // match is case-sensitive: "a.ogg" passes, "a.OGG" does not.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".ogg") != 0) continue;
    const std::string path = s.resources->FullPath(std::string(kMusicFolder) + "/" + file);
    // Kept even when empty: an entry that failed to load is passed over in play.
    player.Songs.push_back(path.empty() ? nullptr : s.audio->LoadSong(path));
  }
}

}  // namespace

AudioComponents AddAudioComponents(engine::Node& node) {
  engine::Services& s = node.scene().services();
  AudioComponents out;
  out.soundCore = node.AddComponent<SoundCore>();
  out.musicPlayer = node.AddComponent<MusicPlayer>();
  // LoadEffects and LoadSongs use `s.audio` unchecked and rely on this return.
  if (!s.audio) return out;
  LoadEffects(s, *out.soundCore);
  out.musicPlayer->PickRandomSong = true;
  LoadSongs(s, *out.musicPlayer);
  return out;
}

}  // namespace game
