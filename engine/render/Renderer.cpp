#include "engine/render/Renderer.h"

namespace engine {

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}
Renderer::~Renderer() = default;
void Renderer::Render(Scene&) {}

namespace {
class NullBackend : public RenderBackend {
 public:
  void PumpEvents(Input&) override {}
};
}  // namespace

std::unique_ptr<RenderBackend> MakeNullRenderBackend() { return std::make_unique<NullBackend>(); }

}  // namespace engine
