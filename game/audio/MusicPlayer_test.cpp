/*
 * Runs the music player on silent audio that follows the game clock and compares the log of played
 * songs with the expected order, timing and volume. Where the order is under test, songs are long
 * enough not to end by themselves, so that direct calls to PlayNextSong alone move the list on.
 * Seeds make the random draws repeatable, and routine counts show whether the end-of-song watch
 * and the fade are running.
 */
#include "game/audio/MusicPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "game/audio/AudioTestSupport.h"

namespace game {
namespace {

using engine::SilentAudio;

// Songs "s0".."s<n-1>" of `seconds` each; the indices in `empty` are left empty.
std::vector<MusicPlayer::Song> MakeSongs(int n, double seconds, std::set<int> empty = {}) {
  std::vector<MusicPlayer::Song> songs;
  for (int i = 0; i < n; ++i) {
    songs.push_back(empty.count(i) ? nullptr
                                   : SilentAudio::MakeSong("s" + std::to_string(i), seconds));
  }
  return songs;
}

// The indices of the songs the music channel was asked to play, in order.
std::vector<int> PlayedSongs(const SilentAudio& audio) {
  std::vector<int> out;
  for (const SilentAudio::Played& p : audio.played()) {
    // Effects are left out by the `music` flag; for music, dropping the leading "s" turns "s12"
    // into 12, so names must follow the pattern of MakeSongs.
    if (p.music) out.push_back(std::stoi(p.clip.substr(1)));
  }
  return out;
}

struct MusicFixture {
  explicit MusicFixture(uint64_t seed, std::vector<MusicPlayer::Song> songs, bool shuffle)
      : env(seed) {
    player = env.node().AddComponent<MusicPlayer>();
    // Filled before a frame is stepped, because the player's Start already draws from the list.
    player->Songs = std::move(songs);
    player->PickRandomSong = shuffle;
  }
  AudioTestApp env;
  MusicPlayer* player = nullptr;
};

TEST(MusicPlayerTest, ShuffleCyclesPlayEverySongOnceForSeveralSeeds) {
  std::set<std::vector<int>> orders;
  for (uint64_t seed : {1u, 2u, 3u, 42u}) {
    MusicFixture f(seed, MakeSongs(4, 10), /*shuffle=*/true);
    f.env.app.Step(0.1);  // starts the first song
    // One song from Start and 11 from here make 12, three full cycles of four.
    for (int i = 0; i < 11; ++i) f.player->PlayNextSong();
    std::vector<int> played = PlayedSongs(*f.env.audio);
    ASSERT_EQ(played.size(), 12u);
    for (size_t cycle = 0; cycle < 3; ++cycle) {
      std::vector<int> c(played.begin() + 4 * cycle, played.begin() + 4 * cycle + 4);
      std::sort(c.begin(), c.end());
      EXPECT_EQ(c, (std::vector<int>{0, 1, 2, 3})) << "seed " << seed << " cycle " << cycle;
    }
    orders.insert(played);
    EXPECT_FALSE(f.env.audio->played()[0].loop);
  }
  EXPECT_GT(orders.size(), 1u) << "the order should depend on the seed";
}

TEST(MusicPlayerTest, ShuffleWithAnEmptyEntryStillEndsEachCycle) {
  MusicFixture f(5, MakeSongs(4, 10, {1}), true);
  f.env.app.Step(0.1);
  // With entry 1 empty a cycle has three songs, so 1 + 8 plays make three cycles.
  for (int i = 0; i < 8; ++i) f.player->PlayNextSong();
  std::vector<int> played = PlayedSongs(*f.env.audio);
  ASSERT_EQ(played.size(), 9u);
  for (size_t cycle = 0; cycle < 3; ++cycle) {
    std::vector<int> c(played.begin() + 3 * cycle, played.begin() + 3 * cycle + 3);
    std::sort(c.begin(), c.end());
    EXPECT_EQ(c, (std::vector<int>{0, 2, 3}));
  }
}

TEST(MusicPlayerTest, ListOrderSkipsEmptySongsAfterARandomFirstSong) {
  std::set<int> firsts;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    MusicFixture f(seed, MakeSongs(4, 10, {1}), /*shuffle=*/false);
    f.env.app.Step(0.1);
    // A second generator with the same seed repeats the player's draw, which holds as long as
    // Start makes the first draw from the App's random source.
    engine::Random expected(seed);
    int drawn = expected.Range(0, 3);
    // Entry 1 is empty, so a draw of 1 moves on to 2.
    int first = drawn == 1 ? 2 : drawn;
    ASSERT_EQ(PlayedSongs(*f.env.audio), (std::vector<int>{first}));
    firsts.insert(first);
  }
  EXPECT_GT(firsts.size(), 1u);

  MusicFixture f(1, MakeSongs(4, 10, {1}), false);
  // No frame has been stepped, so Start has not drawn an index and this one stands. After song 0
  // the index steps to the empty 1 and is moved on to 2, hence 2, 3, 0 repeating.
  f.player->CurrentIndex = 2;
  for (int i = 0; i < 6; ++i) f.player->PlayNextSong();
  EXPECT_EQ(PlayedSongs(*f.env.audio), (std::vector<int>{2, 3, 0, 2, 3, 0}));
}

TEST(MusicPlayerTest, TheNextSongStartsWithinHalfASecondOfTheEnd) {
  MusicFixture f(3, MakeSongs(3, 2.0), false);
  f.env.options().MusicVolume = 0.4f;
  f.env.app.Run(100, 0.05);  // 5 s: songs start at 0.05 and then within 0.5 s of each end
  const auto& p = f.env.audio->played();
  // The second song starts by about 2.55 s and the third by about 5.05 s at the latest on paper,
  // while a fourth could not start before 6.05 s.
  ASSERT_EQ(p.size(), 3u);
  for (size_t i = 1; i < p.size(); ++i) {
    const double gap = p[i].at - (p[i - 1].at + 2.0);
    EXPECT_GE(gap, -1e-9);
    EXPECT_LE(gap, 0.5 + 1e-9);
  }
  for (const auto& e : p) EXPECT_FLOAT_EQ(e.volume, 0.4f);
  // The one routine is the watch for the end of a song.
  EXPECT_EQ(f.env.app.services().routines.Count(f.player), 1u);
}

TEST(MusicPlayerTest, ASingleSongLoopsAndNothingWatchesItsEnd) {
  MusicFixture f(1, MakeSongs(1, 1.0), true);
  // 6 s are six lengths of the song, yet one play request is logged because the channel loops it.
  f.env.app.Run(60, 0.1);
  ASSERT_EQ(f.env.audio->played().size(), 1u);
  EXPECT_TRUE(f.env.audio->played()[0].loop);
  EXPECT_TRUE(f.player->isLooping);
  EXPECT_TRUE(f.env.audio->Music().IsPlaying());
  EXPECT_EQ(f.env.app.services().routines.Count(f.player), 0u);
}

TEST(MusicPlayerTest, WithoutAnySongNothingPlaysAndNothingHangs) {
  for (bool shuffle : {false, true}) {
    // Covers an empty list and a list of three empty entries. The 2 s let the watch find a silent
    // channel several times and call PlayNextSong, which has to return at once.
    for (int n : {0, 3}) {
      MusicFixture f(1, MakeSongs(n, 1.0, {0, 1, 2}), shuffle);
      f.env.app.Run(20, 0.1);
      EXPECT_TRUE(f.env.audio->played().empty());
    }
  }
}

TEST(MusicPlayerTest, VolumeFollowsTheOptions) {
  MusicFixture f(1, MakeSongs(2, 100), false);
  f.env.options().MusicVolume = 0.4f;
  f.env.app.Step(0.1);
  engine::MusicChannel& music = f.env.audio->Music();
  EXPECT_FLOAT_EQ(music.volume(), 0.4f);
  f.env.options().MusicVolume = 0.9f;
  f.player->UpdateVolume();
  EXPECT_FLOAT_EQ(music.volume(), 0.9f);

  // Before the options exist a song plays at full volume, and UpdateVolume leaves it.
  Globals::Get().options.reset();
  f.player->PlayNextSong();
  EXPECT_FLOAT_EQ(music.volume(), 1.0f);
  f.player->UpdateVolume();
  EXPECT_FLOAT_EQ(music.volume(), 1.0f);
}

TEST(MusicPlayerTest, FadeOutLowersTheVolumeFrameByFrameAndKeepsPlaying) {
  MusicFixture f(1, MakeSongs(2, 100), false);
  f.env.options().MusicVolume = 0.4f;
  f.env.app.Step(0.25);
  // The fade applies the last frame's 0.25 s at once, so the first volume is 0.4 * 0.75 = 0.3
  // before another step. The fourth advance reaches 1 s and sets 0, and the fifth step finds no
  // fade left.
  f.player->StartFadeOut(1.0f);
  engine::MusicChannel& music = f.env.audio->Music();
  std::vector<float> volumes{music.volume()};
  for (int i = 0; i < 4; ++i) {
    f.env.app.Step(0.25);
    volumes.push_back(music.volume());
  }
  ASSERT_EQ(volumes.size(), 5u);
  const float expected[] = {0.3f, 0.2f, 0.1f, 0.0f, 0.0f};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(volumes[i], expected[i], 1e-6) << i;
  EXPECT_FALSE(f.player->FadeOut.has_value());
  EXPECT_TRUE(music.IsPlaying());
  // The fade changed the channel's volume but not the options, so the chosen 0.4 can be brought
  // back.
  f.player->UpdateVolume();
  EXPECT_FLOAT_EQ(music.volume(), 0.4f);
}

TEST(MusicPlayerTest, ARestartedFadeReplacesTheRunningOne) {
  MusicFixture f(1, MakeSongs(2, 100), false);
  f.env.options().MusicVolume = 1.0f;
  f.env.app.Step(0.5);
  f.player->StartFadeOut(2.0f);  // 0.75 after this frame
  f.env.app.Step(0.5);           // 0.5
  f.player->StartFadeOut(4.0f);  // afresh: 1 - 0.5 / 4
  EXPECT_NEAR(f.env.audio->Music().volume(), 0.875f, 1e-6);
  // Elapsed time goes from 0.5 to 1.0 s of 4, giving 0.75. A leftover routine would advance the
  // same `FadeOut` timer a second time in this frame.
  f.env.app.Step(0.5);  // advanced once, not by the old routine too
  EXPECT_NEAR(f.env.audio->Music().volume(), 0.75f, 1e-6);
  EXPECT_EQ(f.env.app.services().routines.Count(f.player), 2u);  // the fade and the watch
}

}  // namespace
}  // namespace game
