#include "game/board/rules/PlayFormulas.h"

#include <gtest/gtest.h>

namespace game::rules {
namespace {

TEST(PlayFormulas, StarTimeRoundsUpToTheNextTen) {
  const std::pair<int32_t, int32_t> cases[] = {{144, 320}, {72, 130}, {110, 250},
                                               {109, 200}, {50, 100}, {0, 10}};
  for (const auto& [tiles, seconds] : cases) EXPECT_EQ(CalculateStarTime(tiles), seconds) << tiles;
}

TEST(PlayFormulas, StarsOfAFinish) {
  const int32_t starTime = CalculateStarTime(144);
  EXPECT_EQ(FinishStars(false, false, starTime, 320), (Stars{true, true, true}));
  EXPECT_EQ(FinishStars(false, false, starTime, 321), (Stars{true, true, false}));
  EXPECT_EQ(FinishStars(false, true, starTime, 100), (Stars{true, false, true}));
  EXPECT_EQ(FinishStars(true, false, starTime, 100), (Stars{true, false, false}));
  EXPECT_EQ(KeptStars({true, false, true}, {true, true, false}), (Stars{true, true, true}));
}

TEST(PlayFormulas, BestTimeAndEventTime) {
  EXPECT_EQ(BestTime(-1, 200), 200);
  EXPECT_EQ(BestTime(150, 200), 150);
  EXPECT_EQ(BestTime(250, 200), 200);
  EXPECT_EQ(RoundedEventTime(200), 210);
  EXPECT_EQ(RoundedEventTime(195), 210);  // a multiple of 15 goes up too
  EXPECT_EQ(RoundedEventTime(0), 15);
}

TEST(PlayFormulas, AutoSaveEveryFortyRemoved) {
  EXPECT_FALSE(ShouldAutoSave(144, 106));
  EXPECT_TRUE(ShouldAutoSave(144, 104));
  EXPECT_FALSE(ShouldAutoSave(144, 102));
  EXPECT_TRUE(ShouldAutoSave(144, 64));
  EXPECT_FALSE(ShouldAutoSave(144, 144));
}

TEST(PlayFormulas, ClockText) {
  EXPECT_EQ(FormatBoardTime(0), "00:00");
  EXPECT_EQ(FormatBoardTime(65), "01:05");
  EXPECT_EQ(FormatBoardTime(6000), "100:00");
}

TEST(PlayFormulas, TapOrder) {
  // A free tile outranks a locked one of the same layer, which ranks with a free one a layer
  // lower; a higher layer outranks a nearer centre below; a tap on a centre does not divide by
  // zero.
  EXPECT_GT(TapOrderKey(10, 1, false), TapOrderKey(10, 1, true));
  EXPECT_GT(TapOrderKey(30, 3, true), TapOrderKey(20, 1, false));
  EXPECT_GT(TapOrderKey(20, 2, true), TapOrderKey(30, 1, false));  // equal layers: nearer wins
  EXPECT_GT(TapOrderKey(0, 0, true), TapOrderKey(1, 5, false));
}

TEST(PlayFormulas, PositionAndName) {
  const TileSpacing s{20, 26, 4, 5};
  const engine::Vec3 p = CalculateOriginalPosition(s, 2, 5, 10);
  EXPECT_FLOAT_EQ(p.x, 10 * 20 + 2 * 4);
  EXPECT_FLOAT_EQ(p.y, 2 * 5 - 5 * 26);
  EXPECT_FLOAT_EQ(p.z, -0.2f - 0.0005f + 0.001f);
  EXPECT_EQ(TileNodeName(2, 5, 10), "Tile 02-05-10");
  EXPECT_EQ(TileNodeName(0, 3, 12), "Tile 00-03-12");
}

TEST(PlayFormulas, FacesFoldOntoSmallerSets) {
  EXPECT_EQ(FoldFace(42, 35), 7);
  // The highest face of a set is shown, and folds back from the next round.
  EXPECT_EQ(FoldFace(35, 35), 35);
  EXPECT_EQ(FoldFace(36, 35), 1);
  EXPECT_EQ(FoldFace(42, 42), 42);
  EXPECT_EQ(FoldFace(52, 42), 10);
  EXPECT_EQ(FoldFace(1, 35), 1);
  EXPECT_EQ(FoldFace(7, 42), 7);
  EXPECT_EQ(FoldFace(-1, 42), -1);
}

}  // namespace
}  // namespace game::rules
