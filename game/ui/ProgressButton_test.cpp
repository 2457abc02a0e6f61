/*
 * Checks direction, speed, restart and stop of the spin by stepping an app at 60 frames a second.
 * The fixture builds a button node with a hidden indicator below it, and the tests read the
 * indicator's rotation after a known number of frames.
 */
#include "game/ui/ProgressButton.h"

#include <gtest/gtest.h>

#include "game/app/App.h"

namespace game {
namespace {

class ProgressButtonTest : public ::testing::Test {
 protected:
  ProgressButtonTest() {
    engine::Node* button = app.scene().CreateNode("button");
    indicator = button->CreateChild("indicator");
    // Hidden at first, so that the tests can see StartProgress show it.
    indicator->SetActive(false);
    progress = button->AddComponent<ProgressButton>();
    progress->transProgressSprite = indicator->ref();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
  }

  App app;
  engine::Node* indicator = nullptr;
  ProgressButton* progress = nullptr;
};

TEST_F(ProgressButtonTest, SpinsOneTurnPerSecondClockwiseForRight) {
  progress->StartProgress(false);
  EXPECT_TRUE(indicator->active());
  EXPECT_TRUE(progress->isRotating);
  // 15 frames are a quarter of a second: 360 / 4 = 90 degrees.
  Frames(15);
  EXPECT_NEAR(indicator->localRotation, -90.0f, 0.01f);
}

TEST_F(ProgressButtonTest, SpinsCounterClockwiseForLeft) {
  progress->rotateDirection = ProgressButton::pDirection::Left;
  progress->StartProgress(false);
  Frames(30);
  EXPECT_NEAR(indicator->localRotation, 180.0f, 0.01f);
}

TEST_F(ProgressButtonTest, StartingTwiceRunsOneSpin) {
  progress->StartProgress(false);
  progress->StartProgress(true);  // ignored, snap flag included
  EXPECT_FALSE(progress->doSnapOnFinish);
  Frames(15);
  EXPECT_NEAR(indicator->localRotation, -90.0f, 0.01f);
}

TEST_F(ProgressButtonTest, RestartBeforeTheOldSpinNoticedTheStopRunsOneSpin) {
  progress->StartProgress(false);
  Frames(5);
  progress->StopProgress();
  progress->StartProgress(false);  // same frame: the old spin has not ended yet
  // Drops the turn of the first five frames, about -30 degrees, so that only the new spin is
  // measured. Two spins at once would reach -180 instead of -90.
  indicator->localRotation = 0;
  Frames(15);
  EXPECT_NEAR(indicator->localRotation, -90.0f, 0.01f);
}

TEST_F(ProgressButtonTest, StopWithSnapResetsTheRotationOneFrameLater) {
  progress->StartProgress(true);
  Frames(10);
  progress->StopProgress();
  const float stoppedAt = indicator->localRotation;
  EXPECT_NE(stoppedAt, 0.0f);
  // StopProgress only clears the flag; the rotation is reset when the routine next resumes.
  EXPECT_EQ(indicator->localRotation, stoppedAt);  // not yet
  Frames(1);
  EXPECT_EQ(indicator->localRotation, 0.0f);
  EXPECT_FALSE(progress->doSnapOnFinish);
  // The routine has run to its end and is no longer counted for this component.
  EXPECT_EQ(app.services().routines.Count(progress), 0u);
}

TEST_F(ProgressButtonTest, StopWithoutSnapKeepsTheRotation) {
  progress->StartProgress(false);
  Frames(10);
  progress->StopProgress();
  const float stoppedAt = indicator->localRotation;
  Frames(10);
  // An exact comparison holds because the routine leaves its loop before turning the indicator
  // again.
  EXPECT_EQ(indicator->localRotation, stoppedAt);
  EXPECT_EQ(app.services().routines.Count(progress), 0u);
}

TEST_F(ProgressButtonTest, DisableIndicatorHidesIt) {
  progress->StartProgress(false);
  progress->DisableIndicator();
  EXPECT_FALSE(indicator->active());
}

}  // namespace
}  // namespace game
