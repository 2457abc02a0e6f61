/*
 * Builds sprite collections, which are one image plus named pixel rectangles, either from a JSON
 * description or by cutting an image into an even grid. LoadFiles reads two files and hands their
 * bytes to FromMemory, which decodes the image first because ParseFrameSheet checks each frame
 * against its size. FromGridBytes decodes and passes on to FromGrid, which makes up the names with
 * FrameNameFromPattern. Both routes store frames through AddFrame, and sprites later use Find and
 * Uv. A failure gives a null collection, but a single bad frame in a description is only skipped.
 */
#include "engine/render/SpriteCollection.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/TextFiles.h"

namespace engine {

namespace {

// In bytes, 8 MiB; checked before the text is parsed.
constexpr size_t kMaxDescription = 8u << 20;
// FromGrid makes at most this many frames, however fine the grid.
constexpr int kMaxGridCells = 4096;

using Json = nlohmann::json;

// Reads an integer member within sane bounds; false when missing or not a number.
bool ReadInt(const Json& obj, const char* key, int& out) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_number()) return false;
  const double v = it->get<double>();
  // The bound also keeps later sums such as x + w well inside an int.
  if (!std::isfinite(v) || v < -1e7 || v > 1e7) return false;
  // Fractions are rounded to the nearest whole pixel, halves away from zero: 12.5 becomes 13.
  out = static_cast<int>(std::lround(v));
  return true;
}

// A JSON array of `n` finite numbers.
bool ReadNumbers(const Json& obj, const char* key, double* out, size_t n) {
  // The length must match exactly. On failure `out` may already be partly written, so callers use
  // it only when this returns true.
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_array() || it->size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    const Json& e = (*it)[i];
    if (!e.is_number()) return false;
    out[i] = e.get<double>();
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

// The rectangle is required and must lie wholly inside the image. Pivot and borders are optional:
// when they are missing or malformed, the frame keeps its defaults and is still accepted.
bool ParseFrame(const std::string& name, const Json& j, int iw, int ih, SpriteFrame& f) {
  if (!j.is_object()) return false;
  f.name = name;
  if (!ReadInt(j, "x", f.rect.x) || !ReadInt(j, "y", f.rect.y) || !ReadInt(j, "w", f.rect.w) ||
      !ReadInt(j, "h", f.rect.h)) {
    return false;
  }
  // In an image 64 wide, a frame 16 wide may start at x = 48 at the latest. An empty rectangle is
  // refused.
  if (f.rect.w <= 0 || f.rect.h <= 0 || f.rect.x < 0 || f.rect.y < 0 || f.rect.x > iw - f.rect.w ||
      f.rect.y > ih - f.rect.h) {
    return false;
  }
  double pivot[2];
  if (ReadNumbers(j, "pivot", pivot, 2)) {
    // A pivot may lie outside the frame, up to 16 frame sizes away.
    f.pivot = {static_cast<float>(std::clamp(pivot[0], -16.0, 16.0)),
               static_cast<float>(std::clamp(pivot[1], -16.0, 16.0))};
  }
  // Nine-slice borders (left, top, right, bottom); the art tools write them as "slice".
  double b[4];
  // "border" wins when both are present; "slice" is read only if "border" is missing or malformed.
  if (ReadNumbers(j, "border", b, 4) || ReadNumbers(j, "slice", b, 4)) {
    auto px = [](double v, int limit) {
      return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit)));
    };
    // Left and top are limited first, and right and bottom get what remains, so opposite borders
    // never overlap. In a frame 10 wide, borders of 7 and 6 become 7 and 3.
    f.borderLeft = px(b[0], f.rect.w);
    f.borderTop = px(b[1], f.rect.h);
    f.borderRight = px(b[2], f.rect.w - f.borderLeft);
    f.borderBottom = px(b[3], f.rect.h - f.borderTop);
  }
  return true;
}

}  // namespace

// Frames are appended to `out`, and skipped ones do not make the call fail. `error` may be null.
bool ParseFrameSheet(std::string_view text, int iw, int ih, FrameSheet& out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (text.size() > kMaxDescription) return fail("description too large");
  // The last two arguments mean no callback and no exceptions: malformed text comes back as a
  // discarded value.
  const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  auto ppu = j.find("pixelsPerUnit");
  if (ppu != j.end()) {
    if (!ppu->is_number()) return fail("pixelsPerUnit is not a number");
    const double v = ppu->get<double>();
    // Written as a negated range so that a NaN would be refused too.
    if (!(v > 0.001 && v < 1e6)) return fail("pixelsPerUnit out of range");
    out.pixelsPerUnit = static_cast<float>(v);
  }
  auto frames = j.find("frames");
  if (frames == j.end() || !frames->is_object()) return fail("no frames object");
  for (auto it = frames->begin(); it != frames->end(); ++it) {
    SpriteFrame f;
    if (ParseFrame(it.key(), it.value(), iw, ih, f)) {
      out.frames.push_back(std::move(f));
    } else {
      Log::Warn("render: sprite frame '{}' skipped: bad or outside the {}x{} image", it.key(), iw,
                ih);
    }
  }
  return true;
}

// Replaces the first run of '#' with the index, padded with zeros to the length of the run.
// "run_##" gives "run_07" for 7 and "run_123" for 123, since long numbers are not cut. Without a
// '#' the number is added at the end.
std::string FrameNameFromPattern(std::string_view pattern, int index) {
  const size_t first = pattern.find('#');
  std::string number = std::to_string(index);
  if (first == std::string_view::npos) return std::string(pattern) + number;
  size_t last = first;
  while (last < pattern.size() && pattern[last] == '#') ++last;
  const size_t width = last - first;
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  return std::string(pattern.substr(0, first)) + number + std::string(pattern.substr(last));
}

// A null image is replaced by an empty 0x0 texture, so that Uv and the drawing code can use the
// image without a check.
SpriteCollection::SpriteCollection(std::string name, std::shared_ptr<Texture> image, float ppu)
    : name_(std::move(name)), image_(image ? std::move(image) : std::make_shared<Texture>(0, 0)) {
  set_pixelsPerUnit(ppu);
}

std::shared_ptr<SpriteCollection> SpriteCollection::FromMemory(std::string name,
                                                               std::string_view image_bytes,
                                                               std::string_view json,
                                                               std::string* error) {
  std::string why;
  auto image = Texture::Decode(image_bytes, &why);
  if (!image) {
    // The prefix tells the caller which of the two inputs was at fault.
    if (error) *error = "image: " + why;
    return nullptr;
  }
  FrameSheet sheet;
  if (!ParseFrameSheet(json, image->width(), image->height(), sheet, &why)) {
    if (error) *error = "description: " + why;
    return nullptr;
  }
  auto c =
      std::make_shared<SpriteCollection>(std::move(name), std::move(image), sheet.pixelsPerUnit);
  for (SpriteFrame& f : sheet.frames) c->AddFrame(std::move(f));
  return c;
}

std::shared_ptr<SpriteCollection> SpriteCollection::LoadFiles(std::string name,
                                                              const std::string& png,
                                                              const std::string& json) {
  auto bytes = ReadFile(png);
  auto text = ReadFile(json);
  if (!bytes || !text) {
    // When neither file can be read, only the image path is named.
    Log::Error("render: sprite collection '{}': cannot read {}", name, !bytes ? png : json);
    return nullptr;
  }
  std::string error;
  // The name is copied, not moved, because the message below still needs it.
  auto c = FromMemory(name, *bytes, *text, &error);
  if (!c) Log::Error("render: sprite collection '{}' ({}): {}", name, json, error);
  return c;
}

std::shared_ptr<SpriteCollection> SpriteCollection::FromGrid(std::string name,
                                                             std::shared_ptr<Texture> image,
                                                             const GridSpec& grid) {
  // More columns than pixels would make the cell width 0.
  if (!image || image->empty() || grid.columns <= 0 || grid.columns > image->width()) {
    Log::Error("render: grid sheet '{}' has no usable image or columns", name);
    return nullptr;
  }
  const int cw = image->width() / grid.columns;
  // Without a row count the cells are square: a 128x64 image with 4 columns has cells of 32x32 in
  // 2 rows.
  const int ch = grid.rows > 0 ? image->height() / grid.rows : cw;
  // More rows than pixels gives a height of 0, which must be stopped before the division below.
  if (ch <= 0) {
    Log::Error("render: grid sheet '{}' is too short for its rows", name);
    return nullptr;
  }
  const int rows = image->height() / ch;
  int cells = std::min(grid.columns * rows, kMaxGridCells);
  // A positive count leaves out unused cells at the end of the sheet; it cannot add cells.
  if (grid.count > 0) cells = std::min(cells, grid.count);
  auto c = std::make_shared<SpriteCollection>(std::move(name), std::move(image));
  for (int i = 0; i < cells; ++i) {
    SpriteFrame f;
    f.name = FrameNameFromPattern(grid.pattern, grid.firstIndex + i);
    // Cells are numbered left to right, then down. With 4 columns of 32x32 cells, cell 5 is in
    // column 1 of row 1, at (32, 32).
    f.rect = {(i % grid.columns) * cw, (i / grid.columns) * ch, cw, ch};
    f.pivot = grid.pivot;
    c->AddFrame(std::move(f));
  }
  return c;
}

std::shared_ptr<SpriteCollection> SpriteCollection::FromGridBytes(std::string name,
                                                                  std::string_view image_bytes,
                                                                  const GridSpec& grid,
                                                                  std::string* error) {
  std::string why;
  auto image = Texture::Decode(image_bytes, &why);
  if (!image) {
    if (error) *error = "image: " + why;
    return nullptr;
  }
  // `error` covers only the decoding; FromGrid reports its own failures to the log.
  return FromGrid(std::move(name), std::move(image), grid);
}

// The result points into this collection, so it must not be kept longer than the collection
// itself.
const SpriteFrame* SpriteCollection::Find(std::string_view frame) const {
  auto it = frames_.find(frame);
  return it == frames_.end() ? nullptr : &it->second;
}

void SpriteCollection::AddFrame(SpriteFrame frame) {
  // The key is a separate copy because the frame is moved in with its own name still set. A frame
  // with a name already present replaces the earlier one.
  std::string key = frame.name;
  frames_[std::move(key)] = std::move(frame);
}

std::vector<std::string> SpriteCollection::FrameNames() const {
  std::vector<std::string> names;
  for (const auto& [n, f] : frames_) names.push_back(n);
  return names;
}

UvRect SpriteCollection::Uv(const SpriteFrame& f) const {
  // At least 1, so that an empty image does not divide by zero. In a 128x64 image, the frame at
  // (32, 0) of 32x32 gets u from 0.25 to 0.5 and v from 0 to 0.5.
  const float iw = static_cast<float>(std::max(image_->width(), 1));
  const float ih = static_cast<float>(std::max(image_->height(), 1));
  return {static_cast<float>(f.rect.x) / iw, static_cast<float>(f.rect.y) / ih,
          static_cast<float>(f.rect.x + f.rect.w) / iw,
          static_cast<float>(f.rect.y + f.rect.h) / ih};
}

}  // namespace engine
