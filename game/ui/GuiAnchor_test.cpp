/*
 * Checks the layout rules as plain functions first, then the component inside a running App. The
 * rule tests pass screen and current values straight to the static functions and need no App. The
 * fixture builds an App with a null render backend of 640 x 960 and one interface node, so the
 * edges lie at x = -320 and 320 and at y = -480 and 480. Its tests set the anchor's fields after
 * AddComponent and before the first Step or direct Setup call, which is when the layout reads
 * them.
 */
#include "game/ui/GuiAnchor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/BoxCollider.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/ui/GuiAnchoriPhoneX.h"
#include "game/ui/ScreenPositions.h"

namespace game {
namespace {

using H = GuiAnchor::AnchorHorizontal;
using V = GuiAnchor::AnchorVertical;

// An App whose interface camera shows 640 x 960 units (one unit per pixel).
engine::Backends Screen640x960() {
  engine::Backends b;
  b.renderer = std::make_unique<engine::Renderer>(engine::MakeNullRenderBackend({640, 960}));
  return b;
}

TEST(ScreenPositionsTest, FollowTheScreenHeight) {
  ScreenPositions p;
  // The expected values fit the full height plus 10 (1034) and half the height plus 10 (522).
  p.SetupPositions(1024);
  EXPECT_FLOAT_EQ(p.POSITION_MAIN_PANEL_HIDE.y, 1034);
  EXPECT_FLOAT_EQ(p.POSITION_BOTTOM_PANEL_HIDE.y, -1034);
  EXPECT_FLOAT_EQ(p.POSITION_BOTTOM_SMALL_PANEL_HIDE.y, -522);
  EXPECT_FLOAT_EQ(p.POSITION_TOP_SMALL_PANEL_HIDE.y, 522);
  EXPECT_FLOAT_EQ(p.POSITION_BAR_PANEL_HIDE.y, 90);
  EXPECT_FLOAT_EQ(p.POSITION_HINT_HIDDEN.y, 90);
  // The fixed ones are not the screen's.
  EXPECT_FLOAT_EQ(p.POSITION_COMPLETELY_HIDDEN.y, 5000);
  EXPECT_FLOAT_EQ(p.UNDO_LIST_HIDDEN.y, -60);
}

TEST(GuiAnchorRulesTest, PlacesOnEdgesWithOffsets) {
  struct Case {
    H h;
    V v;
    engine::Vec2 offset;
    bool pctX, pctY;
    engine::Vec2 expected;
  };
  // `current` is not zero, so a None axis that keeps it can be told from Center, which gives 0.
  const engine::Vec2 screen{640, 960}, current{7, 9};
  const Case cases[] = {
      {H::Right, V::Lower, {-0.1f, 0.05f}, true, true, {256, -432}},
      {H::Left, V::Upper, {10, -20}, false, false, {-310, 460}},
      {H::Center, V::Middle, {0, 0}, false, false, {0, 0}},
      {H::None, V::None, {1, 1}, false, false, {8, 10}},  // keeps x and y, adds the offset
      // A fraction of the width is cut towards zero: 640 x 0.0101 = 6.464 -> 6.
      {H::Left, V::None, {0.0101f, 0}, true, false, {-314, 9}},
      {H::Center, V::Lower, {0, -0.0101f}, false, true, {0, -489}},
  };
  // The last case separates cutting towards zero from rounding down: 960 * -0.0101 = -9.696
  // becomes -9 and gives -489, where rounding down would give -490.
  for (const Case& c : cases) {
    const engine::Vec2 p =
        GuiAnchor::AnchoredPosition(c.h, c.v, c.offset, c.pctX, c.pctY, screen, current);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
  }
}

TEST(GuiAnchorRulesTest, SizesSpritesPerAxis) {
  const engine::Vec2 screen{640, 960}, current{100, 50};
  // Subtract -1 keeps the current width; the height follows the screen, halved.
  engine::Vec2 d = GuiAnchor::SizedDimensions(screen, {-1, 20}, {-1, -1}, {1, 0.5f}, current);
  EXPECT_FLOAT_EQ(d.x, 100);
  // The subtract comes before the percentage: (960 - 20) * 0.5 = 470, not 960 * 0.5 - 20 = 460.
  EXPECT_FLOAT_EQ(d.y, 470);
  // A fixed size wins over the current one; the percentage cuts towards zero.
  d = GuiAnchor::SizedDimensions(screen, {-1, -1}, {33, -1}, {0.5f, 1}, current);
  EXPECT_FLOAT_EQ(d.x, 16);
  // Subtract and size are both -1 for y, so the current 50 stays.
  EXPECT_FLOAT_EQ(d.y, 50);
}

TEST(GuiAnchorRulesTest, ShrinksWideTextOnly) {
  EXPECT_FLOAT_EQ(GuiAnchor::TextScale(300, 200), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(GuiAnchor::TextScale(150, 200), 1);
  EXPECT_FLOAT_EQ(GuiAnchor::TextScale(300, -1), 1);
  EXPECT_FLOAT_EQ(GuiAnchor::TextScale(300, 0), 1);
}

class GuiAnchorTest : public ::testing::Test {
 protected:
  GuiAnchorTest() : app({}, Screen640x960()) {
    node = app.scene().CreateNode("anchored");
    node->layer = engine::kLayerInterface;
    // Away from the positions the tests expect, so a layout that did nothing would show; z = 3
    // lets a test check that the depth is kept.
    node->localPosition = {5, 5, 3};
  }
  App app;
  engine::Node* node = nullptr;
};

TEST_F(GuiAnchorTest, RegistersAndPlacesAndSizesOnStart) {
  auto* sliced = node->AddComponent<engine::SlicedSprite>();
  sliced->dimensions = {100, 50};
  auto* box = node->AddComponent<engine::BoxCollider>();
  auto* anchor = node->AddComponent<GuiAnchor>();
  // Registration happens in Awake, during AddComponent, so it can be checked before any Step.
  ASSERT_EQ(Globals::Get().ListGuiAnchor.size(), 1u);
  EXPECT_EQ(Globals::Get().ListGuiAnchor[0].Get(), anchor);

  anchor->anchorHorizontal = H::Right;
  anchor->anchorVertical = V::Lower;
  anchor->anchorOffset = {-0.1f, 0.05f};
  anchor->anchorOffsetUsePercentageX = anchor->anchorOffsetUsePercentageY = true;
  anchor->slicedSprite = ComponentRef(sliced);
  anchor->slicedSpriteSubtractDimensions = {-1, 20};
  anchor->slicedSpritePercentageDimensions = {1, 0.5f};
  anchor->boxCollider = ComponentRef(box);
  anchor->boxColliderSubtractDimensions = {40, -1};
  anchor->boxColliderCenterDimensions = {0.5f, 0};
  anchor->boxColliderCenterSubtractDimensions = {10, 10};
  // The first Step runs Start, whose Setup gives x = 320 - 64 and y = -480 + 48.
  app.Step(1.0 / 60);

  EXPECT_FLOAT_EQ(node->localPosition.x, 256);
  EXPECT_FLOAT_EQ(node->localPosition.y, -432);
  EXPECT_FLOAT_EQ(node->localPosition.z, 3);
  EXPECT_FLOAT_EQ(sliced->dimensions.x, 100);
  EXPECT_FLOAT_EQ(sliced->dimensions.y, 470);
  EXPECT_FLOAT_EQ(box->size.x, 600);
  EXPECT_FLOAT_EQ(box->size.y, 1);  // subtract -1: unchanged
  EXPECT_FLOAT_EQ(box->center.x, 640 * 0.5f - 40 - 10);
  EXPECT_FLOAT_EQ(box->center.y, -10);  // a zero factor gives 0 before the subtract

  // Two frame ends after the start the anchor lays out once more.
  node->localPosition = {0, 0, 3};
  // It takes a new Setup to bring x back from 0 to 256; two more steps are enough for both waits
  // of the routine.
  app.Step(1.0 / 60);
  app.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(node->localPosition.x, 256);
}

TEST_F(GuiAnchorTest, LabelOffsetDoesNotAddUpOverSetups) {
  auto* label = node->AddComponent<engine::TextLabel>("no fonts here: measures zero");
  auto* anchor = node->AddComponent<GuiAnchor>();
  anchor->anchorHorizontal = H::Left;
  anchor->anchorVertical = V::Upper;
  anchor->textMesh = ComponentRef(label);
  anchor->textMeshUseWordWrap = true;
  anchor->textMeshMaxWordWrap = 500;
  anchor->textMeshWordWrapSubtract = 200;
  anchor->textMeshUseScale = true;
  anchor->textMeshMaxWordSize = 100;
  // Setup is called directly, with no Step, so Start and its routine add no layouts of their own.
  // The second call must end in the same place as the first.
  anchor->Setup();
  anchor->Setup();
  const engine::Vec2 size = label->Measure();
  EXPECT_FLOAT_EQ(node->localPosition.x, -320 + std::trunc(size.x));
  EXPECT_FLOAT_EQ(node->localPosition.y, 480 + std::trunc(size.y));
  EXPECT_FLOAT_EQ(label->maxWidth, 440);  // min(500, 640 - 200)
  EXPECT_FLOAT_EQ(node->localScale.x, GuiAnchor::TextScale(size.x, 100));
}

TEST_F(GuiAnchorTest, NotchVariantIsNeverChosenOnThisGame) {
  auto* anchor = node->AddComponent<GuiAnchor>();
  auto* variant = node->AddComponent<GuiAnchoriPhoneX>();
  variant->anchorHorizontal = H::Left;
  anchor->anchorHorizontal = H::Right;
  // Awake searched before the variant was added and set ranSetupAnchors. Without this reset Setup
  // would skip the search, and the test would not exercise the choice at all.
  anchor->ResetAnchors();
  anchor->Setup();
  EXPECT_EQ(anchor->AnchoriPhoneX, nullptr);
  // The anchor's own Right gives 320; the variant's Left would have given -320.
  EXPECT_FLOAT_EQ(node->localPosition.x, 320);
  // The variant does not register itself.
  EXPECT_EQ(Globals::Get().ListGuiAnchor.size(), 1u);
}

}  // namespace
}  // namespace game
