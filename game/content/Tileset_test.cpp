/*
 * Checks the tile set table through its public functions: known names at both resolutions and on
 * both platforms, a name outside the table, and the sprite names. Resolution and platform are
 * passed in, so no global state has to be prepared.
 */
#include "game/content/Tileset.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The cases below fill this by position. The single grey stands for the three equal colour
// channels of the tint, whose alpha is expected to be 1.
struct Expect {
  const char* name;
  bool hr, pc;
  float tw, th, lw, lh;
  int32_t faces;
  float undoScale, matchOffset, undoHeight;
  float sizeX, sizeY, centerX, centerY, grey;
};

TEST(Tileset, TableValuesByResolutionAndPlatform) {
  // "Classic" is spelled with a capital to show that the lookup ignores case, and "classic5"
  // reaches its row through the second name. The desktop sizes are written as the formula with its
  // factors, so a failure shows which factor is off: "classic5" expects 14.25 * 2.1 + 3 = 32.925
  // wide.
  const Expect cases[] = {
      // Phone boxes, both resolutions.
      {"classic6", false, false, 19, 28, 4, 5, 42, 0.75f, 14, 46, 60, 78, 1, 0, 0.5f},
      {"classic6", true, false, 15, 22, 3, 3.5f, 42, 0.85f, 13, 43, 48, 62, 1, 0, 0.5f},
      {"Classic", false, false, 18, 27, 4, 5, 42, 0.75f, 13, 44, 60, 78, 1, 0, 0.5f},
      {"classic2", true, false, 13.75f, 17, 0, 3.5f, 42, 0.95f, 13, 38, 43, 50, 1, 0, 0.5f},
      {"classic4", true, false, 10.25f, 14, 0, 4.5f, 42, 1, 10.5f, 35, 32, 43, 1, 0, 0.5f},
      {"cards", false, false, 21, 30, 5, 5, 52, 0.75f, 14, 46, 60, 78, 1, 0, 0.5f},
      {"alphabet", true, false, 14.5f, 21, 3.5f, 3.5f, 35, 0.85f, 12, 42, 48, 62, 1, 0, 0.5f},
      {"flags", true, false, 13.5f, 20, 4, 3.5f, 42, 0.9f, 12, 42, 45, 59, 1, 0, 0.25f},
      {"colors", false, false, 17.5f, 19, 4, 5, 42, 0.75f, 13, 34, 60, 58, 1, 1, 0.25f},
      // Desktop boxes follow the tile spacing of the resolution in use.
      {"classic6", false, true, 19, 28, 4, 5, 42, 0.75f, 14, 46, 19 * 2 + 4, 28 * 2.2f + 4, 3, 0,
       0.5f},
      {"classic6", true, true, 15, 22, 3, 3.5f, 42, 0.85f, 13, 43, 15 * 2 + 4, 22 * 2 + 4, 3, 1.5f,
       0.5f},
      {"food", true, true, 15, 22, 1, 3.5f, 42, 0.85f, 13, 43, 15 * 2 + 5, 22 * 2 + 5, 3, 1.5f,
       0.5f},
      {"classic5", true, true, 14.25f, 21.5f, 3, 3.5f, 42, 0.85f, 12, 42, 14.25f * 2.1f + 3,
       21.5f * 2 + 4, 2, 0.5f, 0.5f},
      {"classic2", false, true, 21, 26, 0, 6, 42, 0.7f, 15, 44, 21 * 2.1f + 4, 26 * 2.2f + 4, 1.5f,
       1, 0.5f},
      {"classic4", false, true, 20.5f, 28, 0, 9, 42, 0.68f, 14, 45, 20.5f * 2.15f + 4,
       28 * 2.2f + 4, 2, 2, 0.5f},
      {"classic4", true, true, 10.25f, 14, 0, 4.5f, 42, 1, 10.5f, 35, 10.25f * 2 + 4, 14 * 2.1f + 4,
       1, 0.5f, 0.5f},
      {"flags", false, true, 17.5f, 26.5f, 4, 5, 42, 0.75f, 13, 44, 17.5f * 2.1f + 4,
       26.5f * 2.2f + 4, 2, 0, 0.25f},
      {"colors", true, true, 14.5f, 16, 3, 4, 42, 0.85f, 12, 32, 14.5f * 2 + 4, 16 * 2 + 4, 3, 1,
       0.25f},
  };
  for (const Expect& e : cases) {
    // Names the case in a failure message, since the checks in the loop share the same source
    // lines.
    SCOPED_TRACE(std::string(e.name) + (e.hr ? " hr" : "") + (e.pc ? " pc" : ""));
    const Tileset t = SetTileset(e.name, e.hr, e.pc);
    EXPECT_FLOAT_EQ(t.TileWidth, e.tw);
    EXPECT_FLOAT_EQ(t.TileHeight, e.th);
    EXPECT_FLOAT_EQ(t.TileLayerWidth, e.lw);
    EXPECT_FLOAT_EQ(t.TileLayerHeight, e.lh);
    EXPECT_EQ(t.NumTiles, e.faces);
    EXPECT_FLOAT_EQ(t.UndoScale, e.undoScale);
    EXPECT_FLOAT_EQ(t.MatchOffset, e.matchOffset);
    EXPECT_FLOAT_EQ(t.UndoListHeight, e.undoHeight);
    // The float comparison allows a few units of rounding, as the expected desktop sizes may be
    // rounded differently from the computed ones.
    EXPECT_FLOAT_EQ(t.ColliderSize.x, e.sizeX);
    EXPECT_FLOAT_EQ(t.ColliderSize.y, e.sizeY);
    EXPECT_FLOAT_EQ(t.ColliderSize.z, 1);
    EXPECT_FLOAT_EQ(t.ColliderCenter.x, e.centerX);
    EXPECT_FLOAT_EQ(t.ColliderCenter.y, e.centerY);
    EXPECT_FLOAT_EQ(t.ColliderCenter.z, 0);
    EXPECT_EQ(t.ColorDarken, (engine::Color{e.grey, e.grey, e.grey, 1}));
  }
}

TEST(Tileset, UnknownNameKeepsOnlyItsId) {
  // The desktop flag is on deliberately: the touch box must stay zero too, which shows that the
  // unknown name returns before the desktop sizes are worked out.
  const Tileset t = SetTileset("Mystery", false, true);
  EXPECT_EQ(t.ID, "mystery");
  EXPECT_EQ(t.NumTiles, 0);
  EXPECT_EQ(t.TileWidth, 0);
  EXPECT_EQ(t.ColliderSize, (engine::Vec3{0, 0, 0}));
}

TEST(Tileset, SpriteNamesHaveTwoDigits) {
  // One number needs the leading zero and the other already has two digits.
  EXPECT_EQ(TileSpriteName(7), "tileset-07");
  EXPECT_EQ(TileSpriteName(42), "tileset-42");
}

}  // namespace
}  // namespace game
