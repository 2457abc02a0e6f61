/*
 * Runs the finished panel frame by frame in a test App and checks which stars appear, when they
 * land and sound, and what the labels say. The tests pass the finish in directly, so no board is
 * played. Timings are counted in frames at 60 to the second: the first star appears at about frame
 * 60 and lands at about 90, and each next one follows 30 frames later.
 */
#include "game/ui/stars/FinishedBehaviour.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "game/ui/stars/StarsBuild.h"
#include "game/ui/stars/StarsTestSupport.h"

namespace game {
namespace {

using Stars3 = std::array<bool, 3>;

class FinishedScreenTest : public ::testing::Test {
 protected:
  FinishedScreenTest() {
    panel = t.app.scene().CreateNode("TransformPanelFinished");
    finished = BuildFinishedPanel(*panel);
    finished->soundCore = t.sounds;
  }
  std::array<engine::Node*, 3> StarNodes() const {
    return {&finished->StarCompleted1->node(), &finished->StarCompleted2->node(),
            &finished->StarCompleted3->node()};
  }
  // A star counts as stamped from the moment its node is switched on, which is when it starts to
  // come down, not when it lands.
  Stars3 Stamped() const {
    const auto n = StarNodes();
    return {n[0]->active(), n[1]->active(), n[2]->active()};
  }

  testing::StarsApp t;
  engine::Node* panel = nullptr;
  FinishedBehaviour* finished = nullptr;
};

// The finishes of a 144-tile board (star time 320 s) and the stars its screen stamps.
TEST_F(FinishedScreenTest, StampsTheStarsEachKindOfFinishEarned) {
  struct Case {
    const char* name;
    bool hint, shuffle;
    int32_t seconds;
    Stars3 expected;
  };
  // The star time itself still earns star 3: 320 s passes and 321 s does not. A shuffle costs star
  // 2, and a hint costs both stars 2 and 3.
  const Case cases[] = {
      {"clean and quick", false, false, 200, {true, true, true}},
      {"clean on the star time", false, false, 320, {true, true, true}},
      {"clean, a second late", false, false, 321, {true, true, false}},
      {"shuffled, quick", false, true, 200, {true, false, true}},
      {"hinted, quick", true, false, 200, {true, false, false}},
      {"hinted and shuffled, slow", true, true, 900, {true, false, false}},
  };
  for (const Case& c : cases) {
    // All cases share one App, so sounds from the previous case must be forgotten before counting.
    t.audio->ClearPlayed();
    const rules::Stars earned = rules::FinishStars(c.hint, c.shuffle, 320, c.seconds);
    finished->Show(FinishedBehaviour::ToArray(earned), {c.seconds, 320, -1});
    EXPECT_EQ(Stamped(), (Stars3{false, false, false})) << c.name;  // none before the first
    // Three stars have landed by about frame 150, so 180 frames cover the longest case.
    t.Frames(180);
    EXPECT_EQ(Stamped(), c.expected) << c.name;
    int count = 0;
    for (size_t i = 0; i < 3; ++i) {
      if (!c.expected[i]) continue;
      ++count;
      const engine::Node& n = *StarNodes()[i];
      EXPECT_FLOAT_EQ(n.localScale.x, 1) << c.name << " star " << i + 1;
      EXPECT_FLOAT_EQ(n.color.a, 1) << c.name << " star " << i + 1;
    }
    EXPECT_EQ(t.PlayFrames("SoundGotStar").size(), static_cast<size_t>(count)) << c.name;
  }
}

TEST_F(FinishedScreenTest, StarsLandHalfASecondApartAfterTheFirstSecond) {
  finished->Show({true, true, true}, {205, 320, -1});
  const int opened = t.frame();
  // -1 marks a star that has not appeared yet.
  std::array<int, 3> appeared{-1, -1, -1};
  std::array<float, 3> scaleHalfway{}, alphaHalfway{};
  for (int i = 0; i < 180; ++i) {
    t.Frames(1);
    for (size_t s = 0; s < 3; ++s) {
      const engine::Node& n = *StarNodes()[s];
      if (appeared[s] < 0 && n.active()) appeared[s] = t.frame() - opened;
      // A stamp lasts 0.5 s, or 30 frames, so 15 frames after its appearance it is halfway.
      if (appeared[s] >= 0 && t.frame() - opened == appeared[s] + 15) {
        scaleHalfway[s] = n.localScale.x;
        alphaHalfway[s] = n.color.a;
      }
    }
  }
  std::vector<int> dings = t.PlayFrames("SoundGotStar");
  ASSERT_EQ(dings.size(), 3u);
  for (size_t s = 0; s < 3; ++s) {
    const int start = 60 + 30 * static_cast<int>(s);
    // One frame of leeway either way allows for the frame on which a delay or tween is noticed as
    // over.
    EXPECT_NEAR(appeared[s], start, 1) << "star " << s + 1;
    EXPECT_NEAR(dings[s] - opened, start + 30, 1) << "star " << s + 1;
    // Expo-in: still nearly at twice the size halfway through; the fade is linear.
    EXPECT_GT(scaleHalfway[s], 1.9f) << "star " << s + 1;
    EXPECT_NEAR(alphaHalfway[s], 0.5f, 0.05f) << "star " << s + 1;
  }
}

TEST_F(FinishedScreenTest, ShowsTheTimesAndWhatEachStarAsks) {
  finished->Show({true, false, false}, {205, 320, 190});
  // 205 s is 3 minutes and 25 seconds.
  EXPECT_EQ(finished->TextTime->text(), "03:25");
  EXPECT_EQ(finished->TextTimeShadow->text(), "03:25");
  EXPECT_EQ(finished->LabelTime->text(), "No hint\n05:20");
  EXPECT_EQ(finished->LabelLastStar->text(), "No hint\nNo shuffle");
  EXPECT_TRUE(finished->LabelBestTime->node().active());
  EXPECT_EQ(finished->LabelBestTime->text(), "Best time: 03:10");

  finished->Show({true, false, false}, {6000, 130, -1});  // no record: no best time
  // Minutes run on past 59 with no hours field: 6000 s reads as 100 minutes.
  EXPECT_EQ(finished->TextTime->text(), "100:00");
  EXPECT_EQ(finished->LabelTime->text(), "No hint\n02:10");
  EXPECT_FALSE(finished->LabelBestTime->node().active());
}

TEST_F(FinishedScreenTest, ANewFinishOrAClosedScreenStopsTheStampsInProgress) {
  finished->Show({true, true, true}, {100, 320, -1});
  // Frame 75 lies between the first star's start at 60 and its landing at 90.
  t.Frames(75);  // the first star is coming down
  finished->Show({true, false, false}, {100, 320, -1});
  EXPECT_EQ(Stamped(), (Stars3{false, false, false}));
  t.Frames(120);
  EXPECT_EQ(Stamped(), (Stars3{true, false, false}));
  // The interrupted star never landed, so the single sound belongs to the second Show.
  EXPECT_EQ(t.PlayFrames("SoundGotStar").size(), 1u);

  t.audio->ClearPlayed();
  finished->Show({true, true, true}, {100, 320, -1});
  t.Frames(80);
  panel->SetActive(false);  // the next board closes the screen
  t.Frames(120);
  EXPECT_TRUE(t.PlayFrames("SoundGotStar").empty());  // not even the star that was landing
  // Two stars were still queued when the panel closed. The queue is empty because the next
  // ProcessStar call found the panel inactive and cleared it.
  EXPECT_TRUE(finished->ListStars.empty());
}

}  // namespace
}  // namespace game
