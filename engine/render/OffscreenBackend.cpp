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
  std::unique_ptr<SdlCanvas> canvas;

  void Create(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                             SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
      Log::Error("render: offscreen surface {}x{} failed: {}", w, h, SDL_GetError());
      return;
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
      Log::Error("render: software renderer failed: {}", SDL_GetError());
      return;
    }
    canvas = std::make_unique<SdlCanvas>(renderer);
  }
  void Destroy() {
    canvas.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    renderer = nullptr;
    surface = nullptr;
  }
  ~Impl() { Destroy(); }
};

OffscreenBackend::OffscreenBackend(int width, int height) : impl_(std::make_unique<Impl>()) {
  impl_->Create(width, height);
}

OffscreenBackend::~OffscreenBackend() = default;

bool OffscreenBackend::ok() const {
  return impl_->canvas != nullptr;
}

void OffscreenBackend::Resize(int width, int height) {
  impl_->Destroy();
  impl_->Create(width, height);
}

PixelSize OffscreenBackend::ScreenSize() const {
  if (!impl_->surface) return {};
  return {impl_->surface->w, impl_->surface->h};
}

int OffscreenBackend::MaxTextureSize() const {
  return ok() ? impl_->canvas->MaxTextureSize() : 0;
}

void OffscreenBackend::BeginFrame(Color clear) {
  if (ok()) impl_->canvas->Begin(clear);
}

void OffscreenBackend::SetClip(const PixelRect* clip) {
  if (ok()) impl_->canvas->SetClip(clip);
}

void OffscreenBackend::DrawTriangles(const Texture* image, std::span<const Vertex> vertices,
                                     std::span<const int> indices) {
  if (ok()) impl_->canvas->DrawTriangles(image, vertices, indices);
}

void OffscreenBackend::EndFrame() {
  if (!ok()) return;
  impl_->canvas->End();
}

void OffscreenBackend::Present() {
  if (ok()) SDL_RenderPresent(impl_->renderer);
}

std::string OffscreenBackend::Describe() const {
  return ok() ? impl_->canvas->Describe() : "none";
}

Rgba8 OffscreenBackend::PixelAt(int x, int y) const {
  SDL_Surface* s = impl_->surface;
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {};
  const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
  const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

Texture OffscreenBackend::Snapshot() const {
  SDL_Surface* s = impl_->surface;
  if (!s) return Texture(0, 0);
  Texture out(s->w, s->h);
  for (int y = 0; y < s->h; ++y) {
    std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w) * 4,
                static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  }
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
