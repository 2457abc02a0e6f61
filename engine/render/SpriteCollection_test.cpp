/*
 * Checks description parsing, collection building, texture creation and resolution lookup on small
 * images made in memory. The parser is tested on JSON text alone, with the image size passed as
 * two numbers. Loading is then tested from encoded PNG bytes, which needs a texture saved and read
 * back first. Failures show as a false return or a null pointer, not as exceptions.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/net/Image.h"
#include "engine/render/RenderTesting.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCollection.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {
namespace {

using namespace engine::testing;

// Goes through a temporary file because SavePng takes a path. The file name is fixed, so a second
// call overwrites the first one's file.
std::string PngBytes(const Texture& t) {
  const std::string path = ::testing::TempDir() + "/sprite_sheet.png";
  EXPECT_TRUE(t.SavePng(path));
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SpriteCollectionTest, DescriptionGivesFramesPivotsAndBorders) {
  FrameSheet sheet;
  std::string error;
  ASSERT_TRUE(ParseFrameSheet(R"({"pixelsPerUnit": 200, "frames": {
      "button": {"x": 2, "y": 4, "w": 30, "h": 20, "pivot": [0, 1], "border": [5, 6, 7, 8]},
      "plain": {"x": 0, "y": 0, "w": 64, "h": 64},
      "panel": {"x": 0, "y": 30, "w": 24, "h": 24, "slice": [12, 11, 10, 9]},
      "outside": {"x": 60, "y": 0, "w": 10, "h": 10},
      "huge border": {"x": 0, "y": 0, "w": 10, "h": 10, "border": [9, 9, 9, 9]}}})",
                              64, 64, sheet, &error))
      << error;
  EXPECT_FLOAT_EQ(sheet.pixelsPerUnit, 200);
  ASSERT_EQ(sheet.frames.size(), 4u);  // "outside" is skipped
  std::map<std::string, SpriteFrame> by_name;
  for (auto& f : sheet.frames) by_name[f.name] = f;
  const SpriteFrame& b = by_name["button"];
  EXPECT_EQ(b.rect, (PixelRect{2, 4, 30, 20}));
  EXPECT_EQ(b.pivot, (Vec2{0, 1}));
  EXPECT_EQ(b.borderLeft, 5);
  EXPECT_EQ(b.borderBottom, 8);
  EXPECT_EQ(by_name["plain"].pivot, (Vec2{0.5f, 0.5f}));
  EXPECT_FALSE(by_name["plain"].HasBorder());
  // The art tools' name for the borders reads the same way.
  EXPECT_EQ(by_name["panel"].borderLeft, 12);
  EXPECT_EQ(by_name["panel"].borderBottom, 9);
  // Borders never add up to more than the frame.
  const SpriteFrame& h = by_name["huge border"];
  // Left and right ask for 9 + 9 = 18 pixels of a 10 pixel frame; how the excess is shared out is
  // left open here.
  EXPECT_LE(h.borderLeft + h.borderRight, 10);
  EXPECT_LE(h.borderTop + h.borderBottom, 10);
}

// A false result refuses the whole text; true with zero frames means the text was readable but its
// entries were dropped. Pivot and border are optional, so bad values there still keep the frame.
// The entry with x and w both 2147483647 would overflow a bounds check that adds them as 32-bit
// ints.
TEST(SpriteCollectionTest, BrokenDescriptionsAreRefusedOrSkippedNeverCrash) {
  struct Case {
    const char* text;
    bool accepted;
    size_t frames;
  } cases[] = {
      {"", false, 0},
      {"not json", false, 0},
      {"[1,2,3]", false, 0},
      {R"({"frames": 3})", false, 0},
      {R"({"pixelsPerUnit": -1, "frames": {}})", false, 0},
      {R"({"pixelsPerUnit": "big", "frames": {}})", false, 0},
      {R"({"frames": {"a": {"x": 0, "y": 0, "w": 4, "h": 4}})", false, 0},  // truncated
      {R"({"frames": {"a": 5, "b": [], "c": {"x": "0", "y": 0, "w": 4, "h": 4}}})", true, 0},
      {R"({"frames": {"a": {"x": 0, "y": 0, "w": -4, "h": 4}}})", true, 0},
      {R"({"frames": {"a": {"x": 1e300, "y": 0, "w": 4, "h": 4}}})", true, 0},
      {R"({"frames": {"a": {"x": 2147483647, "y": 0, "w": 2147483647, "h": 4}}})", true, 0},
      {R"({"frames": {"a": {"x": 0, "y": 0, "w": 4, "h": 4, "pivot": [1], "border": "x"}}})", true,
       1},
      {R"({"frames": {"a": {"x": 0, "y": 0, "w": 4, "h": 4, "border": [-5, 1e9, 0, 0]}}})", true,
       1},
  };
  for (const Case& c : cases) {
    FrameSheet sheet;
    EXPECT_EQ(ParseFrameSheet(c.text, 16, 16, sheet, nullptr), c.accepted) << c.text;
    EXPECT_EQ(sheet.frames.size(), c.frames) << c.text;
  }
}

TEST(SpriteCollectionTest, LoadsFromPngBytesAndRefusesBadBytes) {
  Texture t(8, 8);
  t.Fill(kGreen);
  const std::string png = PngBytes(t);
  auto c = SpriteCollection::FromMemory("ui", png,
                                        R"({"frames": {"dot": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->Find("dot"));
  EXPECT_EQ(c->image().At(3, 3), kGreen);

  std::string error;
  EXPECT_FALSE(SpriteCollection::FromMemory("ui", "\x89PNG garbage", "{}", &error));
  EXPECT_NE(error.find("image"), std::string::npos);
  // Half a file keeps a valid PNG start but loses its end, so checking the signature alone would
  // not catch it.
  EXPECT_FALSE(SpriteCollection::FromMemory("ui", png.substr(0, png.size() / 2), "{}"));
  EXPECT_FALSE(SpriteCollection::LoadFiles("ui", "/no/such.png", "/no/such.json"));
}

TEST(SpriteCollectionTest, DownloadedImagesBecomeTexturesOnlyWhenConsistent) {
  Image img;
  img.width = 2;
  img.height = 1;
  img.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  auto t = Texture::FromImage(img);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->At(1, 0), (Rgba8{0, 0, 255, 128}));
  // Two pixels of four bytes need 8 bytes; the 7 left no longer match width and height.
  img.rgba.pop_back();
  EXPECT_FALSE(Texture::FromImage(img));
  img = Image{};
  EXPECT_FALSE(Texture::FromImage(img));
}

TEST(SpriteCollectionTest, GridSheetNamesCellsByPattern) {
  auto t = std::make_shared<Texture>(40, 20);  // 4 columns of 10 px: 2 rows
  t->Set(15, 12, kRed);                        // inside cell 6 (row 1, column 1)
  auto c = SpriteCollection::FromGrid("tiles", t, {.columns = 4, .pattern = "tileset-##"});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->FrameCount(), 8u);
  ASSERT_TRUE(c->Find("tileset-01"));
  ASSERT_TRUE(c->Find("tileset-08"));
  EXPECT_FALSE(c->Find("tileset-09"));
  // Cells count from 1 along each row, so 6 is zero-based cell 5: row 5 / 4 = 1, column 5 % 4 = 1.
  EXPECT_EQ(c->Find("tileset-06")->rect, (PixelRect{10, 10, 10, 10}));

  // With one row given, cells take the sheet's full height of 20 instead of being square, and the
  // count of 3 leaves out the fourth column. The default pattern "#" gives bare numbers as names.
  auto tall = SpriteCollection::FromGrid("t", t, {.columns = 4, .rows = 1, .count = 3});
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->FrameCount(), 3u);
  EXPECT_EQ(tall->Find("3")->rect, (PixelRect{20, 0, 10, 20}));

  EXPECT_FALSE(SpriteCollection::FromGrid("bad", t, {.columns = 0}));
  // 41 columns in 40 pixels would make cells less than a pixel wide.
  EXPECT_FALSE(SpriteCollection::FromGrid("bad", t, {.columns = 41}));
  EXPECT_FALSE(SpriteCollection::FromGrid("bad", nullptr, {.columns = 4}));

  EXPECT_EQ(FrameNameFromPattern("tileset-##", 42), "tileset-42");
  EXPECT_EQ(FrameNameFromPattern("t###x", 7), "t007x");
  // The run of '#' sets a minimum width; a longer number is kept whole.
  EXPECT_EQ(FrameNameFromPattern("t#", 123), "t123");
  EXPECT_EQ(FrameNameFromPattern("face", 2), "face2");
}

TEST(SpriteCollectionTest, LibraryPicksTheResolutionAndArtDrawsTheSameSize) {
  SpriteLibrary lib;
  auto low = SolidCollection(kRed, 8, 8, 100);
  auto high = SolidCollection(kRed, 16, 16, 200);
  lib.Register("tiles", "2x", low);
  lib.Register("tiles", "4x", high);
  lib.Register("only2x", "2x", low);
  EXPECT_EQ(lib.Get("tiles"), low);
  lib.SetResolution("4x");
  EXPECT_EQ(lib.Get("tiles"), high);
  EXPECT_EQ(lib.Get("only2x"), low);  // falls back to what there is
  // Naming a resolution asks for exactly that one, with no fallback.
  EXPECT_EQ(lib.Get("tiles", "1x"), nullptr);
  EXPECT_EQ(lib.Get("missing"), nullptr);

  Sprite a(low, "f"), b(high, "f");
  EXPECT_EQ(a.FrameSize(), b.FrameSize());
  // 8 pixels at 100 per unit and 16 at 200 both come to 0.08 units.
  EXPECT_FLOAT_EQ(a.FrameSize().x, 0.08f);
  Sprite missing(low, "nope");
  EXPECT_EQ(missing.FrameSize(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace engine
