#pragma once
// The one drawing path over an SDL_Renderer, shared by the window and the offscreen
// backends so that a screenshot shows exactly the frame the window shows.
//
// Images become SDL textures on first use and are re-uploaded only when their version
// changes; textures of images that no longer exist are freed at the end of each frame.
// An image that is not owned by a shared_ptr cannot be tracked and gets a one-frame texture.
//
// A frame is queued and drawn at End, which lets the canvas draw only what is seen and as
// cheaply as it looks the same:
// - triangles outside the output or their clip are dropped;
// - whatever lies beneath the last opaque quad that covers the whole output is dropped, and
//   so is the clear;
// - a quad whose texture region is one solid colour becomes a fill, and a fill or a quad of an
//   opaque region with opaque vertex colours is drawn without blending;
// - runs of triangles with one texture, blend mode and clip go to SDL in one call;
// - on the software renderer only, a quad drawn at another size than its art, or tinted, is
//   drawn from a copy scaled and tinted once (kept while it is drawn, rebuilt when the size or
//   tint changes), which turns a resampled or modulated blit per frame into a plain copy;
// - on an offscreen image, translucent fills are blended into its surface by the canvas.
// SetPlainDrawing turns all of this off, for comparing pictures.
//
// With ReleasePixelsAfterUpload (the window on a graphics device, and the offscreen image), a
// picture decoded from a file gives its pixels up at the end of the frame that uploaded it;
// the renderer's texture is then its one copy. It is decoded again only when the device
// loses its textures (DeviceReset) or another canvas uploads it. The software renderer reads
// its own textures for scaled copies and one-colour regions; on a graphics device, regions of
// such a picture first drawn after the release are drawn as textures, never as fills.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// Blends `color` over `rect` of a surface in the native layout (which must lie inside it) with
// the arithmetic of SDL's blended fill.
void BlendFillNative(SDL_Surface* surface, PixelRect rect, Rgba8 color);

class SdlCanvas {
 public:
  explicit SdlCanvas(SDL_Renderer* renderer);
  ~SdlCanvas();
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  PixelSize OutputSize() const;
  int MaxTextureSize() const;
  // The SDL renderer's name and flags: "opengl accelerated presentvsync".
  std::string Describe() const;
  void Begin(Color clear);
  void SetClip(const PixelRect* clip);
  void DrawTriangles(const Texture* image, std::span<const Vertex> vertices,
                     std::span<const int> indices);
  // Runs the queued drawing; false when the frame is the one drawn last (the same commands,
  // vertices, clips and textures) and was left as it stands: then there is nothing to present.
  bool End();
  // The next frame is drawn even when it repeats the last (the window lost its pixels).
  void Invalidate() { lastHash_ = 0; }
  void ReleasePixelsAfterUpload(bool release) { releasePixels_ = release; }
  // The software renderer's own surface (an offscreen image): translucent fills are then
  // blended into it directly, which SDL does slowly. Null for none.
  void SetTargetSurface(SDL_Surface* surface);
  // The device lost every texture: they are made again, from the pictures, as they are drawn.
  void DeviceReset();
  // Uploads a picture owned by a shared pointer now rather than at its first draw.
  void Prepare(const Texture& image);
  // The same in steps (RenderBackend::Stage): the texture is made and opened for writing
  // here; its Fill may run on another thread; Prepare with it, back here, takes it as the
  // picture's device copy.
  std::shared_ptr<StagedUpload> Stage(int width, int height);
  void Prepare(const Texture& image, StagedUpload* filled);
  size_t CachedTextures() const { return cache_.size(); }
  // SDL drawing calls (geometry, fills, copies) of the last frame drawn.
  size_t DrawCalls() const { return drawCalls_; }
  size_t ScaledCopies() const { return scaled_.size(); }

  // Draws every triangle as given, blended, in its own call: the reference for pictures.
  void SetPlainDrawing(bool plain) {
    plain_ = plain;
    Invalidate();
  }

 private:
  struct SolidRegion {
    PixelRect rect;
    bool solid = false;
    Rgba8 color;
  };
  struct Entry {
    std::weak_ptr<const Texture> image;
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    bool opaque = false;              // every pixel has alpha 255
    std::vector<SolidRegion> solids;  // regions asked about, whether each is one colour
  };
  struct ScaledKey {
    const Texture* image;
    PixelRect src;
    int w, h;
    Rgba8 tint;
    friend bool operator==(const ScaledKey&, const ScaledKey&) = default;
  };
  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const;
  };
  struct Scaled {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    uint64_t usedFrame = 0;
  };
  struct Command {
    SDL_Texture* texture = nullptr;  // null for fills
    int blend = 0;                   // an SDL_BlendMode
    int clip = -1;                   // into clips_, -1 for none
    bool fill = false;               // a rectangle of `color`
    bool copy = false;               // the whole texture copied onto `rect`, tinted by `color`
    // Triangles: a range of indices_.
    uint32_t firstIndex = 0, indexCount = 0;
    struct {
      float x, y, w, h;
    } rect{};
    Rgba8 color;
  };
  // An axis-aligned quad of one colour, as DrawContext::Quad makes them.
  struct Quad {
    float x0, y0, x1, y1;  // screen pixels
    float u0, v0, u1, v1;
    Rgba8 color;
  };

  Entry* EntryFor(const Texture& image);
  SDL_Texture* Upload(const Texture& image, SDL_Texture* reuse);
  class Staged;
  bool RegionIsSolid(Entry& entry, const Texture& image, PixelRect rect, Rgba8* color);
  SDL_Texture* ScaledCopy(const Texture& image, SDL_Texture* source, PixelRect src, int w, int h,
                          Rgba8 tint);
  // `cover`: the command hides everything queued before it.
  void Queue(Command command, bool cover);
  void QueueTriangles(SDL_Texture* texture, int blend, std::span<const Vertex> vertices,
                      std::span<const int> indices, bool cover);
  bool Visible(float x0, float y0, float x1, float y1) const;
  bool CoversOutput(const Quad& q) const;
  void DrawQuadFast(const Texture* image, Entry* entry, const Quad& q,
                    std::span<const Vertex> vertices, std::span<const int> indices);
  void Run();
  uint64_t FrameHash() const;
  void EvictScaled();

  SDL_Renderer* renderer_;
  bool software_ = false;
  bool plain_ = false;
  bool releasePixels_ = false;
  SDL_Surface* target_ = nullptr;
  std::unordered_map<const Texture*, Entry> cache_;
  std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled_;
  std::vector<SDL_Texture*> one_frame_;
  std::vector<std::weak_ptr<const Texture>> release_;  // uploaded this frame, pixels to drop
  uint64_t frame_ = 0;
  // The frame being queued.
  Color clear_;
  PixelSize output_;
  std::vector<PixelRect> clips_;
  int clip_ = -1;
  bool clipHidesAll_ = false;
  std::vector<Command> commands_;
  int lastCover_ = -1;  // the last command that hides everything before it
  std::vector<float> xy_, uv_;
  std::vector<Rgba8> colors_;  // the layout of SDL_Color
  std::vector<int> indices_;
  bool uploaded_ = false;  // a texture changed this frame
  size_t drawCalls_ = 0;
  uint64_t lastHash_ = 0;  // of the frame on the output, 0 for none
};

}  // namespace engine
