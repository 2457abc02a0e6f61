#pragma once
// Draws the scene through a backend: an SDL window, an offscreen software image, or nothing.
//
// Usage (an offscreen frame of 1280x720 saved as a PNG, as the screenshot command does;
// includes engine/render/OffscreenBackend.h and engine/runtime/Runtime.h):
//
//   auto backend = engine::MakeOffscreenRenderBackend(1280, 720);
//   engine::OffscreenBackend* image = backend.get();
//   auto renderer = std::make_unique<engine::Renderer>(std::move(backend));
//   engine::GameCamera& game = renderer->AddGameCamera();   // every layer but 8
//   game.orthographicSize = 7.5f;
//   engine::InterfaceCamera& ui = renderer->AddInterfaceCamera();  // layer 8
//   ui.scaleMode = engine::InterfaceCamera::ScaleMode::FitWidth;
//   engine::Backends b;
//   b.renderer = std::move(renderer);
//   engine::Runtime rt(std::move(b));  // ... build the scene ...
//   rt.Step(1.0 / 60);                 // draws one frame
//   image->SavePng("shot.png");
//
// A window instead: engine::MakeWindowRenderBackend(1280, 720) (WindowBackend.h).
//
// Each frame every enabled camera, in increasing depth, draws the active nodes whose layer
// it renders, back to front by world z (larger z is farther and drawn first), ties in tree
// order. Inactive nodes hide their whole subtree.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class ClipRect;
class Drawable;
class FontLibrary;
class Input;
class Node;
class Scene;
class SpriteLibrary;

class Renderer {
 public:
  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer();
  RenderBackend& backend() { return *backend_; }
  const RenderBackend& backend() const { return *backend_; }

  GameCamera& AddGameCamera();
  InterfaceCamera& AddInterfaceCamera();
  void RemoveCamera(const Camera* camera);
  const std::vector<std::unique_ptr<Camera>>& cameras() const { return cameras_; }
  // The first camera of each kind, or null.
  GameCamera* gameCamera() const;
  InterfaceCamera* interfaceCamera() const;

  SpriteLibrary& sprites() { return *sprites_; }
  FontLibrary& fonts() { return *fonts_; }
  int MaxTextureSize() const { return backend_->MaxTextureSize(); }

  Color clearColor = Color::Black();
  void Render(Scene& scene);
  // Shows the frame Render drew.
  void Present();
  // Drawables drawn in the last frame, over all cameras.
  size_t lastDrawCount() const { return lastDrawCount_; }

 private:
  struct Item {
    float z;
    Drawable* drawable;
    int clip;  // index into clips_, -1 for none
  };
  void Collect(Node& node, const Camera& camera, int clip);
  int PushClip(const ClipRect& clip, const Camera& camera, int parent);
  void DrawCamera(Scene& scene, const Camera& camera);
  Camera& Add(std::unique_ptr<Camera> camera);
  void SortCameras();

  std::unique_ptr<RenderBackend> backend_;
  std::vector<std::unique_ptr<Camera>> cameras_;
  std::unique_ptr<SpriteLibrary> sprites_;
  std::unique_ptr<FontLibrary> fonts_;
  std::vector<Item> items_;
  std::vector<PixelRect> clips_;
  size_t lastDrawCount_ = 0;
};

// Draws nothing; reports a fixed screen size so that cameras still convert coordinates.
std::unique_ptr<RenderBackend> MakeNullRenderBackend();
std::unique_ptr<RenderBackend> MakeNullRenderBackend(PixelSize screen);

}  // namespace engine
