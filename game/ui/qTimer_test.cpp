#include "game/ui/qTimer.h"

#include <gtest/gtest.h>

#include "game/app/App.h"

namespace game {
namespace {

using State = qTimer::State;

// Phases of 1 s and 2 s at frames of 0.4 s: phase 0 ends on frame 3 (1.2 s, the 0.2 s excess
// dropped), phase 1 five frames later, on frame 8.
TEST(qTimerTest, PhasesEndOnTheFrameThatReachesTheirLengthAndDropTheExcess) {
  qTimer t;
  t.Start({1.0f, 2.0f});
  ASSERT_EQ(t.state, State::Active);
  ASSERT_EQ(t.totalPhases, 2);
  int phaseZeroEndedAt = 0;
  int finishedAt = 0;
  for (int frame = 1; frame <= 10 && !finishedAt; ++frame) {
    t.Update(0.4f);
    if (!phaseZeroEndedAt && t.currentPhase == 1) {
      phaseZeroEndedAt = frame;
      EXPECT_EQ(t.GetElapsedTime(), 0.0f);  // not 0.2
      EXPECT_EQ(t.GetCurrentPhaseLength(), 2.0f);
    }
    if (t.IsFinished()) finishedAt = frame;
  }
  EXPECT_EQ(phaseZeroEndedAt, 3);
  EXPECT_EQ(finishedAt, 8);
  EXPECT_EQ(t.GetPercentage(), 1.0f);
  EXPECT_EQ(t.GetPercentageInv(), 0.0f);
  // A finished timer stays put.
  t.Update(0.4f);
  EXPECT_EQ(t.currentPhase, 2);
  EXPECT_TRUE(t.IsFinished());
}

TEST(qTimerTest, PercentageWithinAPhase) {
  qTimer t;
  t.Start({2.0f});
  t.Update(0.5f);
  EXPECT_FLOAT_EQ(t.GetPercentage(), 0.25f);
  EXPECT_FLOAT_EQ(t.GetPercentageInv(), 0.75f);
}

TEST(qTimerTest, PausedTimerDoesNotAdvanceAndResumesFromTheSameElapsedTime) {
  qTimer t;
  t.Start({1.0f});
  t.Update(0.3f);
  t.Pause();
  EXPECT_EQ(t.state, State::Paused);
  t.Update(5.0f);
  EXPECT_FLOAT_EQ(t.GetElapsedTime(), 0.3f);
  EXPECT_FALSE(t.IsFinished());
  t.UnPause();
  EXPECT_EQ(t.state, State::Active);
  t.Update(0.3f);
  EXPECT_FLOAT_EQ(t.GetElapsedTime(), 0.6f);
  // Pause and UnPause leave other states alone.
  t.End();
  t.Pause();
  EXPECT_EQ(t.state, State::Inactive);
  t.UnPause();
  EXPECT_EQ(t.state, State::Inactive);
}

TEST(qTimerTest, FirstTimeInPhaseIsTrueOnceUntilTheFlagsAreReset) {
  qTimer t;
  t.Start({1.0f, 1.0f});
  EXPECT_TRUE(t.IsFirstTimeInPhase(0));
  EXPECT_FALSE(t.IsFirstTimeInPhase(0));
  EXPECT_TRUE(t.IsFirstTimeInPhase(1));
  // Past totalPhases, and outside the arrays, the answer is false and nothing is touched.
  EXPECT_FALSE(t.IsFirstTimeInPhase(3));
  EXPECT_FALSE(t.IsFirstTimeInPhase(-1));
  EXPECT_FALSE(t.IsFirstTimeInPhase(qTimer::MAX_PHASES + 10));
  t.ResetFirstTimeInPhases();
  EXPECT_TRUE(t.IsFirstTimeInPhase(0));
  t.Restart();  // Restart clears the flags too
  EXPECT_TRUE(t.IsFirstTimeInPhase(0));
}

TEST(qTimerTest, StartWithNoPhasesIsIgnoredAndANewTimerIsSafeToAsk) {
  qTimer t;
  t.Start({});
  EXPECT_EQ(t.state, State::Inactive);
  t.Update(1.0f);
  EXPECT_EQ(t.GetCurrentPhaseLength(), 0.0f);
  EXPECT_EQ(t.GetPercentage(), 1.0f);  // 0 / 0
  EXPECT_FALSE(t.IsFirstTimeInPhase(0) && t.IsFirstTimeInPhase(0));
}

TEST(qTimerTest, RestartEndAndNextPhase) {
  qTimer t;
  t.Start({1.0f, 1.0f});
  t.Update(0.5f);
  t.NextPhase();
  EXPECT_EQ(t.currentPhase, 1);
  EXPECT_EQ(t.GetElapsedTime(), 0.0f);
  t.NextPhase();
  EXPECT_TRUE(t.IsFinished());
  t.Restart();
  EXPECT_EQ(t.state, State::Active);
  EXPECT_EQ(t.currentPhase, 0);
  t.End();
  EXPECT_EQ(t.state, State::Inactive);
  EXPECT_EQ(t.currentPhase, t.totalPhases);
  t.Update(10.0f);  // an ended timer is not Active
  EXPECT_EQ(t.state, State::Inactive);
}

TEST(qTimerTest, HoldsAtMostMaxPhases) {
  qTimer t;
  std::vector<float> many(qTimer::MAX_PHASES + 5, 0.1f);
  t.Start(many);
  EXPECT_EQ(t.totalPhases, qTimer::MAX_PHASES);
  t.AddPhase(1.0f);
  EXPECT_EQ(t.totalPhases, qTimer::MAX_PHASES);
}

// The blinking tap-to-start message: one phase of 1 s restarted whenever it finishes, driven
// by the App's frame time.
TEST(qTimerTest, DrivenByTheAppClockAndRestartedWhenFinished) {
  App app;
  qTimer t;
  t.Start({1.0f});
  int restarts = 0;
  for (int frame = 0; frame < 40; ++frame) {
    app.Step(1.0 / 8);  // exact in binary, so the phase is exactly 8 frames
    t.Update(app);
    if (t.IsFinished()) {
      ++restarts;
      t.Restart();
    }
  }
  EXPECT_EQ(restarts, 5);
}

}  // namespace
}  // namespace game
