#include "engine/render/SdlCanvas.h"

#include <SDL.h>

#include <algorithm>

static_assert(sizeof(SDL_Color) == sizeof(engine::Rgba8));

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlCanvas::~SdlCanvas() {
  for (auto& [key, e] : cache_) SDL_DestroyTexture(e.texture);
  for (SDL_Texture* t : one_frame_) SDL_DestroyTexture(t);
}

PixelSize SdlCanvas::OutputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

int SdlCanvas::MaxTextureSize() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return 0;
  // The software renderer reports no limit; its real one is memory.
  if (info.max_texture_width == 0) return 16384;
  return std::min(info.max_texture_width, info.max_texture_height);
}

std::string SdlCanvas::Describe() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
  std::string text = info.name ? info.name : "unknown";
  if (info.flags & SDL_RENDERER_SOFTWARE) text += " software";
  if (info.flags & SDL_RENDERER_ACCELERATED) text += " accelerated";
  if (info.flags & SDL_RENDERER_PRESENTVSYNC) text += " presentvsync";
  if (info.flags & SDL_RENDERER_TARGETTEXTURE) text += " targettexture";
  return text;
}

void SdlCanvas::Begin(Color clear) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b),
                         ToByte(clear.a));
  SDL_RenderClear(renderer_);
}

void SdlCanvas::SetClip(const PixelRect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // SDL treats an empty clip rectangle as "no clip"; a clip of nothing must hide everything.
  SDL_Rect r{clip->x, clip->y, std::max(clip->w, 0), std::max(clip->h, 0)};
  if (r.w == 0 || r.h == 0) r = {-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, &r);
}

SDL_Texture* SdlCanvas::Upload(const Texture& image, SDL_Texture* reuse) {
  SDL_Texture* t = reuse;
  if (!t) {
    t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          image.width(), image.height());
    if (!t) {
      Log::Warn("render: cannot create a {}x{} texture: {}", image.width(), image.height(),
                SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  SDL_UpdateTexture(t, nullptr, image.data(), image.width() * 4);
  return t;
}

SDL_Texture* SdlCanvas::TextureFor(const Texture& image) {
  std::weak_ptr<const Texture> weak = image.weak_from_this();
  if (weak.expired()) {
    SDL_Texture* t = Upload(image, nullptr);
    if (t) one_frame_.push_back(t);
    return t;
  }
  auto it = cache_.find(&image);
  if (it != cache_.end() && it->second.image.lock().get() != &image) {
    // A new image at the address of one that died this frame.
    SDL_DestroyTexture(it->second.texture);
    cache_.erase(it);
    it = cache_.end();
  }
  if (it == cache_.end()) {
    SDL_Texture* t = Upload(image, nullptr);
    if (!t) return nullptr;
    cache_[&image] = {weak, t, image.version()};
    return t;
  }
  if (it->second.version != image.version()) {
    Upload(image, it->second.texture);
    it->second.version = image.version();
  }
  return it->second.texture;
}

void SdlCanvas::DrawTriangles(const Texture* image, std::span<const Vertex> vertices,
                              std::span<const int> indices) {
  if (vertices.empty() || indices.empty()) return;
  SDL_Texture* texture = nullptr;
  if (image) {
    if (image->empty()) return;
    texture = TextureFor(*image);
    if (!texture) return;
  }
  const size_t n = vertices.size();
  xy_.resize(n * 2);
  uv_.resize(n * 2);
  colors_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Vertex& v = vertices[i];
    xy_[i * 2] = v.position.x;
    xy_[i * 2 + 1] = v.position.y;
    uv_[i * 2] = v.uv.x;
    uv_[i * 2 + 1] = v.uv.y;
    colors_[i] = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
  }
  for (int idx : indices) {
    if (idx < 0 || static_cast<size_t>(idx) >= n) return;
  }
  SDL_RenderGeometryRaw(renderer_, texture, xy_.data(), 2 * sizeof(float),
                        reinterpret_cast<const SDL_Color*>(colors_.data()), sizeof(Rgba8),
                        uv_.data(), 2 * sizeof(float), static_cast<int>(n), indices.data(),
                        static_cast<int>(indices.size()), sizeof(int));
}

void SdlCanvas::End() {
  SDL_RenderFlush(renderer_);
  for (SDL_Texture* t : one_frame_) SDL_DestroyTexture(t);
  one_frame_.clear();
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.image.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
