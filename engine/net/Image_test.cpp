/*
 * Tests encoding, header reading and decoding together, using small pictures built in memory
 * instead of files on disk. Encoded results are decoded again and compared, exactly for PNG and
 * within a tolerance for JPEG. Other tests shrink the limits, cut or alter the encoded bytes, and
 * expect a refusal with an error text.
 */
#include "engine/net/Image.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Makes each channel vary differently, so swapped channels, axes or rows show up in a comparison.
// Alpha changes with x to catch a lost or constant alpha. The green ramp stays within a byte up to
// x = 12 (240).
Image Checker(int w, int h) {
  Image img{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4))};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.rgba[static_cast<size_t>((y * w + x) * 4)];
      bool dark = (x + y) % 2 == 0;
      p[0] = dark ? 10 : 240;
      p[1] = static_cast<uint8_t>(x * 20);
      p[2] = static_cast<uint8_t>(y * 20);
      p[3] = static_cast<uint8_t>(100 + x);
    }
  }
  return img;
}

TEST(Image, PngRoundTripIsExactIncludingAlpha) {
  Image src = Checker(5, 3);
  std::string png = EncodePng(src);
  ASSERT_FALSE(png.empty());
  ImageHeader h = ReadImageHeader(png);
  EXPECT_EQ(h.format, ImageFormat::Png);
  EXPECT_EQ(h.width, 5);
  EXPECT_EQ(h.height, 3);
  ImageResult r = DecodeImage(png);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image->width, 5);
  EXPECT_EQ(r.image->height, 3);
  EXPECT_EQ(r.image->rgba, src.rgba);
}

// A single flat colour keeps JPEG loss small enough for a tolerance of 8. Alpha must be exactly
// 255, since JPEG stores none.
TEST(Image, JpegDecodesToTheRightSizeAndRoughColours) {
  Image src{16, 8, std::vector<uint8_t>(16 * 8 * 4)};
  for (size_t i = 0; i < src.rgba.size(); i += 4) {
    src.rgba[i] = 200, src.rgba[i + 1] = 40, src.rgba[i + 2] = 90, src.rgba[i + 3] = 255;
  }
  std::string jpg = EncodeJpeg(src, 95);
  ASSERT_FALSE(jpg.empty());
  EXPECT_EQ(ReadImageHeader(jpg).format, ImageFormat::Jpeg);
  EXPECT_EQ(ReadImageHeader(jpg).width, 16);
  EXPECT_EQ(ReadImageHeader(jpg).height, 8);
  ImageResult r = DecodeImage(jpg);
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(r.image->rgba.size(), 16u * 8u * 4u);
  EXPECT_NEAR(r.image->rgba[0], 200, 8);
  EXPECT_NEAR(r.image->rgba[1], 40, 8);
  EXPECT_NEAR(r.image->rgba[2], 90, 8);
  EXPECT_EQ(r.image->rgba[3], 255);
}

TEST(Image, LimitsAreCheckedBeforeDecoding) {
  std::string png = EncodePng(Checker(5, 3));
  // One limit at a time is set just below the 5 x 3 picture; the last case sets all three to the
  // exact values, showing that the limits are inclusive.
  EXPECT_FALSE(DecodeImage(png, ImageLimits{4, 100, 1u << 20}));
  EXPECT_FALSE(DecodeImage(png, ImageLimits{100, 2, 1u << 20}));
  EXPECT_FALSE(DecodeImage(png, ImageLimits{100, 100, png.size() - 1}));
  EXPECT_TRUE(DecodeImage(png, ImageLimits{5, 3, png.size()}));
  // A header that claims 100000 x 100000: refused from the header alone.
  std::string huge = png;
  for (int i : {16, 20}) {
    // Writes 0x000186A0, which is 100000, over the width at 16 and the height at 20.
    huge[i] = 0, huge[i + 1] = 0x01, huge[i + 2] = static_cast<char>(0x86),
    huge[i + 3] = static_cast<char>(0xA0);
  }
  ImageResult r = DecodeImage(huge);
  EXPECT_FALSE(r);
  // The edit also breaks the header chunk's checksum, so the wording matters: "too large" shows
  // that the limit refused it and not the PNG decoder.
  EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
}

TEST(Image, CorruptOrForeignBytesGiveAnError) {
  std::string png = EncodePng(Checker(5, 3));
  std::string jpg = EncodeJpeg(Checker(8, 8));
  std::string flipped = png;
  flipped[png.size() / 2] = static_cast<char>(flipped[png.size() / 2] ^ 0x5a);
  // The cases stop at different stages: no known signature, a signature without a readable size,
  // and a valid header whose pixel data is cut or altered.
  const std::string cases[] = {"",
                               "GIF89a....",
                               png.substr(0, 8),
                               png.substr(0, 30),
                               png.substr(0, png.size() - 20),
                               jpg.substr(0, 4),
                               jpg.substr(0, jpg.size() / 3),
                               flipped};
  for (const std::string& bad : cases) {
    ImageResult r = DecodeImage(bad);
    // A truncated JPEG may still decode (the decoder pads it); it must then have the size.
    if (r) {
      // Only the JPEG is 8 wide. A damaged PNG that decoded would be 5 wide and fail here.
      EXPECT_EQ(r.image->width, 8);
      EXPECT_EQ(r.image->rgba.size(), 8u * 8u * 4u);
    } else {
      EXPECT_FALSE(r.error.empty());
    }
  }
  // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the end of the chunk before
  // it.
  EXPECT_FALSE(DecodeImage(png.substr(0, png.size() - 20)));
  EXPECT_FALSE(DecodeImage(flipped));  // the chunk checksum no longer matches
  // A JPEG start and frame header followed by another format: never handed to a decoder
  // other than the JPEG one.
  // (No NUL byte before the markup, or the SVG sniffer would not see it.)
  std::string svg = std::string("\xff\xd8\xff\xc0\x01\x01\x08\x01\x0a\x01\x0a\x03", 12) +
                    "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                    "<rect width='10' height='10'/></svg>" +
                    std::string(300, ' ');
  // The frame header claims 266 x 266 (0x010A twice), which is within the default limits, so the
  // refusal below has to come from the JPEG decoder.
  EXPECT_EQ(ReadImageHeader(svg).format, ImageFormat::Jpeg);
  EXPECT_FALSE(DecodeImage(svg));
}

}  // namespace
}  // namespace engine
