/*
 * Checks how the box around a node's drawn children is measured and how it is written into that
 * node's touch area. The fixture makes one item node in an app's scene, and a helper hangs sprites
 * of known place and size under it. The tests compare the results, in the item's own coordinates,
 * with sums worked out by hand.
 */
#include "game/ui/LayoutBounds.h"

#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/scene/BoxCollider.h"
#include "game/app/App.h"

namespace game {
namespace {

class LayoutBoundsTest : public ::testing::Test {
 protected:
  LayoutBoundsTest() { item = app.scene().CreateNode("item"); }
  engine::SlicedSprite* Sliced(engine::Node* parent, engine::Vec3 at, engine::Vec2 size) {
    engine::Node* n = parent->CreateChild("part");
    n->localPosition = at;
    auto* s = n->AddComponent<engine::SlicedSprite>();
    s->dimensions = size;
    return s;
  }
  App app;
  engine::Node* item = nullptr;
};

TEST_F(LayoutBoundsTest, NothingDrawnGivesTheEmptyBoxAndAZeroTouchArea) {
  item->CreateChild("empty")->CreateChild("still empty");
  const LayoutBox b = GetRendererBoundsInChildren(*item, {}, *item, true);
  EXPECT_TRUE(b.IsZeroSize());
  EXPECT_FLOAT_EQ(b.center.x, 0);

  auto* box = item->AddComponent<engine::BoxCollider>();
  // A size and centre other than zero, so the checks below show that the fix resets them.
  box->size = {50, 50};
  box->center = {3, 3};
  FixColliderBounds(*item, {}, {});
  EXPECT_FLOAT_EQ(box->size.x, 0);
  EXPECT_FLOAT_EQ(box->size.y, 0);
  EXPECT_FLOAT_EQ(box->center.x, 0);
}

TEST_F(LayoutBoundsTest, EnclosesScaledChildrenAndSkipsIgnoredAndOwnTouchAreas) {
  Sliced(item, {10, 20, 0}, {100, 50});  // x -40..60, y -5..45
  engine::Node* scaled = item->CreateChild("scaled");
  scaled->localPosition = {-100, 0, 0};
  scaled->localScale = {2, 2, 1};
  Sliced(scaled, {0, 0, 0}, {10, 10});  // x -110..-90, y -10..10
  engine::SlicedSprite* ignored = Sliced(item, {500, 0, 0}, {10, 10});
  engine::SlicedSprite* ownButton = Sliced(item, {0, -300, 0}, {10, 10});
  ownButton->node().AddComponent<engine::BoxCollider>();

  auto* box = item->AddComponent<engine::BoxCollider>();
  FixColliderBounds(*item, {&ignored->node()}, {});
  // The two counted sprites span x -110..60 and y -10..45, which gives 170 by 55 around (-25,
  // 17.5).
  EXPECT_FLOAT_EQ(box->size.x, 170);
  EXPECT_FLOAT_EQ(box->size.y, 55);
  EXPECT_FLOAT_EQ(box->center.x, -25);
  EXPECT_FLOAT_EQ(box->center.y, 17.5f);

  // Extra bounds widen the box, even for a node that has a touch area of its own.
  FixColliderBounds(*item, {&ignored->node()}, {ownButton->node().ref()});
  // The extra sprite reaches down to y -305, so the height runs from there to 45.
  EXPECT_FLOAT_EQ(box->size.y, 350);

  // With every child included the own touch area counts too.
  const LayoutBox all = GetRendererBoundsInChildren(*item, {}, *item, true);
  // Nothing is ignored here, so the sprite at x 500 adds its half width of 5.
  EXPECT_FLOAT_EQ(all.Max().x, 505);
  EXPECT_FLOAT_EQ(all.Min().y, -305);
}

}  // namespace
}  // namespace game
