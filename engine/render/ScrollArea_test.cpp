/*
 * Checks scrolling and particle bursts by calling their methods directly and, where the picture
 * matters, reading pixels from an offscreen image. Time passes only through explicit Update calls,
 * so the results do not depend on a clock. The fixture adds no camera; tests that draw add a game
 * camera of their own.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderTesting.h"
#include "engine/render/ScrollArea.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using namespace engine::testing;

class ScrollAreaTest : public ::testing::Test {
 protected:
  // A 50 unit view of 200 units of content, so scroll runs from 0 to 150. The content starts at y
  // = 10 to show that scrolling adds to its first position: scroll 40 puts it at 50.
  ScrollAreaTest() {
    Node* n = w.scene().CreateNode("list");
    area = n->AddComponent<ScrollArea>();
    area->size = {100, 50};
    area->contentLength = 200;
    content = w.scene().CreateNode("content", n);
    content->localPosition = {0, 10, 0};
    area->SetContent(content);
  }
  OffscreenWorld w{200, 100};
  ScrollArea* area;
  Node* content;
};

TEST_F(ScrollAreaTest, ScrollStaysWithinTheContentAndMovesIt) {
  EXPECT_FLOAT_EQ(area->MaxScroll(), 150);
  area->SetScroll(40);
  EXPECT_FLOAT_EQ(content->localPosition.y, 50);
  area->ScrollBy(1000);
  EXPECT_FLOAT_EQ(area->scroll(), 150);
  area->ScrollBy(-1000);
  EXPECT_FLOAT_EQ(area->scroll(), 0);
  EXPECT_FLOAT_EQ(content->localPosition.y, 10);
  area->SetScroll(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(area->scroll(), 0);

  // The range is now 200 - 100 = 100, and the content moves towards negative x.
  area->direction = ScrollArea::Direction::Horizontal;  // visible length is now 100
  area->SetScroll(30);
  EXPECT_FLOAT_EQ(content->localPosition.x, -30);
  area->contentLength = 80;  // shorter than the view: nothing to scroll
  area->SetScroll(30);
  EXPECT_FLOAT_EQ(area->scroll(), 0);
}

TEST_F(ScrollAreaTest, ReleasedDragGlidesSlowsAndStops) {
  const float dt = 1.0f / 60;
  // The smoothed speed goes 60, 90, 105 over the three frames.
  for (int i = 0; i < 3; ++i) {
    area->DragBy(2);
    area->Update(dt);
  }
  EXPECT_FLOAT_EQ(area->scroll(), 6);
  area->EndDrag();
  const float v0 = area->velocity();
  EXPECT_GT(v0, 50);
  area->Update(dt);
  EXPECT_GT(area->scroll(), 6);
  EXPECT_LT(area->velocity(), v0);
  // Ten seconds; the glide falls below the stop speed after little more than one, near scroll 33.
  for (int i = 0; i < 600; ++i) area->Update(dt);
  EXPECT_EQ(area->velocity(), 0);
  const float rest = area->scroll();
  EXPECT_GT(rest, 8);
  EXPECT_LE(rest, area->MaxScroll());

  // A glide into the end stops there; a new drag or a jump cancels a glide.
  for (int i = 0; i < 3; ++i) {
    // Three steps of 40 from about 33 pass 150, so the drag itself is clamped at the end and the
    // glide has nowhere to go.
    area->DragBy(40);
    area->Update(dt);
  }
  area->EndDrag();
  for (int i = 0; i < 600; ++i) area->Update(dt);
  EXPECT_FLOAT_EQ(area->scroll(), 150);
  EXPECT_EQ(area->velocity(), 0);
}

TEST_F(ScrollAreaTest, ClipsItsContentAndShowsWhereTheBarIs) {
  // One unit is one pixel here, with the world's origin at pixel (100, 50).
  w.renderer->AddGameCamera().orthographicSize = 50;
  area->scrollBarColor = {1, 0, 0, 1};
  area->scrollBarThickness = 4;
  Node* item = w.scene().CreateNode("item", content);
  item->localPosition = {20, -10, 0};  // x -40..80, beyond the right edge
  item->localScale = {30, 30, 1};
  item->AddComponent<Sprite>(SolidCollection(kBlue, 4, 4, 1), "f");  // 120 x 120, clipped
  w.Draw();
  // View: x 50..150, y 25..75 on screen; the bar hugs the right edge, at the top.
  EXPECT_TRUE(Near(w.image->PixelAt(100, 50), kBlue));
  // The item reaches x = 180 on screen, so black here shows the clip at work.
  EXPECT_TRUE(Near(w.image->PixelAt(155, 50), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(45, 50), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(60, 22), kBlack));
  // The bar is 50 * 50 / 200 = 12.5 long and 4 wide: x 146..150, y 25..37.5.
  EXPECT_TRUE(Near(w.image->PixelAt(148, 28), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(148, 72), kBlue));
  // At scroll 150 the bar covers y 62.5..75, and the item has moved 150 pixels up, out of the
  // view.
  area->SetScroll(area->MaxScroll());
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(148, 72), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(148, 28), kBlack));  // content scrolled away up there
}

TEST(ParticleBurstTest, FliesOutFadesAndEnds) {
  OffscreenWorld w(200, 100);
  w.renderer->AddGameCamera().orthographicSize = 50;
  Node* n = w.scene().CreateNode("sparkle");
  auto* burst = n->AddComponent<ParticleBurst>();
  burst->count = 8;
  burst->lifetime = 0.5f;
  // Equal limits take the random part out of the speed; only the angles still vary.
  burst->minSpeed = burst->maxSpeed = 60;
  burst->particleSize = 4;
  // Keeps Start from replacing the burst that is begun by hand below.
  burst->playOnStart = false;
  burst->Play();
  EXPECT_EQ(burst->liveParticles(), 8u);
  burst->Update(0.25f);  // 15 units out, half faded
  w.Draw();
  int lit_left = 0, lit_right = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      // Half-faded white over black is far above 30. The eight 45 degree slots put particles on
      // both sides whatever the jitter.
      if (w.image->PixelAt(x, y).r > 30) (x < 100 ? lit_left : lit_right)++;
    }
  }
  EXPECT_GT(lit_left, 0);
  EXPECT_GT(lit_right, 0);
  EXPECT_EQ(w.image->PixelAt(100, 50).r, 0);  // nothing left at the centre
  // The age is now 0.55, past the lifetime of 0.5, so every particle is removed.
  burst->Update(0.3f);
  EXPECT_FALSE(burst->playing());
}

}  // namespace
}  // namespace engine
