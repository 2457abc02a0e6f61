/*
 * Checks the sound file parser, the silent backend and the SDL_mixer backend. Generated WAV bytes
 * and a small Ogg file serve as input for all three. The silent backend runs on a hand-moved
 * clock, so playing times are tested without waiting, and its record of Play calls shows what was
 * started. The SDL test picks its audio driver through the environment, which has to be set before
 * the backend is made.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipInfo.h"
#include "engine/audio/SilentAudio.h"

namespace engine {
namespace {

// A mono 16-bit WAV of `seconds` of silence at `rate`.
std::string Wav(double seconds, int rate = 8000) {
  // Writes the low n bytes of v, least significant first, as WAV headers need: le(36, 4) gives 24
  // 00 00 00 in hex.
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
  };
  // Two bytes a sample: 0.25 s at 8000 gives 2000 samples, so 4000 bytes, and the byte rate of
  // 16000 written below turns that back into 0.25 s.
  uint32_t data = static_cast<uint32_t>(seconds * rate) * 2;
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make the 36.
  return "RIFF" + le(36 + data, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) +
         le(static_cast<uint32_t>(rate), 4) + le(static_cast<uint32_t>(rate) * 2, 4) + le(2, 2) +
         le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

// A missing file gives an empty string rather than an error, hence the ASSERT_FALSE on it in the
// first test.
std::string OggFixture() {
  std::ifstream in(TESS_SOURCE_DIR "/engine/audio/testdata/beep.ogg", std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ClipInfo, LengthsOfWavAndOgg) {
  EXPECT_EQ(ReadClipInfo(Wav(0.25)).format, SoundFormat::Wav);
  EXPECT_DOUBLE_EQ(ReadClipInfo(Wav(0.25)).duration, 0.25);
  // A file cut short counts only the data it holds.
  std::string wav = Wav(1.0);
  // The header still claims 16000 data bytes but only 8000 follow the 44-byte header, and 8000 /
  // 16000 is 0.5 s.
  EXPECT_NEAR(ReadClipInfo(wav.substr(0, 44 + 8000)).duration, 0.5, 1e-9);
  std::string ogg = OggFixture();
  ASSERT_FALSE(ogg.empty());
  ClipInfo info = ReadClipInfo(ogg);
  EXPECT_EQ(info.format, SoundFormat::OggVorbis);
  EXPECT_NEAR(info.duration, 0.5, 0.01);
  // Each input breaks off before a length can be worked out or has an unknown signature. The
  // 30-byte WAV, for one, ends inside its fmt chunk, before the byte rate has been read.
  for (const std::string& odd : {std::string(), std::string("RIFF"), std::string("OggS"),
                                 wav.substr(0, 30), ogg.substr(0, 40), std::string("ID3...")}) {
    EXPECT_LT(ReadClipInfo(odd).duration, 0) << odd.size();
  }
}

class SilentAudioTest : public ::testing::Test {
 protected:
  // The clock in seconds. The lambda reads it through `this` at each call, so adding to now_ moves
  // time on for sources that are already playing.
  double now_ = 100;
  SilentAudio audio_{[this] { return now_; }};
};

TEST_F(SilentAudioTest, ASourcePlaysForItsClipsLength) {
  auto clip = audio_.LoadClipFromBytes("hit", Wav(0.5));
  ASSERT_NE(clip, nullptr);
  auto src = audio_.CreateSource();
  EXPECT_FALSE(src->IsPlaying());
  src->Play();  // no clip: nothing plays
  EXPECT_FALSE(src->IsPlaying());
  src->SetClip(clip);
  src->SetVolume(0.25f);
  src->Play();
  EXPECT_TRUE(src->IsPlaying());
  // 0.49 s is just inside the 0.5 s clip; the 0.02 added next brings it to 0.51 and past the end.
  now_ += 0.49;
  EXPECT_TRUE(src->IsPlaying());
  now_ += 0.02;
  EXPECT_FALSE(src->IsPlaying());
  src->SetLoop(true);
  src->Play();
  now_ += 100;
  EXPECT_TRUE(src->IsPlaying());
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());
  // The Play without a clip is recorded too, as entry 0, so the one-shot is entry 1 and the loop
  // entry 2.
  ASSERT_EQ(audio_.played().size(), 3u);
  EXPECT_EQ(audio_.played()[1].clip, "hit");
  EXPECT_FLOAT_EQ(audio_.played()[1].volume, 0.25f);
  EXPECT_FALSE(audio_.played()[1].loop);
  EXPECT_TRUE(audio_.played()[2].loop);
}

TEST_F(SilentAudioTest, PlayRestartsAndVolumeIsClamped) {
  auto src = audio_.CreateSource();
  src->SetClip(SilentAudio::MakeClip("star", 1.0));
  src->Play();
  now_ += 0.8;
  src->Play();  // cut off and started again
  // 1.6 s after the first Play but 0.8 s after the second: the 1 s clip still sounds only because
  // Play reset its start.
  now_ += 0.8;
  EXPECT_TRUE(src->IsPlaying());
  for (auto [in, out] : {std::pair{-1.f, 0.f}, {2.f, 1.f}, {0.5f, 0.5f}}) {
    src->SetVolume(in);
    EXPECT_FLOAT_EQ(src->volume(), out);
  }
}

TEST_F(SilentAudioTest, MusicAndFiles) {
  auto song = audio_.LoadSongFromBytes("song1", OggFixture());
  ASSERT_NE(song, nullptr);
  audio_.Music().Play(song, false, 0.7f);
  EXPECT_TRUE(audio_.Music().IsPlaying());
  // Just past the roughly 0.5 s of the Ogg file, which was played without looping.
  now_ += 0.6;
  EXPECT_FALSE(audio_.Music().IsPlaying());
  audio_.Music().SetVolume(0.1f);
  EXPECT_FLOAT_EQ(audio_.Music().volume(), 0.1f);
  EXPECT_TRUE(audio_.played().back().music);
  // A song of a file is read when it first plays: a file that is no song plays as nothing.
  auto beep = audio_.LoadSong(TESS_SOURCE_DIR "/engine/audio/testdata/beep.ogg");
  ASSERT_NE(beep, nullptr);
  audio_.Music().Play(beep, false, 1);
  EXPECT_TRUE(audio_.Music().IsPlaying());
  now_ += 0.6;
  EXPECT_FALSE(audio_.Music().IsPlaying());
  EXPECT_EQ(audio_.LoadSong("/nonexistent.ogg"), nullptr);
  // Any readable file passes LoadSong, as the format is looked at only in Play. Looping is asked
  // for below to show that it doesn't keep a broken song "playing".
  auto notASong = audio_.LoadSong(TESS_SOURCE_DIR "/engine/audio/Audio.h");
  ASSERT_NE(notASong, nullptr);
  audio_.Music().Play(notASong, true, 1);
  EXPECT_FALSE(audio_.Music().IsPlaying());
  EXPECT_NE(audio_.LoadClip(TESS_SOURCE_DIR "/engine/audio/testdata/beep.ogg"), nullptr);
  EXPECT_EQ(audio_.LoadClip("/nonexistent.ogg"), nullptr);
  EXPECT_EQ(audio_.LoadClipFromBytes("junk", "not a sound"), nullptr);
}

// Through SDL's dummy driver, which mixes without a sound card.
TEST(SdlAudio, PlaysThroughTheMixerAndFallsBackToSilent) {
  // SDL reads this variable when its audio subsystem starts, so it is set before each
  // MakeSdlAudio. The first backend got no device, so the second call opens one afresh instead of
  // sharing.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_TRUE(MakeSdlAudio()->IsSilent());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto audio = MakeSdlAudio();
  ASSERT_FALSE(audio->IsSilent());
  auto clip = audio->LoadClipFromBytes("tone", Wav(2.0));
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->duration(), 2.0, 0.01);
  auto ogg = audio->LoadClipFromBytes("beep", OggFixture());
  ASSERT_NE(ogg, nullptr);
  EXPECT_NEAR(ogg->duration(), 0.5, 0.01);
  EXPECT_EQ(audio->LoadClipFromBytes("junk", "not a sound"), nullptr);

  std::vector<std::unique_ptr<AudioSource>> sources;
  // Channels are allocated eight at a time, so the ninth source forces a second allocation while
  // the first eight channels are in use.
  for (int i = 0; i < 12; ++i) sources.push_back(audio->CreateSource());  // beyond one batch
  for (auto& s : sources) {
    s->SetClip(clip);
    s->Play();
  }
  for (auto& s : sources) EXPECT_TRUE(s->IsPlaying());
  sources[3]->Stop();
  EXPECT_FALSE(sources[3]->IsPlaying());
  EXPECT_TRUE(sources[4]->IsPlaying());  // each source has a channel of its own
  // Destroying a source halts its channel before it lets go of the clip, so the reset below frees
  // the chunk when no channel reads it.
  sources.clear();
  clip.reset();

  auto song = audio->LoadSongFromBytes("song", OggFixture());
  ASSERT_NE(song, nullptr);
  audio->Music().Play(song, true, 0.5f);
  EXPECT_TRUE(audio->Music().IsPlaying());
  audio->Music().Stop();
  EXPECT_FALSE(audio->Music().IsPlaying());
  auto fromFile = audio->LoadSong(TESS_SOURCE_DIR "/engine/audio/testdata/beep.ogg");
  ASSERT_NE(fromFile, nullptr);
  audio->Music().Play(fromFile, true, 0.5f);
  EXPECT_TRUE(audio->Music().IsPlaying());
  auto notASong = audio->LoadSong(TESS_SOURCE_DIR "/engine/audio/Audio.h");
  ASSERT_NE(notASong, nullptr);
  // The looping song before it is halted first, so a failed Play leaves silence and not the old
  // song.
  audio->Music().Play(notASong, true, 0.5f);
  EXPECT_FALSE(audio->Music().IsPlaying());
  EXPECT_EQ(audio->LoadSong("/nonexistent.ogg"), nullptr);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace engine
