/*
 * Checks that random draws respect their bounds and replay from a seed, that colours scale down
 * from 255, and that the node position helpers leave the other coordinates alone. Each test that
 * needs a random source or a scene builds its own App.
 */
#include "game/ui/qTools.h"

#include <gtest/gtest.h>

#include <set>

#include "game/app/App.h"
#include "game/ui/ExtensionTransform.h"

namespace game {
namespace {

TEST(qToolsTest, RandomStaysWithinBothInclusiveBounds) {
  App app;
  engine::Random& source = app.services().random;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(qTools::Random(source, 3, 3), 3);
  std::set<int32_t> seen;
  // With two possible values, 200 draws leave next to no chance of missing one, so the set shows
  // that both ends are reachable.
  for (int i = 0; i < 200; ++i) seen.insert(qTools::Random(source, 0, 1));
  EXPECT_EQ(seen, (std::set<int32_t>{0, 1}));
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = qTools::Random(source, -5, 5);
    ASSERT_GE(v, -5);
    ASSERT_LE(v, 5);
  }
  EXPECT_EQ(qTools::Random(source, 7, 2), 7);  // an empty range gives its minimum
}

TEST(qToolsTest, RandomReplaysFromTheAppsSeed) {
  std::vector<int32_t> first, second;
  RunOptions seeded;
  // Any fixed seed would do; what matters is that both Apps start from the same one.
  seeded.seed = 20261223;
  {
    App app(seeded);
    for (int i = 0; i < 20; ++i) first.push_back(qTools::Random(app.services().random, 0, 1000));
  }
  {
    App app(seeded);
    for (int i = 0; i < 20; ++i) second.push_back(qTools::Random(app.services().random, 0, 1000));
  }
  EXPECT_EQ(first, second);
}

TEST(qToolsTest, RGBAScalesFrom255) {
  EXPECT_EQ(qTools::RGBA(255, 0, 255, 255), (engine::Color{1, 0, 1, 1}));
  const engine::Color accent = qTools::RGBA(186, 28, 42, 255);
  EXPECT_FLOAT_EQ(accent.r, 0.7294118f);
  EXPECT_FLOAT_EQ(accent.g, 0.10980392f);
  EXPECT_FLOAT_EQ(accent.b, 0.16470589f);
}

TEST(ExtensionTransformTest, ChangesOnlyTheNamedCoordinates) {
  App app;
  engine::Node* n = app.scene().CreateNode("n");
  n->localPosition = {1, 2, 3};
  // The last argument is ignored: z stays 3 and does not become 99.
  ExtensionTransform::SetWithCurrentZ(*n, 7, 8, 99);
  EXPECT_EQ(n->localPosition, (engine::Vec3{7, 8, 3}));
  ExtensionTransform::SetX(*n, -1);
  EXPECT_EQ(n->localPosition, (engine::Vec3{-1, 8, 3}));
  ExtensionTransform::SetY(*n, -2);
  EXPECT_EQ(n->localPosition, (engine::Vec3{-1, -2, 3}));
  ExtensionTransform::SetZ(*n, -3);
  EXPECT_EQ(n->localPosition, (engine::Vec3{-1, -2, -3}));
}

}  // namespace
}  // namespace game
