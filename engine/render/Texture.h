#pragma once
// A drawable RGBA picture in memory (8 bits per channel, rows top to bottom): decoded sprite
// sheets, downloaded pictures and rendered text all end up as one of these.
//
// Textures are shared (std::shared_ptr) and carry a version number: a backend uploads an
// image to the graphics device on first use and again only after the version changed, so
// the same image can be drawn by a window and by an offscreen backend alike.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Image;  // a decoded download (engine/net/Image.h)

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Rgba8, Rgba8) = default;
};

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  // A transparent image; sizes below zero count as zero.
  Texture(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  uint64_t version() const { return version_; }
  // Call after changing pixels so that backends upload the image again. A changed picture is
  // no longer its file's: it loses its source and keeps its pixels from then on.
  void Touch() {
    ++version_;
    source_.reset();
  }

  // A picture decoded from a file keeps the file's encoded bytes, a small fraction of its
  // pixels. A backend that holds its own copy on the graphics device may then drop the pixels
  // here once uploaded (ReleasePixels) and decode them again when it needs them, for a device
  // that lost its textures or for a second backend. Pictures made in memory (labels,
  // thumbnails, anything drawn into) have no source and always keep their pixels. The picture
  // itself does not change, hence const.
  bool HasSource() const { return source_ != nullptr; }
  void SetSource(std::shared_ptr<const std::string> encoded) { source_ = std::move(encoded); }
  bool HasPixels() const { return empty() || !pixels_.empty(); }
  // Frees the pixels of a picture with a source; otherwise does nothing.
  void ReleasePixels() const;
  // Decodes the source again after ReleasePixels; false when the pixels are not there.
  bool RestorePixels() const;

  // Null while the pixels are released.
  const uint8_t* data() const { return pixels_.data(); }
  uint8_t* data() { return pixels_.data(); }
  // Out of range reads give transparent black (and so does every read while the pixels are
  // released); out of range writes are dropped.
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 c);
  void Fill(Rgba8 c);

  // PNG or JPEG bytes (as downloaded or read from a file). Null, with `error` set, when
  // the bytes are not a picture the decoder knows.
  static std::shared_ptr<Texture> Decode(std::string_view bytes, std::string* error = nullptr);
  // A copy of a decoded download; null when its pixel data does not match its size.
  static std::shared_ptr<Texture> FromImage(const Image& image);
  // Takes `rgba` as the pixels (width x height x 4 bytes); null when the size does not match.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
  static std::shared_ptr<Texture> LoadFile(const std::string& path, std::string* error = nullptr);
  bool SavePng(const std::string& path) const;

 private:
  int width_ = 0, height_ = 0;
  uint64_t version_ = 1;
  mutable std::vector<uint8_t> pixels_;
  std::shared_ptr<const std::string> source_;
};

}  // namespace engine
