#include "engine/render/SdlCanvas.h"

#include <SDL.h>
#include <malloc.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Textures live in the renderers' native layout: SDL's software blitters and fills have fast
// paths for it (colour-modulated copies and blended fills cost less than half of what they
// cost in RGBA byte order), and the GL renderer takes it without a swizzle.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// A scaled copy is made once a quad was drawn at the same size two frames in a row (so a
// size that changes every frame, as in a zoom or a fly-in, is not copied every frame), and
// goes once it was not drawn for this many frames.
constexpr uint64_t kScaledKeepFrames = 2;
constexpr int kMaxScaledSide = 4096;

Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// One vertex as SDL reads it: every attribute at one stride, which SDL's software quad path
// assumes for the texture coordinates.
struct SdlVertex {
  float x, y;
  SDL_Color color;
  float u, v;
};

Rgba8 Modulate(Rgba8 a, Rgba8 b) {
  auto m = [](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>((static_cast<int>(x) * static_cast<int>(y) + 127) / 255);
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

bool SameColor(Rgba8 a, Rgba8 b) {
  return a == b;
}

PixelRect Intersect(PixelRect a, PixelRect b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

constexpr Rgba8 kWhite{255, 255, 255, 255};

Rgba8 FromNative(uint32_t v) {
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
          static_cast<uint8_t>(v >> 24)};
}

// The software renderer's texture is a surface in the native layout; locking it hands out
// that surface's own pixels (nothing is copied, and unlocking writes nothing back).
class NativeLock {
 public:
  explicit NativeLock(SDL_Texture* texture) : texture_(texture) {
    int access = SDL_TEXTUREACCESS_STATIC;
    if (texture_ && SDL_QueryTexture(texture_, nullptr, &access, &w_, &h_) == 0 &&
        access == SDL_TEXTUREACCESS_STREAMING &&
        SDL_LockTexture(texture_, nullptr, &pixels_, &pitch_) == 0) {
      return;
    }
    pixels_ = nullptr;
  }
  ~NativeLock() {
    if (pixels_) SDL_UnlockTexture(texture_);
  }
  NativeLock(const NativeLock&) = delete;
  NativeLock& operator=(const NativeLock&) = delete;
  bool ok() const { return pixels_ != nullptr; }
  uint32_t At(int x, int y) const {
    uint32_t v;
    std::memcpy(&v,
                static_cast<const uint8_t*>(pixels_) + static_cast<ptrdiff_t>(y) * pitch_ +
                    static_cast<ptrdiff_t>(x) * 4,
                4);
    return v;
  }
  // A surface over the locked pixels, valid while the lock is held.
  SDL_Surface* Surface() const {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels_, w_, h_, 32, pitch_, kTextureFormat);
  }

 private:
  SDL_Texture* texture_;
  void* pixels_ = nullptr;
  int pitch_ = 0, w_ = 0, h_ = 0;
};

// Multiplies every pixel of a native surface by `tint`, as SDL's colour and alpha modulation
// would when copying it.
void TintNative(SDL_Surface* surface, Rgba8 tint) {
  if (tint == kWhite) return;
  for (int y = 0; y < surface->h; ++y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      uint32_t v;
      std::memcpy(&v, row + x * 4, 4);
      const uint32_t a = (v >> 24) * tint.a / 255, r = ((v >> 16) & 0xFFu) * tint.r / 255;
      const uint32_t g = ((v >> 8) & 0xFFu) * tint.g / 255, b = (v & 0xFFu) * tint.b / 255;
      v = a << 24 | r << 16 | g << 8 | b;
      std::memcpy(row + x * 4, &v, 4);
    }
  }
}

}  // namespace

void BlendFillNative(SDL_Surface* surface, PixelRect rect, Rgba8 color) {
  // The arithmetic of SDL's own blended fill, d = d * (255 - a) / 255 + c * a / 255 for each
  // channel and for alpha, four pixels at a time where the processor has SSE2: the same bytes,
  // several times faster. x / 255 for x <= 255 * 255 is (x + 1 + (x >> 8)) >> 8.
  const uint32_t a = color.a, inva = 255 - a;
  const uint32_t r = color.r * a / 255, g = color.g * a / 255, b = color.b * a / 255;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i mul = _mm_set1_epi16(static_cast<short>(inva));
  const __m128i one = _mm_set1_epi16(1);
  // Bytes of a native pixel in memory: blue, green, red, alpha.
  const auto B = static_cast<short>(b), G = static_cast<short>(g), R = static_cast<short>(r),
             A = static_cast<short>(a);
  const __m128i add = _mm_setr_epi16(B, G, R, A, B, G, R, A);
  auto scale = [&](__m128i t) {
    t = _mm_mullo_epi16(t, mul);
    t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
    return _mm_add_epi16(t, add);
  };
#endif
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                            static_cast<ptrdiff_t>(y) * surface->pitch) +
                rect.x;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= rect.w; x += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i lo = scale(_mm_unpacklo_epi8(p, zero)), hi = scale(_mm_unpackhi_epi8(p, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < rect.w; ++x) {
      const uint32_t v = row[x];
      const uint32_t sa = (v >> 24) * inva / 255 + a;
      const uint32_t sr = ((v >> 16) & 0xFFu) * inva / 255 + r;
      const uint32_t sg = ((v >> 8) & 0xFFu) * inva / 255 + g;
      const uint32_t sb = (v & 0xFFu) * inva / 255 + b;
      row[x] = sa << 24 | sr << 16 | sg << 8 | sb;
    }
  }
}

size_t SdlCanvas::ScaledKeyHash::operator()(const ScaledKey& k) const {
  size_t h = std::hash<const void*>()(k.image);
  for (int v : {k.src.x, k.src.y, k.src.w, k.src.h, k.w, k.h}) {
    h = h * 1000003u ^ static_cast<size_t>(v);
  }
  uint32_t tint;
  std::memcpy(&tint, &k.tint, sizeof tint);
  h = h * 1000003u ^ tint;
  return h;
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
}

SdlCanvas::~SdlCanvas() {
  for (auto& [key, e] : cache_) SDL_DestroyTexture(e.texture);
  for (auto& [key, s] : scaled_) SDL_DestroyTexture(s.texture);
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
  clear_ = clear;
  output_ = OutputSize();
  clips_.clear();
  clip_ = -1;
  clipHidesAll_ = false;
  commands_.clear();
  lastCover_ = -1;
  xy_.clear();
  uv_.clear();
  colors_.clear();
  indices_.clear();
  uploaded_ = false;
  ++frame_;
}

void SdlCanvas::SetClip(const PixelRect* clip) {
  clipHidesAll_ = false;
  if (!clip) {
    clip_ = -1;
    return;
  }
  // A clip of nothing hides everything (SDL would take an empty rectangle as no clip).
  if (clip->w <= 0 || clip->h <= 0) {
    clipHidesAll_ = true;
    return;
  }
  clips_.push_back(*clip);
  clip_ = static_cast<int>(clips_.size()) - 1;
}

void SdlCanvas::SetTargetSurface(SDL_Surface* surface) {
  const bool usable =
      surface && surface->format->format == kTextureFormat && !SDL_MUSTLOCK(surface) && software_;
  target_ = usable ? surface : nullptr;
}

void SdlCanvas::DeviceReset() {
  for (auto& [key, e] : cache_) SDL_DestroyTexture(e.texture);
  for (auto& [key, s] : scaled_) SDL_DestroyTexture(s.texture);
  cache_.clear();
  scaled_.clear();
  Invalidate();
}

// RGBA bytes to the native layout, a pixel at a time: a loop the compiler vectorises, several
// times faster than SDL's general converter on a large sheet.
static void ToNative(const uint8_t* from, uint8_t* to, size_t pixels) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  for (size_t i = 0; i < pixels; ++i) {
    uint32_t v;
    std::memcpy(&v, from + i * 4, 4);
    v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    std::memcpy(to + i * 4, &v, 4);
  }
#else
  const int w = static_cast<int>(pixels);
  SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_RGBA32, from, w * 4, kTextureFormat, to, w * 4);
#endif
}

SDL_Texture* SdlCanvas::Upload(const Texture& image, SDL_Texture* reuse) {
  if (!image.RestorePixels()) return nullptr;
  SDL_Texture* t = reuse;
  if (!t) {
    // The software renderer's streaming texture is its own surface: the pixels are converted
    // straight into it, with no buffer between.
    t = SDL_CreateTexture(renderer_, kTextureFormat,
                          software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                          image.width(), image.height());
    if (!t) {
      Log::Warn("render: cannot create a {}x{} texture: {}", image.width(), image.height(),
                SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  uploaded_ = true;
  const int pitch = image.width() * 4;
  const size_t width = static_cast<size_t>(image.width());
  void* locked = nullptr;
  int lockedPitch = 0;
  int access = SDL_TEXTUREACCESS_STATIC;
  SDL_QueryTexture(t, nullptr, &access, nullptr, nullptr);
  if (access == SDL_TEXTUREACCESS_STREAMING &&
      SDL_LockTexture(t, nullptr, &locked, &lockedPitch) == 0) {
    for (int y = 0; y < image.height(); ++y) {
      ToNative(
          image.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch),
          static_cast<uint8_t*>(locked) + static_cast<size_t>(y) * static_cast<size_t>(lockedPitch),
          width);
    }
    SDL_UnlockTexture(t);
    return t;
  }
  // Not cleared first: every byte is written by the conversion.
  const auto native =
      std::make_unique_for_overwrite<uint8_t[]>(width * static_cast<size_t>(image.height()) * 4);
  ToNative(image.data(), native.get(), width * static_cast<size_t>(image.height()));
  SDL_UpdateTexture(t, nullptr, native.get(), pitch);
  return t;
}

void SdlCanvas::Prepare(const Texture& image) {
  if (image.empty() || image.weak_from_this().expired()) return;
  EntryFor(image);
}

// A texture opened for writing: the software renderer's own surface (streaming), or a buffer
// in the native layout for SDL_UpdateTexture. Fill writes only into it and reads only the
// picture, so it may run off the main thread while frames go on.
class SdlCanvas::Staged : public StagedUpload {
 public:
  Staged(SDL_Texture* texture, int width, int height) : texture_(texture), w_(width), h_(height) {
    if (SDL_LockTexture(texture_, nullptr, &pixels_, &pitch_) != 0) {
      pixels_ = nullptr;
      pitch_ = width * 4;
      buffer_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(pitch_) *
                                                          static_cast<size_t>(height));
    }
  }
  ~Staged() override {
    if (texture_) {
      if (pixels_) SDL_UnlockTexture(texture_);
      SDL_DestroyTexture(texture_);
    }
  }
  bool Fill(const Texture& image) override {
    if (image.width() != w_ || image.height() != h_ || !image.HasPixels()) return false;
    uint8_t* to = pixels_ ? static_cast<uint8_t*>(pixels_) : buffer_.get();
    const size_t width = static_cast<size_t>(w_);
    opaque_ = true;
    for (int y = 0; y < h_; ++y) {
      const uint8_t* row = image.data() + static_cast<size_t>(y) * width * 4;
      ToNative(row, to + static_cast<size_t>(y) * static_cast<size_t>(pitch_), width);
      for (size_t x = 0; x < width && opaque_; ++x) opaque_ = row[x * 4 + 3] == 255;
    }
    filled_.store(true, std::memory_order_release);
    return true;
  }
  // The finished texture, handed over once; null when it was never filled.
  SDL_Texture* Take(bool& opaque) {
    if (!texture_ || !filled_.load(std::memory_order_acquire)) return nullptr;
    if (pixels_) {
      SDL_UnlockTexture(texture_);
    } else if (SDL_UpdateTexture(texture_, nullptr, buffer_.get(), pitch_) != 0) {
      return nullptr;
    }
    opaque = opaque_;
    return std::exchange(texture_, nullptr);
  }
  bool Fits(const Texture& image) const { return image.width() == w_ && image.height() == h_; }

 private:
  SDL_Texture* texture_;
  int w_, h_;
  void* pixels_ = nullptr;
  int pitch_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  bool opaque_ = true;
  std::atomic<bool> filled_{false};
};

std::shared_ptr<StagedUpload> SdlCanvas::Stage(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(
      renderer_, kTextureFormat, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
      width, height);
  if (!t) {
    Log::Warn("render: cannot create a {}x{} texture: {}", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return std::make_shared<Staged>(t, width, height);
}

void SdlCanvas::Prepare(const Texture& image, StagedUpload* filled) {
  auto* staged = dynamic_cast<Staged*>(filled);
  std::weak_ptr<const Texture> weak = image.weak_from_this();
  bool opaque = true;
  SDL_Texture* t = nullptr;
  if (staged && staged->Fits(image) && !weak.expired() && !cache_.contains(&image)) {
    t = staged->Take(opaque);
  }
  if (!t) {
    Prepare(image);
    return;
  }
  uploaded_ = true;
  Entry& e = cache_[&image];
  e = {weak, t, image.version()};
  e.opaque = opaque;
  e.solids.clear();
  if (releasePixels_ && image.HasSource()) release_.push_back(weak);
}

SdlCanvas::Entry* SdlCanvas::EntryFor(const Texture& image) {
  std::weak_ptr<const Texture> weak = image.weak_from_this();
  if (weak.expired()) {
    SDL_Texture* t = Upload(image, nullptr);
    if (!t) return nullptr;
    one_frame_.push_back(t);
    // Not cached: a fresh entry of its own for this draw only.
    static thread_local Entry single;
    single = Entry{};
    single.texture = t;
    return &single;
  }
  auto it = cache_.find(&image);
  if (it != cache_.end() && it->second.image.lock().get() != &image) {
    // A new image at the address of one that died this frame.
    SDL_DestroyTexture(it->second.texture);
    cache_.erase(it);
    it = cache_.end();
  }
  // Right after an upload, while the pixels are surely there; they go at the end of the
  // frame, once the regions drawn in it have been looked at.
  auto scanAlpha = [&](Entry& e) {
    const uint8_t* p = image.data();
    const size_t n = static_cast<size_t>(image.width()) * static_cast<size_t>(image.height());
    e.opaque = true;
    for (size_t i = 0; i < n && e.opaque; ++i) e.opaque = p[i * 4 + 3] == 255;
    e.solids.clear();
    if (releasePixels_ && image.HasSource()) release_.push_back(weak);
  };
  if (it == cache_.end()) {
    SDL_Texture* t = Upload(image, nullptr);
    if (!t) return nullptr;
    Entry& e = cache_[&image];
    e = {weak, t, image.version()};
    scanAlpha(e);
    return &e;
  }
  Entry& e = it->second;
  if (e.version != image.version()) {
    if (!Upload(image, e.texture)) return nullptr;
    e.version = image.version();
    scanAlpha(e);
  }
  return &e;
}

bool SdlCanvas::RegionIsSolid(Entry& entry, const Texture& image, PixelRect rect, Rgba8* color) {
  for (const SolidRegion& s : entry.solids) {
    if (s.rect == rect) {
      *color = s.color;
      return s.solid;
    }
  }
  SolidRegion region{rect, rect.w > 0 && rect.h > 0, {}};
  // On the software renderer the texture is the picture's pixels in the native layout, and
  // the one copy left once a decoded picture gave its own up.
  const NativeLock native(software_ ? entry.texture : nullptr);
  if (native.ok()) {
    const uint32_t first = native.At(rect.x, rect.y);
    for (int y = rect.y; y < rect.y + rect.h && region.solid; ++y) {
      for (int x = rect.x; x < rect.x + rect.w; ++x) {
        if (native.At(x, y) != first) {
          region.solid = false;
          break;
        }
      }
    }
    region.color = FromNative(first);
  } else if (region.solid && image.HasPixels()) {
    region.color = image.At(rect.x, rect.y);
    for (int y = rect.y; y < rect.y + rect.h && region.solid; ++y) {
      for (int x = rect.x; x < rect.x + rect.w; ++x) {
        if (!SameColor(image.At(x, y), region.color)) {
          region.solid = false;
          break;
        }
      }
    }
  } else {
    region.solid = false;
  }
  // A handful of regions per image is the rule (a sheet's frames); a runaway list is reset.
  if (entry.solids.size() > 256) entry.solids.clear();
  entry.solids.push_back(region);
  *color = region.color;
  return region.solid;
}

SDL_Texture* SdlCanvas::ScaledCopy(const Texture& image, SDL_Texture* source, PixelRect src, int w,
                                   int h, Rgba8 tint) {
  const ScaledKey key{&image, src, w, h, tint};
  auto [it, added] = scaled_.try_emplace(key);
  Scaled& s = it->second;
  const bool stale = !added && s.version != image.version();
  if (stale && s.texture) {
    SDL_DestroyTexture(s.texture);
    s.texture = nullptr;
  }
  if (added || stale) {
    // First sight of this size: drawn directly this frame, copied if it comes again.
    s.version = image.version();
    s.usedFrame = frame_;
    return nullptr;
  }
  const bool seenBefore = s.usedFrame < frame_;
  s.usedFrame = frame_;
  if (s.texture || !seenBefore) return s.texture;
  // The same sampling (and modulation) the renderer would do per frame, done once into a
  // copy of the size, straight from the texture's own pixels.
  const NativeLock native(source);
  if (!native.ok()) return nullptr;
  SDL_Surface* from = native.Surface();
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kTextureFormat);
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(source, &mode);
  const SDL_Rect sr{src.x, src.y, src.w, src.h};
  bool done = false;
  if (from && to) {
    if (src.w == w && src.h == h) {
      SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
      SDL_Rect dr{0, 0, w, h};
      done = SDL_BlitSurface(from, &sr, to, &dr) == 0;
    } else {
      done = (mode == SDL_ScaleModeNearest ? SDL_SoftStretch(from, &sr, to, nullptr)
                                           : SDL_SoftStretchLinear(from, &sr, to, nullptr)) == 0;
    }
  }
  if (done) {
    TintNative(to, tint);
    s.texture = SDL_CreateTextureFromSurface(renderer_, to);
    if (s.texture) SDL_SetTextureScaleMode(s.texture, mode);
  }
  if (to) SDL_FreeSurface(to);
  if (from) SDL_FreeSurface(from);
  return s.texture;
}

bool SdlCanvas::Visible(float x0, float y0, float x1, float y1) const {
  if (clipHidesAll_) return false;
  PixelRect area{0, 0, output_.w, output_.h};
  if (clip_ >= 0) area = Intersect(area, clips_[static_cast<size_t>(clip_)]);
  // A pixel of margin: a triangle touching a pixel's edge may still colour it.
  return area.w > 0 && area.h > 0 && x1 >= static_cast<float>(area.x) - 1 &&
         y1 >= static_cast<float>(area.y) - 1 && x0 <= static_cast<float>(area.x + area.w) + 1 &&
         y0 <= static_cast<float>(area.y + area.h) + 1;
}

bool SdlCanvas::CoversOutput(const Quad& q) const {
  if (clip_ >= 0) {
    const PixelRect& c = clips_[static_cast<size_t>(clip_)];
    if (c.x > 0 || c.y > 0 || c.x + c.w < output_.w || c.y + c.h < output_.h) return false;
  }
  return q.x0 <= 0 && q.y0 <= 0 && q.x1 >= static_cast<float>(output_.w) &&
         q.y1 >= static_cast<float>(output_.h);
}

void SdlCanvas::Queue(Command command, bool cover) {
  command.clip = clip_;
  if (cover) lastCover_ = static_cast<int>(commands_.size());
  commands_.push_back(command);
}

void SdlCanvas::QueueTriangles(SDL_Texture* texture, int blend, std::span<const Vertex> vertices,
                               std::span<const int> indices, bool cover) {
  const auto base = static_cast<int>(xy_.size() / 2);
  for (const Vertex& v : vertices) {
    xy_.push_back(v.position.x);
    xy_.push_back(v.position.y);
    uv_.push_back(v.uv.x);
    uv_.push_back(v.uv.y);
    colors_.push_back({ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)});
  }
  const auto first = static_cast<uint32_t>(indices_.size());
  for (int i : indices) indices_.push_back(base + i);
  const auto count = static_cast<uint32_t>(indices.size());
  if (!plain_ && !cover && !commands_.empty()) {
    // A run of triangles of one texture, blend mode and clip is one call.
    Command& last = commands_.back();
    if (!last.fill && !last.copy && last.texture == texture && last.blend == blend &&
        last.clip == clip_ && last.firstIndex + last.indexCount == first) {
      last.indexCount += count;
      return;
    }
  }
  Command c;
  c.texture = texture;
  c.blend = blend;
  c.firstIndex = first;
  c.indexCount = count;
  Queue(c, cover);
}

void SdlCanvas::DrawQuadFast(const Texture* image, Entry* entry, const Quad& q,
                             std::span<const Vertex> vertices, std::span<const int> indices) {
  Rgba8 color = q.color;
  SDL_Texture* texture = entry ? entry->texture : nullptr;
  bool fill = texture == nullptr;
  bool opaque = color.a == 255 && fill;
  PixelRect texels;
  if (texture) {
    const float tw = static_cast<float>(image->width()), th = static_cast<float>(image->height());
    const float u0 = std::min(q.u0, q.u1), u1 = std::max(q.u0, q.u1);
    const float v0 = std::min(q.v0, q.v1), v1 = std::max(q.v0, q.v1);
    texels.x = std::clamp(static_cast<int>(std::floor(u0 * tw)), 0, image->width());
    texels.y = std::clamp(static_cast<int>(std::floor(v0 * th)), 0, image->height());
    texels.w = std::clamp(static_cast<int>(std::ceil(u1 * tw)), 0, image->width()) - texels.x;
    texels.h = std::clamp(static_cast<int>(std::ceil(v1 * th)), 0, image->height()) - texels.y;
    Rgba8 solid;
    if (RegionIsSolid(*entry, *image, texels, &solid)) {
      // One colour under the whole quad: the same pixels as a fill of the two colours.
      color = Modulate(color, solid);
      if (color.a == 0) return;
      fill = true;
      opaque = color.a == 255;
    } else {
      opaque = color.a == 255 && entry->opaque;
    }
  }
  const int blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  const bool cover = opaque && CoversOutput(q);
  if (fill) {
    Command c;
    c.fill = true;
    c.blend = blend;
    c.color = color;
    c.rect = {q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0};
    Queue(c, cover);
    return;
  }
  if (software_ && q.x0 < q.x1 && q.y0 < q.y1 && q.u0 < q.u1 && q.v0 < q.v1) {
    // The rectangles SDL's software renderer makes of such a quad: truncated, not rounded.
    const float tw = static_cast<float>(image->width()), th = static_cast<float>(image->height());
    PixelRect src;
    src.x = static_cast<int>(q.u0 * tw);
    src.y = static_cast<int>(q.v0 * th);
    src.w = static_cast<int>(q.u1 * tw - static_cast<float>(src.x));
    src.h = static_cast<int>(q.v1 * th - static_cast<float>(src.y));
    const int w = static_cast<int>(q.x1 - q.x0), h = static_cast<int>(q.y1 - q.y0);
    // A tinted quad is copied too: SDL's modulated blits are its slowest.
    if ((src.w != w || src.h != h || color != kWhite) && w > 0 && h > 0 && w <= kMaxScaledSide &&
        h <= kMaxScaledSide && src.w > 0 && src.h > 0) {
      if (SDL_Texture* scaled = ScaledCopy(*image, texture, src, w, h, color)) {
        Command c;
        c.copy = true;
        c.texture = scaled;
        c.blend = blend;
        c.color = kWhite;
        c.rect = {static_cast<float>(static_cast<int>(q.x0)),
                  static_cast<float>(static_cast<int>(q.y0)), static_cast<float>(w),
                  static_cast<float>(h)};
        Queue(c, cover);
        return;
      }
    }
  }
  QueueTriangles(texture, blend, vertices, indices, cover);
}

void SdlCanvas::DrawTriangles(const Texture* image, std::span<const Vertex> vertices,
                              std::span<const int> indices) {
  if (vertices.empty() || indices.empty()) return;
  for (int idx : indices) {
    if (idx < 0 || static_cast<size_t>(idx) >= vertices.size()) return;
  }
  Entry* entry = nullptr;
  if (image) {
    if (image->empty()) return;
    entry = EntryFor(*image);
    if (!entry) return;
  }
  if (plain_) {
    if (clipHidesAll_) return;
    QueueTriangles(entry ? entry->texture : nullptr, SDL_BLENDMODE_BLEND, vertices, indices, false);
    return;
  }
  float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
  for (const Vertex& v : vertices) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  if (!Visible(x0, y0, x1, y1)) return;
  // The quads of DrawContext::Quad: corners top-left, top-right, bottom-right, bottom-left.
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  const bool quad = vertices.size() == 4 &&
                    std::equal(indices.begin(), indices.end(), kQuad, kQuad + 6) &&
                    indices.size() == 6;
  if (quad) {
    const Vertex &a = vertices[0], &b = vertices[1], &c = vertices[2], &d = vertices[3];
    const Rgba8 color{ToByte(a.color.r), ToByte(a.color.g), ToByte(a.color.b), ToByte(a.color.a)};
    const bool upright = a.position.y == b.position.y && c.position.y == d.position.y &&
                         a.position.x == d.position.x && b.position.x == c.position.x &&
                         a.position.x < b.position.x && a.position.y < d.position.y;
    const bool flatUv =
        a.uv.y == b.uv.y && c.uv.y == d.uv.y && a.uv.x == d.uv.x && b.uv.x == c.uv.x;
    const bool oneColor =
        a.color.r == b.color.r && a.color.r == c.color.r && a.color.r == d.color.r &&
        a.color.g == b.color.g && a.color.g == c.color.g && a.color.g == d.color.g &&
        a.color.b == b.color.b && a.color.b == c.color.b && a.color.b == d.color.b &&
        a.color.a == b.color.a && a.color.a == c.color.a && a.color.a == d.color.a;
    if (upright && flatUv && oneColor) {
      DrawQuadFast(image, entry,
                   {a.position.x, a.position.y, c.position.x, c.position.y, a.uv.x, a.uv.y, c.uv.x,
                    c.uv.y, color},
                   vertices, indices);
      return;
    }
  }
  QueueTriangles(entry ? entry->texture : nullptr, SDL_BLENDMODE_BLEND, vertices, indices, false);
}

void SdlCanvas::Run() {
  int clip = -2;
  auto applyClip = [&](int wanted) {
    if (wanted == clip) return;
    clip = wanted;
    if (wanted < 0) {
      SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
      const PixelRect& c = clips_[static_cast<size_t>(wanted)];
      const SDL_Rect r{c.x, c.y, c.w, c.h};
      SDL_RenderSetClipRect(renderer_, &r);
    }
  };
  const size_t first = lastCover_ >= 0 ? static_cast<size_t>(lastCover_) : 0;
  if (lastCover_ < 0) {
    applyClip(-1);
    SDL_SetRenderDrawColor(renderer_, ToByte(clear_.r), ToByte(clear_.g), ToByte(clear_.b),
                           ToByte(clear_.a));
    SDL_RenderClear(renderer_);
  }
  std::vector<SdlVertex> vertices(xy_.size() / 2);
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Rgba8& c = colors_[i];
    vertices[i] = {xy_[i * 2], xy_[i * 2 + 1], {c.r, c.g, c.b, c.a}, uv_[i * 2], uv_[i * 2 + 1]};
  }
  drawCalls_ = 0;
  for (size_t i = first; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    applyClip(c.clip);
    ++drawCalls_;
    const auto blend = static_cast<SDL_BlendMode>(c.blend);
    if (c.fill && blend == SDL_BLENDMODE_BLEND && target_) {
      // The rectangle SDL would fill (truncated, at least a pixel), within the clip.
      PixelRect r{static_cast<int>(c.rect.x), static_cast<int>(c.rect.y),
                  std::max(static_cast<int>(c.rect.w), 1), std::max(static_cast<int>(c.rect.h), 1)};
      r = Intersect(r, {0, 0, target_->w, target_->h});
      if (c.clip >= 0) r = Intersect(r, clips_[static_cast<size_t>(c.clip)]);
      if (r.w > 0 && r.h > 0) {
        SDL_RenderFlush(renderer_);  // what SDL queued before lies beneath
        BlendFillNative(target_, r, c.color);
      }
    } else if (c.fill) {
      SDL_SetRenderDrawBlendMode(renderer_, blend);
      SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
      const SDL_FRect r{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
      SDL_RenderFillRectF(renderer_, &r);
    } else if (c.copy) {
      SDL_SetTextureBlendMode(c.texture, blend);
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      const SDL_Rect r{static_cast<int>(c.rect.x), static_cast<int>(c.rect.y),
                       static_cast<int>(c.rect.w), static_cast<int>(c.rect.h)};
      SDL_RenderCopy(renderer_, c.texture, nullptr, &r);
    } else if (c.indexCount > 0) {
      if (c.texture) {
        SDL_SetTextureBlendMode(c.texture, blend);
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
      }
      const SdlVertex* v = vertices.data();
      SDL_RenderGeometryRaw(renderer_, c.texture, &v->x, sizeof(SdlVertex), &v->color,
                            sizeof(SdlVertex), &v->u, sizeof(SdlVertex),
                            static_cast<int>(vertices.size()), indices_.data() + c.firstIndex,
                            static_cast<int>(c.indexCount), sizeof(int));
    }
  }
  applyClip(-1);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::EvictScaled() {
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    const bool imageGone = !cache_.count(it->first.image);
    if (imageGone || frame_ - it->second.usedFrame >= kScaledKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
}

uint64_t SdlCanvas::FrameHash() const {
  // FNV-1a over everything Run would hand to SDL.
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  };
  auto mixValue = [&mix](const auto& v) { mix(&v, sizeof(v)); };
  mixValue(clear_.r);
  mixValue(clear_.g);
  mixValue(clear_.b);
  mixValue(clear_.a);
  mixValue(output_.w);
  mixValue(output_.h);
  mixValue(lastCover_);
  for (const Command& c : commands_) {
    mixValue(c.texture);
    mixValue(c.blend);
    mixValue(c.clip);
    mixValue(c.fill);
    mixValue(c.copy);
    mixValue(c.firstIndex);
    mixValue(c.indexCount);
    mixValue(c.rect.x);
    mixValue(c.rect.y);
    mixValue(c.rect.w);
    mixValue(c.rect.h);
    mixValue(c.color);
  }
  for (const PixelRect& c : clips_) mixValue(c);
  mix(xy_.data(), xy_.size() * sizeof(float));
  mix(uv_.data(), uv_.size() * sizeof(float));
  mix(colors_.data(), colors_.size() * sizeof(Rgba8));
  mix(indices_.data(), indices_.size() * sizeof(int));
  return h | 1;  // never 0, which stands for no frame
}

bool SdlCanvas::End() {
  const uint64_t hash = FrameHash();
  const bool same = !uploaded_ && one_frame_.empty() && hash == lastHash_;
  lastHash_ = hash;
  if (!same) {
    Run();
    SDL_RenderFlush(renderer_);
  }
  for (SDL_Texture* t : one_frame_) SDL_DestroyTexture(t);
  one_frame_.clear();
  if (!release_.empty()) {
    for (const std::weak_ptr<const Texture>& uploaded : release_) {
      if (auto image = uploaded.lock()) image->ReleasePixels();
    }
    release_.clear();
    // The allocator keeps large freed blocks for reuse once it has seen some come and go (as
    // start-up does); without handing them back the released pixels would stay resident.
    malloc_trim(0);
  }
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.image.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
  EvictScaled();
  return !same;
}

}  // namespace engine
