/*
 * Imitates playback with arithmetic on a clock: Play notes the start time and length, and
 * IsPlaying compares them with the current time, so nothing has to run in between. Sources and the
 * music channel share one State, holding the clock and the record of Play calls; they own it
 * jointly, so a source still works after its backend is gone. Loading reads just enough of a sound
 * to learn its format and length. The volume clamping of AudioSource, which the other backends
 * inherit, is defined here as well.
 */
#include "engine/audio/SilentAudio.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/audio/ClipInfo.h"
#include "engine/core/Log.h"
#include "engine/core/TextFiles.h"

namespace engine {
namespace {

using State = SilentAudio::State;

// Holds a length known from the start, or a path whose file is read at the first Duration call.
class SilentSong : public AudioSong {
 public:
  SilentSong(std::string name, double duration) : AudioSong(std::move(name)), duration_(duration) {}
  // A song of a file, read for its length when first played.
  static std::shared_ptr<SilentSong> OfFile(const std::string& path) {
    auto song = std::make_shared<SilentSong>(path, -1);
    song->path_ = path;
    return song;
  }
  // Seconds, negative when unknown; nullopt when the file is not a song after all.
  std::optional<double> Duration() {
    if (!path_.empty()) {
      // A non-empty path_ means "not read yet". Clearing it before the read makes this a one-time
      // step, so a bad file is logged once and broken_ answers later calls. The explicit clear is
      // needed because a moved-from string may still hold text.
      const std::string path = std::move(path_);
      path_.clear();
      auto bytes = engine::ReadFile(path);
      // A file that has vanished since LoadSong counts as Unknown, just like one that is no song.
      const ClipInfo info = bytes ? ReadClipInfo(*bytes) : ClipInfo{};
      if (info.format == SoundFormat::Unknown) {
        Log::Warn("audio: cannot load {}", path);
        broken_ = true;
      }
      duration_ = info.duration;
    }
    if (broken_) return std::nullopt;
    return duration_;
  }

 private:
  double duration_;
  std::string path_;  // not read yet
  bool broken_ = false;
};

// A sound "plays" from `start` for `length` seconds; negative length: until stopped.
struct Playback {
  bool on = false;
  bool endless = false;
  double start = 0;
  double length = -1;
  // With start 100 and length 0.5 this is true at 100.49 and false from 100.5 on. A length of 0
  // never plays unless endless.
  bool Playing(double now) const { return on && (endless || length < 0 || now - start < length); }
};

class SilentSource : public AudioSource {
 public:
  explicit SilentSource(std::shared_ptr<State> s) : state_(std::move(s)) {}
  void Play() override {
    double now = state_->now();
    // Recorded before the clip is looked at, so a Play without one also leaves an entry, with an
    // empty name.
    state_->played.push_back({clip_ ? clip_->name() : "", volume_, loop_, now, false});
    // Loop flag and length are copied here, so SetLoop or SetClip during playback changes nothing
    // until the next Play.
    playback_ = {clip_ != nullptr, loop_, now, clip_ ? clip_->duration() : -1};
  }
  void Stop() override { playback_.on = false; }
  bool IsPlaying() const override { return playback_.Playing(state_->now()); }

 private:
  // Nothing to pass on: volume_ is already stored, and Play copies it into the record.
  void ApplyVolume() override {}
  std::shared_ptr<State> state_;
  Playback playback_;
};

class SilentMusic : public MusicChannel {
 public:
  explicit SilentMusic(std::shared_ptr<State> s) : state_(std::move(s)) {}
  void Play(std::shared_ptr<AudioSong> song, bool loop, float volume) override {
    double now = state_->now();
    volume_ = volume;
    state_->played.push_back({song ? song->name() : "", volume, loop, now, true});
    auto* s = dynamic_cast<SilentSong*>(song.get());
    // Asking for the length is what reads a song's file. A song of another class gets -1, an
    // unknown length, and plays until stopped; nullopt marks a broken file and keeps playback off
    // even when looping.
    const std::optional<double> length = s ? s->Duration() : std::optional<double>(-1);
    playback_ = {song != nullptr && length.has_value(), loop, now, length.value_or(-1)};
  }
  void Stop() override { playback_.on = false; }
  bool IsPlaying() const override { return playback_.Playing(state_->now()); }
  void SetVolume(float volume) override { volume_ = volume; }
  float volume() const override { return volume_; }

 private:
  std::shared_ptr<State> state_;
  float volume_ = 1.f;
  Playback playback_;
};

// Steady, so changes to the system time can't cut a sound short or stretch it. Its zero point is
// arbitrary; only differences count.
double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void AudioSource::SetVolume(float volume) {
  volume_ = volume < 0.f ? 0.f : (volume > 1.f ? 1.f : volume);
  // NaN fails both comparisons above and comes through unclamped; it is the one value unequal to
  // itself.
  if (!(volume_ == volume_)) volume_ = 0.f;  // NaN
  ApplyVolume();
}

SilentAudio::SilentAudio(std::function<double()> now) : state_(std::make_shared<State>()) {
  // An empty function would throw when called, so the default clock takes its place before any
  // source or music can ask for the time.
  state_->now = now ? std::move(now) : MonotonicSeconds;
  music_ = std::make_unique<SilentMusic>(state_);
}

SilentAudio::~SilentAudio() = default;

std::shared_ptr<AudioClip> SilentAudio::LoadClipFromBytes(std::string name,
                                                          std::string_view bytes) {
  ClipInfo info = ReadClipInfo(bytes);
  // Only the format decides. A recognised sound of unknown length still loads, with a negative
  // duration, and then plays until stopped.
  if (info.format == SoundFormat::Unknown) {
    Log::Warn("audio: {} is neither WAV nor Ogg", name);
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), info.duration);
}

std::shared_ptr<AudioClip> SilentAudio::LoadClip(const std::string& path) {
  auto bytes = engine::ReadFile(path);
  if (!bytes) {
    Log::Warn("audio: cannot read {}", path);
    return nullptr;
  }
  return LoadClipFromBytes(path, *bytes);
}

std::shared_ptr<AudioSong> SilentAudio::LoadSong(const std::string& path) {
  if (!IsReadableFile(path)) {
    Log::Warn("audio: cannot read {}", path);
    return nullptr;
  }
  return SilentSong::OfFile(path);
}

std::shared_ptr<AudioSong> SilentAudio::LoadSongFromBytes(std::string name,
                                                          std::string_view bytes) {
  // Borrows the clip loader for its format check and length; the clip itself is dropped. The name
  // is copied here because MakeSong still needs it.
  auto clip = LoadClipFromBytes(name, bytes);
  return clip ? MakeSong(std::move(name), clip->duration()) : nullptr;
}

std::unique_ptr<AudioSource> SilentAudio::CreateSource() {
  return std::make_unique<SilentSource>(state_);
}

MusicChannel& SilentAudio::Music() {
  return *music_;
}

std::shared_ptr<AudioClip> SilentAudio::MakeClip(std::string name, double duration) {
  return std::make_shared<AudioClip>(std::move(name), duration);
}

std::shared_ptr<AudioSong> SilentAudio::MakeSong(std::string name, double duration) {
  return std::make_shared<SilentSong>(std::move(name), duration);
}

std::unique_ptr<AudioBackend> MakeSilentAudio() {
  return std::make_unique<SilentAudio>();
}

}  // namespace engine
