#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/net/Image.h"

namespace engine {

namespace {

// Decoded pictures larger than this are refused: a hostile download must not exhaust memory.
constexpr int kMaxSide = 16384;

std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded, std::string* error) {
  if (!loaded) {
    if (error) *error = IMG_GetError();
    return nullptr;
  }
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
    image = std::make_shared<Texture>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
      std::memcpy(image->data() + row * static_cast<size_t>(y),
                  src + static_cast<ptrdiff_t>(y) * rgba->pitch, row);
    }
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace

Texture::Texture(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Rgba8 Texture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const uint8_t* p =
      &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::Set(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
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
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    if (error) *error = "no image data";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return FromSurface(IMG_Load_RW(rw, 1), error);
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image) {
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide ||
      image.rgba.size() !=
          static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    return nullptr;
  }
  auto t = std::make_shared<Texture>(image.width, image.height);
  std::memcpy(t->data(), image.rgba.data(), image.rgba.size());
  return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path, std::string* error) {
  return FromSurface(IMG_Load(path.c_str()), error);
}

bool Texture::SavePng(const std::string& path) const {
  if (empty()) return false;
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                         width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
