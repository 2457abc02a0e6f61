// The SDL_mixer backend. One MixerDevice per backend opens the sound device and hands out
// mixer channels, one per source for the source's whole life; clips, songs and sources all
// hold the device, which closes only when the last of them is gone.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/TextFiles.h"

namespace engine {
namespace {

int MixVolume(float v) {
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// SDL_mixer's channels and music are process-wide, so two backends alive at once share one
// device (and its channel allocation) rather than fight over it.
//
// When no device opens, the audio subsystem is left initialised (the game then plays
// silently): shutting it down again costs about 100 ms of start-up, and SDL_Quit closes it at
// the end of the program anyway.
class MixerDevice {
 public:
  static std::shared_ptr<MixerDevice> Open() {
    static std::weak_ptr<MixerDevice> open;
    if (auto d = open.lock()) return d;
    auto d = OpenNew();
    open = d;
    return d;
  }

 private:
  static std::shared_ptr<MixerDevice> OpenNew() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warn("audio: no sound ({}); playing silently", SDL_GetError());
      return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      Log::Warn("audio: no sound device ({}); playing silently", Mix_GetError());
      return nullptr;
    }
    Mix_AllocateChannels(0);
    return std::shared_ptr<MixerDevice>(new MixerDevice());
  }

 public:
  ~MixerDevice() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int AcquireChannel() {
    if (free_.empty()) {
      int count = Mix_AllocateChannels(-1);
      Mix_AllocateChannels(count + 8);
      for (int c = count + 7; c >= count; --c) free_.push_back(c);
    }
    int c = free_.back();
    free_.pop_back();
    return c;
  }
  void ReleaseChannel(int c) {
    Mix_HaltChannel(c);
    free_.push_back(c);
  }
  // Seconds of a decoded chunk at the device's output format.
  double Duration(const Mix_Chunk* chunk) const {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return -1;
    double frame_bytes = channels * (SDL_AUDIO_BITSIZE(format) / 8.0);
    return chunk->alen / (frame_bytes * freq);
  }

 private:
  MixerDevice() = default;
  std::vector<int> free_;
};

class SdlClip : public AudioClip {
 public:
  SdlClip(std::string name, std::shared_ptr<MixerDevice> d, Mix_Chunk* c)
      : AudioClip(std::move(name), d->Duration(c)), device_(std::move(d)), chunk_(c) {}
  ~SdlClip() override { Mix_FreeChunk(chunk_); }
  Mix_Chunk* chunk() const { return chunk_; }

 private:
  std::shared_ptr<MixerDevice> device_;
  Mix_Chunk* chunk_;
};

// A song from a file opens its stream when first played; one from bytes at once.
class SdlSong : public AudioSong {
 public:
  SdlSong(std::string name, std::shared_ptr<MixerDevice> d, std::string bytes)
      : AudioSong(std::move(name)), device_(std::move(d)), bytes_(std::move(bytes)) {}
  ~SdlSong() override {
    if (music_) Mix_FreeMusic(music_);
  }
  void SetFile(std::string path) { path_ = std::move(path); }
  // The stream reads from bytes_, which therefore lives as long as the song.
  bool LoadBytes() {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    music_ = Mix_LoadMUS_RW(rw, 1);
    return music_ != nullptr;
  }
  // Null (logged once) when the file does not open as a song.
  Mix_Music* music() {
    if (!music_ && !path_.empty() && !tried_) {
      tried_ = true;
      music_ = Mix_LoadMUS(path_.c_str());
      if (!music_) Log::Warn("audio: cannot load {}: {}", path_, Mix_GetError());
    }
    return music_;
  }

 private:
  std::shared_ptr<MixerDevice> device_;
  std::string bytes_;
  std::string path_;
  bool tried_ = false;
  Mix_Music* music_ = nullptr;
};

class SdlSource : public AudioSource {
 public:
  explicit SdlSource(std::shared_ptr<MixerDevice> d)
      : device_(std::move(d)), channel_(device_->AcquireChannel()) {}
  ~SdlSource() override { device_->ReleaseChannel(channel_); }

  void Play() override {
    Mix_HaltChannel(channel_);
    // Kept until the next Play or Stop: the mixer reads the chunk while it sounds.
    playing_ = std::dynamic_pointer_cast<SdlClip>(clip_);
    if (!playing_) return;
    ApplyVolume();
    Mix_PlayChannel(channel_, playing_->chunk(), loop_ ? -1 : 0);
  }
  void Stop() override {
    Mix_HaltChannel(channel_);
    playing_.reset();
  }
  bool IsPlaying() const override { return playing_ && Mix_Playing(channel_) != 0; }

 private:
  void ApplyVolume() override { Mix_Volume(channel_, MixVolume(volume_)); }

  std::shared_ptr<MixerDevice> device_;
  int channel_;
  std::shared_ptr<SdlClip> playing_;
};

class SdlMusic : public MusicChannel {
 public:
  explicit SdlMusic(std::shared_ptr<MixerDevice> d) : device_(std::move(d)) {}
  ~SdlMusic() override { Mix_HaltMusic(); }
  void Play(std::shared_ptr<AudioSong> song, bool loop, float volume) override {
    Mix_HaltMusic();
    song_ = std::dynamic_pointer_cast<SdlSong>(song);
    if (!song_) return;
    Mix_Music* music = song_->music();
    if (!music) {
      song_.reset();
      return;
    }
    SetVolume(volume);
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
      Log::Warn("audio: cannot play {}: {}", song_->name(), Mix_GetError());
    }
  }
  void Stop() override {
    Mix_HaltMusic();
    song_.reset();
  }
  bool IsPlaying() const override { return song_ && Mix_PlayingMusic() != 0; }
  void SetVolume(float volume) override {
    volume_ = std::clamp(volume, 0.f, 1.f);
    Mix_VolumeMusic(MixVolume(volume_));
  }
  float volume() const override { return volume_; }

 private:
  std::shared_ptr<MixerDevice> device_;
  std::shared_ptr<SdlSong> song_;
  float volume_ = 1.f;
};

class SdlAudio : public AudioBackend {
 public:
  explicit SdlAudio(std::shared_ptr<MixerDevice> d)
      : device_(std::move(d)), music_(std::make_unique<SdlMusic>(device_)) {}

  std::shared_ptr<AudioClip> LoadClip(const std::string& path) override {
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
      Log::Warn("audio: cannot load {}: {}", path, Mix_GetError());
      return nullptr;
    }
    return std::make_shared<SdlClip>(path, device_, c);
  }
  std::shared_ptr<AudioClip> LoadClipFromBytes(std::string name, std::string_view b) override {
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
    Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
    if (!c) {
      Log::Warn("audio: cannot load {}: {}", name, Mix_GetError());
      return nullptr;
    }
    return std::make_shared<SdlClip>(std::move(name), device_, c);
  }
  std::unique_ptr<AudioSource> CreateSource() override {
    return std::make_unique<SdlSource>(device_);
  }
  std::shared_ptr<AudioSong> LoadSong(const std::string& path) override {
    if (!IsReadableFile(path)) {
      Log::Warn("audio: cannot read {}", path);
      return nullptr;
    }
    auto song = std::make_shared<SdlSong>(path, device_, std::string());
    song->SetFile(path);
    return song;
  }
  std::shared_ptr<AudioSong> LoadSongFromBytes(std::string name, std::string_view b) override {
    auto song = std::make_shared<SdlSong>(name, device_, std::string(b));
    if (song->LoadBytes()) return song;
    Log::Warn("audio: cannot load {}: {}", name, Mix_GetError());
    return nullptr;
  }
  MusicChannel& Music() override { return *music_; }
  bool IsSilent() const override { return false; }

 private:
  std::shared_ptr<MixerDevice> device_;
  std::unique_ptr<SdlMusic> music_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudio() {
  auto device = MixerDevice::Open();
  if (!device) return MakeSilentAudio();
  return std::make_unique<SdlAudio>(std::move(device));
}

}  // namespace engine
