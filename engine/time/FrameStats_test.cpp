#include "engine/time/FrameStats.h"

#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

TEST(FrameStatsTest, PercentilesOverTheKeptFrames) {
  FrameStats stats;
  EXPECT_EQ(stats.Summary(FramePhase::Render).max, 0.0);
  // 1..100 ms, two adds per frame summed into one sample.
  for (int i = 1; i <= 100; ++i) {
    stats.Add(FramePhase::Render, i * 0.0005);
    stats.Add(FramePhase::Render, i * 0.0005);
    stats.EndFrame();
  }
  PhaseSummary s = stats.Summary(FramePhase::Render);
  EXPECT_NEAR(s.p50, 50.0, 1e-3);
  EXPECT_NEAR(s.p95, 95.0, 1e-3);
  EXPECT_NEAR(s.max, 100.0, 1e-3);
  EXPECT_EQ(stats.Summary(FramePhase::Update).max, 0.0);
  // Only the last window counts: a flood of fast frames pushes the slow ones out.
  for (size_t i = 0; i < FrameStats::kWindow; ++i) {
    stats.Add(FramePhase::Render, 0.001);
    stats.EndFrame();
  }
  s = stats.Summary(FramePhase::Render);
  EXPECT_NEAR(s.max, 1.0, 1e-3);
  EXPECT_EQ(stats.frames(), FrameStats::kWindow);
  EXPECT_EQ(stats.totalFrames(), 100 + FrameStats::kWindow);
}

TEST(FrameStatsTest, TheRuntimeTimesEveryFrame) {
  Runtime rt;
  rt.Run(3);
  const FrameStats& stats = rt.services().frameStats;
  EXPECT_EQ(stats.frames(), 3u);
  const PhaseSummary frame = stats.Summary(FramePhase::Frame);
  EXPECT_GT(frame.max, 0.0);
  // The phases lie inside the frame.
  EXPECT_LE(stats.Summary(FramePhase::Update).max, frame.max);
  EXPECT_NE(stats.Line().find("present p50"), std::string::npos);
}

}  // namespace
}  // namespace engine
