/*
 * Checks the painted pixels of a small layout, the cache's order of eviction and its read counter,
 * and that sample boards from the catalogue give a picture. The painting test builds its layout by
 * hand, while the other two read real board files through the resources of an `App`.
 */
#include "game/catalogue/screens/BoardThumbnail.h"

#include <gtest/gtest.h>

#include "engine/res/Resources.h"
#include "game/app/App.h"
#include "game/catalogue/BoardCatalogue.h"
#include "game/catalogue/DailyBoards.h"

namespace game {
namespace {

namespace th = thumbnails;

// The top-left pixel of the face of a tile anchored at (layer, row, column).
engine::Rgba8 FaceAt(const engine::Texture& t, int layer, int row, int column) {
  // Repeats the position arithmetic of `RenderThumbnail`, so the two must change together. The
  // added 1 samples a pixel inside the face rather than its corner.
  const int margin = (rules::NUM_LAYERS - 1) * th::kLayerShift;
  return t.At(margin + column * th::kCellWidth - layer * th::kLayerShift + 1,
              margin + row * th::kCellHeight - layer * th::kLayerShift + 1);
}

TEST(BoardThumbnailTest, TilesAreDrawnWhereTheLayoutPutsThemWithLowerLayersDarker) {
  rules::Layout layout;
  // Anchors are layer, row, column. With layer 1 on top, the layer 0 tile is shaded by 0.91, so
  // its red falls from 242 to 220 and the comparison below holds.
  layout.anchors = {{0, 0, 0}, {0, 4, 10}, {1, 4, 10}};
  auto t = th::RenderThumbnail(layout);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(FaceAt(*t, 0, 0, 0).a, 255);
  EXPECT_EQ(FaceAt(*t, 0, 10, 30).a, 0);  // no tile there
  const engine::Rgba8 top = FaceAt(*t, 1, 4, 10);
  const engine::Rgba8 lower = FaceAt(*t, 0, 0, 0);
  EXPECT_GT(top.r, lower.r);
  EXPECT_EQ(top.a, 255);
  // An empty layout: a picture with nothing on it.
  auto empty = th::RenderThumbnail({});
  EXPECT_EQ(empty->At(20, 20).a, 0);
}

TEST(BoardThumbnailTest, TheCacheReadsEachBoardOnceAndForgetsTheOldest) {
  App app;
  const engine::Resources* res = app.services().resources.get();
  // Room for two entries, so the third distinct name forces an eviction.
  ThumbnailCache cache(2);
  auto first = cache.Get(res, "standard/001");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.Get(res, "standard/001"), first);
  EXPECT_EQ(cache.reads(), 1);
  EXPECT_EQ(cache.Get(res, "standard/nothing-here"), nullptr);
  EXPECT_EQ(cache.Get(res, "standard/nothing-here"), nullptr);  // a missing layout is remembered
  // The failed lookup counts as a read too, but its repeat does not.
  EXPECT_EQ(cache.reads(), 2);
  cache.Get(res, "standard/001");  // most recent again
  cache.Get(res, "standard/002");  // pushes out the missing one
  EXPECT_EQ(cache.size(), 2u);
  // Still cached, so the three reads are 001, the missing name and 002.
  cache.Get(res, "standard/001");
  EXPECT_EQ(cache.reads(), 3);
  // Read again after its eviction; this in turn pushes out 002, which the last check has to render
  // afresh.
  cache.Get(res, "standard/nothing-here");
  EXPECT_EQ(cache.reads(), 4);
  EXPECT_NE(cache.Get(res, "standard/002"), first);  // each board its own picture
}

TEST(BoardThumbnailTest, EveryKindOfBoardHasAThumbnail) {
  App app;
  const engine::Resources* res = app.services().resources.get();
  ThumbnailCache cache;
  std::vector<std::string> files = {std::string(catalogue::TUTORIAL_BOARD),
                                    daily::DailyBoardPathOfNumber(1),
                                    daily::DailyBoardPathOfNumber(daily::NUM_DAILY)};
  // The first and last number of each group stand for the whole range, as do the two daily boards
  // above.
  for (const auto& g : catalogue::kGroups) {
    files.push_back(catalogue::BoardFileName(g.stem, 1));
    files.push_back(catalogue::BoardFileName(g.stem, g.count));
  }
  for (const auto& f : files) EXPECT_NE(cache.Get(res, f), nullptr) << f;
}

}  // namespace
}  // namespace game
