/*
 * Steps a strip through its slides in an app with a null renderer and a view 960 high, and checks
 * position and active state after each stage.
 */
#include "game/ui/PopupProgressBehaviour.h"

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "game/app/App.h"

namespace game {
namespace {

TEST(PopupProgressTest, SlidesInAndOutAndAShowDuringTheSlideOutWins) {
  engine::Backends b;
  b.renderer = std::make_unique<engine::Renderer>(engine::MakeNullRenderBackend({640, 960}));
  App app({}, std::move(b));
  PopupProgressBehaviour* strip = BuildPopupProgress(app.scene().root(), nullptr);
  engine::Node& node = strip->TransformPanelPopupProgress();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
  };
  EXPECT_FALSE(node.active());
  strip->Show();
  EXPECT_TRUE(node.active());
  // The hidden place is half the view plus 10: -(480 + 10).
  EXPECT_FLOAT_EQ(node.localPosition.y, -490);
  // Sixty steps of 1/60 s make up the whole SLIDE_TIME.
  frames(60);
  EXPECT_FLOAT_EQ(node.localPosition.y, 0);

  strip->Hide();
  // Half of the slide out, so its deactivation is still pending.
  frames(30);
  strip->Show();  // the slide out is discarded with its deactivation
  frames(60);
  EXPECT_TRUE(node.active());
  EXPECT_FLOAT_EQ(node.localPosition.y, 0);

  strip->Hide();
  frames(60);
  EXPECT_FALSE(node.active());
  EXPECT_FLOAT_EQ(node.localPosition.y, -490);
}

}  // namespace
}  // namespace game
