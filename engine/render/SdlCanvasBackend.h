#pragma once
// What the window and the offscreen backends share: every frame goes through one SdlCanvas
// over the backend's SDL_Renderer, so a screenshot shows exactly the frame the window shows.
// A backend makes its renderer, hands it to AttachRenderer, and calls DetachRenderer before
// the renderer goes (the canvas holds textures of it).
#include <memory>
#include <span>
#include <string>

#include "engine/render/RenderBackend.h"

struct SDL_Renderer;

namespace engine {

class SdlCanvas;

class SdlCanvasBackend : public RenderBackend {
 public:
  ~SdlCanvasBackend() override;

  // A renderer is attached: frames can be drawn.
  bool ok() const { return canvas_ != nullptr; }

  int MaxTextureSize() const override;
  bool CanDraw() const override { return ok(); }
  void Prepare(const Texture& image) override;
  std::shared_ptr<StagedUpload> Stage(int width, int height) override;
  void Prepare(const Texture& image, StagedUpload* filled) override;
  void BeginFrame(Color clear) override;
  void SetClip(const PixelRect* clip) override;
  void DrawTriangles(const Texture* image, std::span<const Vertex> vertices,
                     std::span<const int> indices) override;
  void EndFrame() override;
  // A frame that repeats the one shown is not drawn again, nor presented.
  void Present() override;
  std::string Describe() const override;

  // Pictures decoded from files drop their pixels once uploaded (see SdlCanvas); for
  // renderers that keep their own copy of each texture.
  void ReleasePixelsAfterUpload(bool release);
  // The renderer lost its textures: each is made again from its picture when next drawn.
  void DeviceReset();
  // SDL drawing calls of the last frame drawn (a run of one texture and blend mode is one).
  size_t DrawCalls() const;

 protected:
  SdlCanvasBackend();
  void AttachRenderer(SDL_Renderer* renderer);
  void DetachRenderer();
  // Null while no renderer is attached.
  SdlCanvas* canvas() const { return canvas_.get(); }

 private:
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlCanvas> canvas_;
  bool drawn_ = false;  // the last EndFrame drew
};

}  // namespace engine
