#pragma once
// Sound: clips (decoded sound data), sources that play one clip at a time, and one music
// channel that streams a song from its file.
//
// Sources are objects the game creates and holds (a small set handed out in turn for
// effects); each one owns a mixer channel of its own, so a source's state is never disturbed
// by another. Clips and sources keep the backend's device alive, so they may be destroyed in
// any order. Two backends: SDL_mixer (MakeSdlAudio, falling back to silent when no sound
// device opens) and silent (MakeSilentAudio, SilentAudio.h), which keeps the same state
// without a sound card so that tests can check what was played.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, double duration) : name_(std::move(name)), duration_(duration) {}
  virtual ~AudioClip() = default;
  const std::string& name() const { return name_; }
  // Seconds; negative when unknown.
  double duration() const { return duration_; }

 private:
  std::string name_;
  double duration_;
};

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Takes effect at the next Play.
  void SetLoop(bool loop) { loop_ = loop; }
  bool loop() const { return loop_; }
  // 0..1 (clamped); changes a playing sound at once.
  void SetVolume(float volume);
  float volume() const { return volume_; }

  // Starts the clip from its beginning, cutting off whatever this source was playing.
  // Without a clip it only stops.
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;

 protected:
  virtual void ApplyVolume() = 0;

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.f;
};

// A song streamed from its file (kept whole in memory only when loaded from bytes).
class AudioSong {
 public:
  explicit AudioSong(std::string name) : name_(std::move(name)) {}
  virtual ~AudioSong() = default;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class MusicChannel {
 public:
  virtual ~MusicChannel() = default;
  // Replaces whatever song plays.
  virtual void Play(std::shared_ptr<AudioSong> song, bool loop, float volume) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual void SetVolume(float volume) = 0;
  virtual float volume() const = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Once a frame.
  virtual void Update() {}
  // OGG or WAV; nullptr (and a log line) when it cannot be loaded.
  virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path) = 0;
  virtual std::shared_ptr<AudioClip> LoadClipFromBytes(std::string name,
                                                       std::string_view bytes) = 0;
  virtual std::unique_ptr<AudioSource> CreateSource() = 0;
  // Only checks that the file can be read (nullptr and a log line when not): the song is
  // opened and decoded when first played, so a list of songs costs nothing at start-up. A
  // file that turns out not to be a song is logged then and plays as nothing.
  virtual std::shared_ptr<AudioSong> LoadSong(const std::string& path) = 0;
  virtual std::shared_ptr<AudioSong> LoadSongFromBytes(std::string name,
                                                       std::string_view bytes) = 0;
  virtual MusicChannel& Music() = 0;
  // True when no sound reaches the speakers.
  virtual bool IsSilent() const = 0;
};

std::unique_ptr<AudioBackend> MakeSilentAudio();
// The sound device through SDL_mixer; the silent backend when it cannot be opened.
std::unique_ptr<AudioBackend> MakeSdlAudio();

}  // namespace engine
