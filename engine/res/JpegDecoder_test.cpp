#include "engine/res/JpegDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/net/Image.h"

namespace engine {
namespace {

struct Cover {
  int width, height, minWidth, minHeight, eighths;
};

TEST(JpegDecoder, CoveringEighthsIsTheSmallestScaleThatStillCovers) {
  const Cover cases[] = {
      {2560, 2560, 1280, 1280, 4},  // the 4x background on a 1280-wide window: half
      {2560, 2560, 1920, 1920, 6},  // on 1080p: three quarters, exactly the shown size
      {2560, 2560, 1921, 1, 7},     // one pixel more than six eighths give
      {2560, 1440, 100, 1440, 8},   // the height needs it whole
      {9, 9, 2, 2, 1},              // sides round up: an eighth of 9 is 2
      {100, 100, 200, 200, 8},      // never larger than the file
      {2560, 2560, 0, 0, 8},        // no size asked for: whole
      {0, 10, 5, 5, 8},
  };
  for (const Cover& c : cases) {
    EXPECT_EQ(CoveringEighths(c.width, c.height, c.minWidth, c.minHeight), c.eighths)
        << c.width << "x" << c.height << " covering " << c.minWidth << "x" << c.minHeight;
  }
}

// Left half red, right half blue, in blocks the decoder's reduction can average exactly.
std::string TwoColourJpeg(int w, int h) {
  Image src{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4))};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &src.rgba[static_cast<size_t>((y * w + x) * 4)];
      const bool left = x < w / 2;
      p[0] = left ? 220 : 20;
      p[1] = 30;
      p[2] = left ? 20 : 220;
      p[3] = 255;
    }
  }
  return EncodeJpeg(src, 95);
}

TEST(JpegDecoder, ReducesWhileDecodingAndKeepsTheColours) {
  const std::string jpg = TwoColourJpeg(64, 48);
  ASSERT_FALSE(jpg.empty());
  const JpegPixels half = DecodeJpeg(jpg, 30, 20);
  ASSERT_TRUE(half) << half.error;
  EXPECT_EQ(half.eighths, 4);
  EXPECT_EQ(half.width, 32);
  EXPECT_EQ(half.height, 24);
  ASSERT_EQ(half.rgba.size(), 32u * 24u * 4u);
  auto at = [&](int x, int y) { return &half.rgba[static_cast<size_t>((y * 32 + x) * 4)]; };
  EXPECT_NEAR(at(4, 12)[0], 220, 12);
  EXPECT_NEAR(at(4, 12)[2], 20, 12);
  EXPECT_NEAR(at(28, 12)[0], 20, 12);
  EXPECT_NEAR(at(28, 12)[2], 220, 12);
  EXPECT_EQ(at(28, 12)[3], 255);

  // Whole, it is what DecodeImage gives for the file, at a scale of 1.
  const JpegPixels whole = DecodeJpeg(jpg, 0, 0);
  ASSERT_TRUE(whole) << whole.error;
  EXPECT_EQ(whole.eighths, 8);
  EXPECT_EQ(whole.width, 64);
  const ImageResult general = DecodeImage(jpg);
  ASSERT_TRUE(general) << general.error;
  EXPECT_EQ(general.image->rgba, whole.rgba);
  EXPECT_FLOAT_EQ(general.image->scale, 1.0f);

  const ImageResult covering = DecodeImageCovering(jpg, 16, 12);
  ASSERT_TRUE(covering) << covering.error;
  EXPECT_EQ(covering.image->width, 16);
  EXPECT_FLOAT_EQ(covering.image->scale, 0.25f);
}

TEST(JpegDecoder, BrokenFilesAndOversizedPicturesGiveAnError) {
  const std::string jpg = TwoColourJpeg(64, 48);
  const std::string png = EncodePng(Image{2, 2, std::vector<uint8_t>(16, 7)});
  const std::string cases[] = {
      "",
      "not a picture at all",
      jpg.substr(0, 20),  // the header breaks off
      png,
      std::string("\xFF\xD8\xFF\xD9", 4),  // start, then end, no frame
  };
  for (const std::string& bytes : cases) {
    const JpegPixels r = DecodeJpeg(bytes, 0, 0);
    EXPECT_FALSE(r) << bytes.size() << " bytes";
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.rgba.empty());
  }
  // The limit applies to the decoded size: refused whole, accepted once reduced below it.
  EXPECT_FALSE(DecodeJpeg(jpg, 0, 0, 40, 40));
  EXPECT_TRUE(DecodeJpeg(jpg, 32, 24, 40, 40));
  // Cut in the middle of its pixels the file still decodes (the rest comes grey), sized right.
  const size_t scan = jpg.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  const JpegPixels cut = DecodeJpeg(jpg.substr(0, scan + (jpg.size() - scan) / 2), 0, 0);
  ASSERT_TRUE(cut) << cut.error;
  EXPECT_EQ(cut.rgba.size(), 64u * 48u * 4u);
}

}  // namespace
}  // namespace engine
