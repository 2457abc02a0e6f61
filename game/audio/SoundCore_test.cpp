/*
 * Checks how sound effects share a few sources, using a silent audio backend that records each
 * start with its clip, volume and time. The fixture fills a SoundCore with four sources, and its
 * tests follow the order in which they are handed out by index. Two tests stand outside the
 * fixture because they need another setup: one runs without options, the other loads the packaged
 * clips and songs through AddAudioComponents.
 */
#include "game/audio/SoundCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "game/audio/AudioSetup.h"
#include "game/audio/AudioTestSupport.h"
#include "game/audio/MusicPlayer.h"

namespace game {
namespace {

using engine::SilentAudio;

class SoundCoreTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so `env` already has its node and audio backend
  // here.
  SoundCoreTest() {
    core = env.node().AddComponent<SoundCore>();
    for (int i = 0; i < 4; ++i) core->AudioSources.push_back(env.audio->CreateSource());
  }
  // Compares addresses, so a null argument gives -1 only while no entry of the list is null.
  int IndexOf(const engine::AudioSource* s) const {
    for (size_t i = 0; i < core->AudioSources.size(); ++i) {
      if (core->AudioSources[i].get() == s) return static_cast<int>(i);
    }
    return -1;
  }

  AudioTestApp env;
  SoundCore* core = nullptr;
  SoundCore::Clip hit = SilentAudio::MakeClip("hit", 2.0);
  SoundCore::Clip loop = SilentAudio::MakeClip("loop", 1.0);
};

TEST_F(SoundCoreTest, SourcesAreHandedOutInTurnAndAOneShotIsCutOff) {
  env.options().SoundVolume = 0.3f;
  std::vector<int> used;
  // The ring starts at -1, so the first pick is 0 and the fifth is (3 + 1) % 4 = 0. No frame runs
  // in between, so source 0 is still within its two-second clip when it is taken again.
  for (int i = 0; i < 5; ++i) used.push_back(IndexOf(core->PlaySoundClip(hit, false)));
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 0}));
  // Source 0 restarted the clip: all five effects played, each at the effect volume.
  ASSERT_EQ(env.audio->played().size(), 5u);
  for (const SilentAudio::Played& p : env.audio->played()) {
    EXPECT_EQ(p.clip, "hit");
    EXPECT_FLOAT_EQ(p.volume, 0.3f);
    EXPECT_FALSE(p.loop);
    EXPECT_FALSE(p.music);
  }
}

TEST_F(SoundCoreTest, APlayingLoopIsPassedOverUntilEverySourceLoops) {
  engine::AudioSource* looping = core->PlaySoundClip(loop, true);
  ASSERT_EQ(IndexOf(looping), 0);
  EXPECT_EQ(IndexOf(core->GetNextAudioSource()), 1);
  EXPECT_EQ(IndexOf(core->GetNextAudioSource()), 2);
  EXPECT_EQ(IndexOf(core->GetNextAudioSource()), 3);
  // The turn comes from 3 to 0, finds the loop still playing there and moves on to 1.
  EXPECT_EQ(IndexOf(core->GetNextAudioSource()), 1);  // 0 still loops
  // A loop that was stopped is free again.
  looping->Stop();
  EXPECT_EQ(IndexOf(core->GetNextAudioSource()), 2);
  EXPECT_EQ(IndexOf(core->GetNextAudioSource()), 3);
  EXPECT_EQ(IndexOf(core->GetNextAudioSource()), 0);

  // With every source looping the tries come full circle: the last one handed out gives way.
  for (int i = 0; i < 4; ++i) core->PlaySoundClip(loop, true);
  // The last pick above was 0, so the four loops took sources 1, 2, 3 and 0. The next call tries
  // them in that same order, finds each one looping and is back at 0.
  ASSERT_EQ(core->PreviousAudioSource, 0);
  EXPECT_EQ(IndexOf(core->GetNextAudioSource()), 0);
}

TEST_F(SoundCoreTest, MissingSourcesAreSkippedAndNoSourcesGiveNull) {
  core->AudioSources[1].reset();
  EXPECT_EQ(IndexOf(core->GetNextAudioSource()), 0);
  // After 0 the turn reaches the emptied entry 1 and goes on to 2 within the same call.
  EXPECT_EQ(IndexOf(core->GetNextAudioSource()), 2);
  // With no sources left the call must return before it takes the remainder by the count, which
  // would divide by zero.
  core->AudioSources.clear();
  EXPECT_EQ(core->GetNextAudioSource(), nullptr);
  EXPECT_EQ(core->PlaySoundClip(hit, false), nullptr);
  EXPECT_EQ(PlaySoundClip(nullptr, hit, false), nullptr);
  core->PlaySound(nullptr);
  EXPECT_TRUE(env.audio->played().empty());
}

TEST_F(SoundCoreTest, ADelayedSoundStartsAfterItsDelayAtTheVolumeOfThatMoment) {
  engine::AudioSource* s = core->GetNextAudioSource();
  // PlaySoundDelayed takes no clip; it plays what the source holds when the delay is over, so the
  // clip is set first.
  s->SetClip(hit);
  core->PlaySoundDelayed(s, 0.6);
  // Five steps of 0.1 reach 0.5 seconds, just short of the delay.
  env.app.Run(5, 0.1);
  EXPECT_TRUE(env.audio->played().empty());
  // Changed while the sound is waiting: the 0.5 expected below shows that the volume is read at
  // the start of the sound, not when it was ordered.
  env.options().SoundVolume = 0.5f;
  env.app.Run(2, 0.1);
  ASSERT_EQ(env.audio->played().size(), 1u);
  // The tolerance allows for rounding in the sum of the 0.1 steps.
  EXPECT_NEAR(env.audio->played()[0].at, 0.6, 1e-9);
  EXPECT_FLOAT_EQ(env.audio->played()[0].volume, 0.5f);
}

// Without options there is no volume setting to read, and the effect must still be heard, at 1.0.
TEST(SoundCoreNoOptions, EffectsPlayAtFullVolumeBeforeTheOptionsExist) {
  AudioTestApp env(1, /*withOptions=*/false);
  SoundCore* core = env.node().AddComponent<SoundCore>();
  core->AudioSources.push_back(env.audio->CreateSource());
  ASSERT_NE(PlaySoundClip(core, SilentAudio::MakeClip("x", 1), false), nullptr);
  EXPECT_FLOAT_EQ(env.audio->played().at(0).volume, 1.0f);
}

TEST(AudioSetup, LoadsEveryPackagedClipAndSong) {
  AudioTestApp env;
  AudioComponents c = AddAudioComponents(env.node());
  ASSERT_NE(c.soundCore, nullptr);
  ASSERT_NE(c.musicPlayer, nullptr);
  const SoundCore& s = *c.soundCore;
  // Pairs each member with the clip name expected in it, so two clips loaded into each other's
  // place fail the test, not just a missing one.
  const std::pair<const SoundCore::Clip*, std::string> clips[] = {
      {&s.SoundTileMatch, "SoundTileMatch"},
      {&s.SoundTileMatch2, "SoundTileMatch2"},
      {&s.SoundTileHit1, "SoundTileHit1"},
      {&s.SoundTileHit2, "SoundTileHit2"},
      {&s.SoundBoardFinished, "SoundBoardFinished"},
      {&s.SoundGotStar, "SoundGotStar"},
      {&s.SoundHint, "SoundHint"},
      {&s.SoundStar, "SoundStar"},
  };
  for (const auto& [clip, name] : clips) {
    ASSERT_NE(*clip, nullptr) << name;
    EXPECT_EQ((*clip)->name(), name);
    EXPECT_GT((*clip)->duration(), 0) << name;
  }
  EXPECT_EQ(s.AudioSources.size(), static_cast<size_t>(kEffectSourceCount));
  ASSERT_GE(c.musicPlayer->Songs.size(), 1u);
  for (const auto& song : c.musicPlayer->Songs) EXPECT_NE(song, nullptr);
  EXPECT_EQ(c.musicPlayer->TheAudioSource, &env.audio->Music());

  // The first frame starts the music at the music volume.
  env.options().MusicVolume = 0.25f;
  env.app.Step(1.0 / 60);
  // Exactly one start is expected, so an effect sounding during the first frame would fail here
  // too.
  ASSERT_EQ(env.audio->played().size(), 1u);
  EXPECT_TRUE(env.audio->played()[0].music);
  EXPECT_FLOAT_EQ(env.audio->played()[0].volume, 0.25f);
}

}  // namespace
}  // namespace game
