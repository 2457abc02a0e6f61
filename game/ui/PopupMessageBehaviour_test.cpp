#include "game/ui/PopupMessageBehaviour.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "game/app/App.h"

namespace game {
namespace {

// Frames of 1/60 s on a screen 960 units high: popups wait at y = -(480 + 10).
class PopupTest : public ::testing::Test {
 protected:
  static engine::Backends Screen() {
    engine::Backends b;
    b.renderer = std::make_unique<engine::Renderer>(engine::MakeNullRenderBackend({640, 960}));
    return b;
  }
  PopupTest() : app({}, Screen()) { popup = BuildPopupMessage(app.scene().root(), nullptr); }

  // Steps until the queue has `size` entries left; the number of frames it took.
  int FramesUntilQueueIs(size_t size, int limit = 3000) {
    int n = 0;
    while (popup->ListQueuedMessages.size() != size && n < limit) {
      app.Step(1.0 / 60);
      ++n;
    }
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
  }
  float Y() const { return popup->TransformPanelPopupMessage().localPosition.y; }

  App app;
  PopupMessageBehaviour* popup = nullptr;
};

TEST_F(PopupTest, TwoPopupsEachTakeOnePlusThreePlusOneSeconds) {
  EXPECT_FALSE(popup->TransformPanelPopupMessage().active());
  popup->Show("first", "check", false, false, nullptr);
  popup->Show("second", "cross", false, false, nullptr);
  EXPECT_TRUE(popup->TransformPanelPopupMessage().active());
  Frames(1);
  EXPECT_EQ(popup->TextMessage->text(), "first");
  EXPECT_NEAR(Y(), -490, 40);  // just starting to slide up from below the screen
  Frames(60);
  EXPECT_FLOAT_EQ(Y(), 0);
  Frames(60 * 3 + 10);  // held for 3 s, now sliding away
  EXPECT_LT(Y(), -10);

  const int first = 61 + 190 + FramesUntilQueueIs(1);
  EXPECT_NEAR(first, 300, 2);
  EXPECT_EQ(Y(), -490);
  const int second = FramesUntilQueueIs(0);
  EXPECT_EQ(popup->TextMessage->text(), "second");
  EXPECT_NEAR(second, 300, 2);
  EXPECT_FALSE(popup->TransformPanelPopupMessage().active());
}

TEST_F(PopupTest, WaitingPopupLeavesHalfASecondAfterTheNextIsQueued) {
  popup->Show("busy", "progress", true, true, nullptr);
  Frames(60 * 10);
  EXPECT_FLOAT_EQ(Y(), 0);
  EXPECT_EQ(popup->ListQueuedMessages.size(), 1u);
  // The icon spins clockwise at one turn per second.
  EXPECT_NEAR(std::fmod(popup->TransformIcon->localRotation, 360.0f), 0, 1);
  Frames(15);
  EXPECT_NEAR(std::fmod(popup->TransformIcon->localRotation, 360.0f), -90, 1);

  popup->Show("done", "check", false, false, nullptr);
  Frames(29);
  EXPECT_FLOAT_EQ(Y(), 0);  // still waiting out the half second
  const int gone = 29 + FramesUntilQueueIs(1);
  EXPECT_NEAR(gone, 30 + 60, 3);
  EXPECT_NEAR(FramesUntilQueueIs(0), 300, 2);
  EXPECT_FLOAT_EQ(popup->TransformIcon->localRotation, 0);  // the check does not spin
}

TEST_F(PopupTest, PauseReleasesAWaitingPopup) {
  popup->Show("busy", "progress", false, true, nullptr);
  Frames(90);
  app.runtime().Pause();
  app.runtime().Resume();
  EXPECT_NEAR(FramesUntilQueueIs(0), 30 + 60, 3);
}

TEST_F(PopupTest, GoalStarsArePaidWhenThePopupStartsToShow) {
  int paid = 0;
  popup->Show("first", "check", false, false, nullptr);
  popup->Show("goal", "star", false, false, nullptr, [&] { ++paid; });
  Frames(1);
  EXPECT_EQ(paid, 0);
  FramesUntilQueueIs(1);
  EXPECT_EQ(paid, 0);  // queued, not yet showing
  Frames(1);
  EXPECT_EQ(paid, 1);
  FramesUntilQueueIs(0);
  EXPECT_EQ(paid, 1);
}

}  // namespace
}  // namespace game
