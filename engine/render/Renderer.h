#pragma once
// Draws the scene through a backend: an SDL window, an offscreen software image, or nothing.
#include <memory>
#include <string>

namespace engine {

class Input;
class Scene;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Moves the window system's events into `input`. Returns false when the backend has none.
  virtual void PumpEvents(Input& input) = 0;
};

class Renderer {
 public:
  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer();
  RenderBackend& backend() { return *backend_; }
  void Render(Scene& scene);

 private:
  std::unique_ptr<RenderBackend> backend_;
};

std::unique_ptr<RenderBackend> MakeNullRenderBackend();

}  // namespace engine
