/*
 * Turns encoded pictures or raw bytes into RGBA textures, and lets decoded ones give up their
 * pixels and get them back. Decode and FromImage both end in FromPixels and then attach the
 * encoded bytes as the source. ReleasePixels frees the pixels only if there is a source, and
 * RestorePixels decodes that source again. Width, height and version stay as they were throughout,
 * so a released texture still reports its size.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/TextFiles.h"
#include "engine/net/Image.h"
#include "engine/res/JpegDecoder.h"

namespace engine {

namespace {

// Decoded pictures larger than this are refused: a hostile download must not exhaust memory.
constexpr int kMaxSide = 16384;

// Takes ownership of the loaded surface and frees it on each path, so the caller must not touch it
// afterwards. A null surface means the load failed, and the reason is read from SDL_image.
std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded, std::string* error) {
  if (!loaded) {
    if (error) *error = IMG_GetError();
    return nullptr;
  }
  // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which is the layout
  // Rgba8 and FromPixels expect.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  std::shared_ptr<Texture> image;
  if (rgba->w > kMaxSide || rgba->h > kMaxSide) {
    if (error) *error = "image too large";
  } else {
    // Copied row by row into a buffer that is never cleared first: at start-up, clearing and
    // then overwriting the art's tens of megabytes cost as much as decoding it.
    std::vector<uint8_t> pixels;
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    pixels.reserve(row * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
      // Steps by pitch but copies only the row, since SDL may pad its rows. Pixels 3 wide take 12
      // bytes, whatever the pitch is.
      const uint8_t* line = src + static_cast<ptrdiff_t>(y) * rgba->pitch;
      pixels.insert(pixels.end(), line, line + row);
    }
    SDL_UnlockSurface(rgba);
    image = Texture::FromPixels(rgba->w, rgba->h, std::move(pixels));
  }
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace

// The pixel count uses the members already clamped, which works because they are declared before
// pixels_. Texture(-5, 10) becomes 0 x 10 with no pixels. The casts come before the
// multiplication, so a large size does not overflow int.
Texture::Texture(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

// The empty check covers released pixels, when the size still looks valid. In a picture 10 wide,
// (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
Rgba8 Texture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {};
  const uint8_t* p =
      &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Does not raise the version: call Touch after a batch of writes, or backends go on showing the
// old upload. Writes are also dropped while the pixels are released.
void Texture::Set(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
  uint8_t* p =
      &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Texture::Fill(Rgba8 c) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }
}

std::shared_ptr<Texture> Texture::Decode(std::string_view bytes, std::string* error) {
  // SDL takes the length as an int, so a longer buffer is refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    if (error) *error = "no image data";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream, on failure too. The stream only borrows the bytes,
  // which are no longer needed once the surface is made.
  auto image = FromSurface(IMG_Load_RW(rw, 1), error);
  // Copies the encoded bytes, because the view may not outlive this call.
  if (image) image->source_ = std::make_shared<const std::string>(bytes);
  return image;
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image) {
  // The side limit has to be checked here, as FromPixels checks only that the sizes agree.
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide ||
      image.rgba.size() !=
          static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    return nullptr;
  }
  auto t = FromPixels(image.width, image.height, image.rgba);
  if (t) t->source_ = image.encoded;
  return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return nullptr;
  }
  // Starts at 0 x 0 so that the constructor does not allocate and clear a buffer that is replaced
  // at once.
  auto t = std::make_shared<Texture>(0, 0);
  t->width_ = width;
  t->height_ = height;
  t->pixels_ = std::move(rgba);
  return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path, std::string* error) {
  auto bytes = ReadFile(path);
  if (!bytes) {
    if (error) *error = "cannot read " + path;
    return nullptr;
  }
  return Decode(*bytes, error);
}

void Texture::ReleasePixels() const {
  if (!source_ || empty()) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
}

bool Texture::RestorePixels() const {
  if (HasPixels()) return true;
  if (!source_) return false;
  // A JPEG may have been reduced while decoded: it is decoded again at the size it was.
  std::shared_ptr<Texture> again;
  if (ReadImageHeader(*source_).format == ImageFormat::Jpeg) {
    // Passing the current size as the minimum finds the same scale again. A 1000 x 800 file held
    // at 500 x 400 needs 4 eighths, since 3 would give only 375 x 300.
    JpegPixels jpeg = DecodeJpeg(*source_, width_, height_, kMaxSide, kMaxSide);
    if (jpeg) again = FromPixels(jpeg.width, jpeg.height, std::move(jpeg.rgba));
  } else {
    again = Decode(*source_);
  }
  // At and Set compute offsets from width_ and height_, so pixels of another size must not be
  // taken over.
  if (!again || again->width_ != width_ || again->height_ != height_) {
    Log::Error("render: a released picture ({} x {}) does not decode again", width_, height_);
    return false;
  }
  // Moves only the pixels. The version stays, so a backend that already uploaded this picture need
  // not do so again.
  pixels_ = std::move(again->pixels_);
  return true;
}

bool Texture::SavePng(const std::string& path) const {
  if (empty()) return false;
  // The surface borrows pixels_ without copying, and freeing it leaves them alone.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                         width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
