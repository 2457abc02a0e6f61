#pragma once
// The one drawing path over an SDL_Renderer, shared by the window and the offscreen
// backends so that a screenshot shows exactly the frame the window shows.
//
// Images become SDL textures on first use and are re-uploaded only when their version
// changes; textures of images that no longer exist are freed at the end of each frame.
// An image that is not owned by a shared_ptr cannot be tracked and gets a one-frame texture.
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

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
  // Runs the queued drawing; the caller presents.
  void End();
  size_t CachedTextures() const { return cache_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Texture> image;
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
  };
  SDL_Texture* TextureFor(const Texture& image);
  SDL_Texture* Upload(const Texture& image, SDL_Texture* reuse);

  SDL_Renderer* renderer_;
  std::unordered_map<const Texture*, Entry> cache_;
  std::vector<SDL_Texture*> one_frame_;
  std::vector<float> xy_, uv_;
  std::vector<Rgba8> colors_;  // the layout of SDL_Color
};

}  // namespace engine
