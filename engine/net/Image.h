#pragma once
// Decoding downloaded or packaged PNG and JPEG images into RGBA pixels.
//
// The size is read from the file's own header and checked against the limits before any
// pixel is decoded, so a small file that claims a huge picture costs nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
  // The file it was decoded from (set by DecodeImage), so that a texture made of it can drop
  // its pixels once they are on the graphics device and decode them again later.
  std::shared_ptr<const std::string> encoded;
  // Its size over the file's: below 1 for a JPEG reduced while decoded (DecodeImageCovering).
  float scale = 1;
};

struct ImageLimits {
  int max_width = 8192;
  int max_height = 8192;
  size_t max_bytes = 32u << 20;  // of the encoded file
};

struct ImageResult {
  std::optional<Image> image;
  std::string error;  // empty on success
  explicit operator bool() const { return image.has_value(); }
};

enum class ImageFormat { Unknown, Png, Jpeg };

// The format by its signature, and the size its header claims (0 x 0 when unreadable).
struct ImageHeader {
  ImageFormat format = ImageFormat::Unknown;
  int width = 0;
  int height = 0;
};
ImageHeader ReadImageHeader(std::string_view bytes);

ImageResult DecodeImage(std::string_view bytes, const ImageLimits& limits = {});
// As DecodeImage, but a JPEG is reduced while it is decoded to the fewest eighths of its size
// that still cover `minWidth` x `minHeight` (engine/res/JpegDecoder.h); a PNG comes whole.
ImageResult DecodeImageCovering(std::string_view bytes, int minWidth, int minHeight,
                                const ImageLimits& limits = {});

// Encoded file bytes, or empty on failure (an empty or inconsistent image).
std::string EncodePng(const Image& image);
std::string EncodeJpeg(const Image& image, int quality = 90);

}  // namespace engine
