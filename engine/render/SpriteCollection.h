#pragma once
// A sprite collection: one texture and its named frames (pixel rectangle, pivot, optional
// nine-slice borders).
//
// Two sources: a JSON description beside a PNG (art made by tools/), or a grid sheet of N
// equal columns whose frames are named by a pattern ("tileset-##" -> "tileset-01", ...),
// as downloaded tile sets are. A description is outside input: a bad file yields no
// collection and a log line, a bad frame is skipped, never a crash.
//
// Description format:
//   {"pixelsPerUnit": 100,
//    "frames": {"button": {"x": 0, "y": 0, "w": 64, "h": 32,
//                          "pivot": [0.5, 0.5], "border": [8, 8, 8, 8]}}}
// x, y from the image's top-left; pivot as fractions of the frame from its top-left
// (default centre); border in pixels as left, top, right, bottom.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"

namespace engine {

struct SpriteFrame {
  std::string name;
  PixelRect rect;
  Vec2 pivot{0.5f, 0.5f};
  int borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
  bool HasBorder() const { return borderLeft || borderTop || borderRight || borderBottom; }
};

struct GridSpec {
  int columns = 1;
  int rows = 0;               // 0: square cells, as many rows as fit
  std::string pattern = "#";  // a run of '#' becomes the zero-padded number
  int firstIndex = 1;
  int count = 0;  // 0: every cell
  Vec2 pivot{0.5f, 0.5f};
};

struct FrameSheet {
  float pixelsPerUnit = 1;
  std::vector<SpriteFrame> frames;
};

// Parses a description for an image of the given size. Frames outside the image are dropped
// with a warning. False, with `error`, when the text is not a description at all.
bool ParseFrameSheet(std::string_view json, int image_width, int image_height, FrameSheet& out,
                     std::string* error);
// "tileset-##", 7 -> "tileset-07"; a pattern without '#' gets the number appended.
std::string FrameNameFromPattern(std::string_view pattern, int index);

class SpriteCollection {
 public:
  SpriteCollection(std::string name, std::shared_ptr<Texture> image, float pixelsPerUnit = 1);

  static std::shared_ptr<SpriteCollection> LoadFiles(std::string name, const std::string& png,
                                                     const std::string& json);
  static std::shared_ptr<SpriteCollection> FromMemory(std::string name,
                                                      std::string_view image_bytes,
                                                      std::string_view json,
                                                      std::string* error = nullptr);
  static std::shared_ptr<SpriteCollection> FromGrid(std::string name,
                                                    std::shared_ptr<Texture> image,
                                                    const GridSpec& grid);
  static std::shared_ptr<SpriteCollection> FromGridBytes(std::string name,
                                                         std::string_view image_bytes,
                                                         const GridSpec& grid,
                                                         std::string* error = nullptr);

  const std::string& name() const { return name_; }
  const Texture& image() const { return *image_; }
  const std::shared_ptr<Texture>& shared_image() const { return image_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  void set_pixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 1; }

  const SpriteFrame* Find(std::string_view frame) const;
  void AddFrame(SpriteFrame frame);
  size_t FrameCount() const { return frames_.size(); }
  std::vector<std::string> FrameNames() const;
  UvRect Uv(const SpriteFrame& f) const;

 private:
  std::string name_;
  std::shared_ptr<Texture> image_;
  float pixelsPerUnit_ = 1;
  std::map<std::string, SpriteFrame, std::less<>> frames_;
};

}  // namespace engine
