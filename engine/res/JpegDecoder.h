#pragma once
// JPEG pictures decoded straight to RGBA, reduced while they are decoded.
//
// The decoder can leave out detail it would only throw away later: at a scale of m/8 it
// works on fewer DCT coefficients and writes a picture m/8 the size, far faster than a whole
// decode followed by a resample. A picture shown smaller than its file (a background at the
// high art resolution on a small window) is decoded at the smallest eighth that still
// covers the size it is shown at, and never larger than its file.
//
// Outside input: the bytes may be anything. A broken file gives an error, never a crash;
// the decoded size is checked against the limits before any pixel is decoded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JpegPixels {
  int width = 0;
  int height = 0;
  int eighths = 8;            // the scale it was decoded at, in eighths of the file's size
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom, alpha 255
  std::string error;          // empty on success
  explicit operator bool() const { return error.empty() && width > 0 && height > 0; }
};

// The fewest eighths (1 to 8) at which a picture of `width` x `height` is still at least
// `minWidth` x `minHeight` (each side rounded up, as the decoder does); 8 when even its whole
// size is smaller, or when a size is not positive.
int CoveringEighths(int width, int height, int minWidth, int minHeight);

// Decodes `bytes` at CoveringEighths of the file's size for `minWidth` x `minHeight` (a size
// that is not positive, or larger than the file's: the whole picture). A decoded size beyond
// `maxWidth` x `maxHeight` is refused before any pixel is decoded.
JpegPixels DecodeJpeg(std::string_view bytes, int minWidth, int minHeight, int maxWidth = 8192,
                      int maxHeight = 8192);

}  // namespace engine
