/*
 * Pairs an in-memory SDL surface with a software renderer that draws into it, and reads the
 * finished pixels back as single colours, a Texture or a PNG. The constructor and Resize both go
 * through Attach, which builds the pair and passes it to the base class. Impl owns both objects,
 * so DetachRenderer has to run before Impl destroys them. The read functions need only the surface
 * and give an empty result or false without one.
 */
#include "engine/render/OffscreenBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/SdlCanvas.h"

namespace engine {

struct OffscreenBackend::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;

  // The renderer, or null (the reason is logged).
  SDL_Renderer* Create(int w, int h) {
    // The software renderer's fast blits and fills are for this layout (see SdlCanvas).
    surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
      Log::Error("render: offscreen surface {}x{} failed: {}", w, h, SDL_GetError());
      return nullptr;
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) Log::Error("render: software renderer failed: {}", SDL_GetError());
    return renderer;
  }
  // The renderer goes first because it draws into the surface. Nulling both pointers lets Resize
  // call this and the destructor call it again without a double free.
  void Destroy() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    renderer = nullptr;
    surface = nullptr;
  }
  ~Impl() { Destroy(); }
};

OffscreenBackend::OffscreenBackend(int width, int height) : impl_(std::make_unique<Impl>()) {
  Attach(width, height);
}

void OffscreenBackend::Attach(int width, int height) {
  AttachRenderer(impl_->Create(width, height));
  if (!ok()) return;
  canvas()->SetTargetSurface(impl_->surface);
  // The software renderer's texture holds each picture's pixels; a decoded picture need not
  // keep a second copy of its own.
  ReleasePixelsAfterUpload(true);
}

OffscreenBackend::~OffscreenBackend() {
  // impl_ is destroyed after this body, so the base class lets go of the renderer while it still
  // exists.
  DetachRenderer();
}

void OffscreenBackend::Resize(int width, int height) {
  DetachRenderer();
  impl_->Destroy();
  Attach(width, height);
}

PixelSize OffscreenBackend::ScreenSize() const {
  if (!impl_->surface) return {};
  return {impl_->surface->w, impl_->surface->h};
}

void OffscreenBackend::SetPlainDrawing(bool plain) {
  if (ok()) canvas()->SetPlainDrawing(plain);
}

size_t OffscreenBackend::ScaledCopies() const {
  return ok() ? canvas()->ScaledCopies() : 0;
}

Rgba8 OffscreenBackend::PixelAt(int x, int y) const {
  SDL_Surface* s = impl_->surface;
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {};
  // Rows are `pitch` bytes apart, which can be more than 4 * w.
  const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
  Uint32 word = 0;
  std::memcpy(&word, row + static_cast<ptrdiff_t>(x) * 4, 4);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(word, s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

Texture OffscreenBackend::Snapshot() const {
  SDL_Surface* s = impl_->surface;
  if (!s) return Texture(0, 0);
  Texture out(s->w, s->h);
  // RGBA32 is r, g, b, a in byte order on any machine; the output rows are packed at w * 4 bytes.
  SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                    out.data(), s->w * 4);
  return out;
}

bool OffscreenBackend::SavePng(const std::string& path) const {
  if (!impl_->surface) return false;
  if (IMG_SavePNG(impl_->surface, path.c_str()) != 0) {
    Log::Warn("render: cannot save {}: {}", path, IMG_GetError());
    return false;
  }
  return true;
}

std::unique_ptr<OffscreenBackend> MakeOffscreenRenderBackend(int width, int height) {
  return std::make_unique<OffscreenBackend>(width, height);
}

}  // namespace engine
