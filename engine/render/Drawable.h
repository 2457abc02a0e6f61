#pragma once
// Base of every component that draws, and the context it draws through.
//
// A drawable draws in its node's local units; the context maps them to screen pixels for
// the current camera (node world transform, then camera). The tint is the node's own
// `color`: colours are not inherited from parents.
#include <span>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;
class Texture;
class Renderer;

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Pixels per local unit along each local axis.
  float ScaleX() const;
  float ScaleY() const;
};

class DrawContext {
 public:
  DrawContext(Renderer& renderer, RenderBackend& backend, const Camera& camera,
              Affine2 local_to_screen, Color tint)
      : renderer_(renderer),
        backend_(backend),
        camera_(camera),
        transform_(local_to_screen),
        tint_(tint) {}

  Renderer& renderer() const { return renderer_; }
  const Camera& camera() const { return camera_; }
  const Affine2& transform() const { return transform_; }
  Color tint() const { return tint_; }

  // A quad over `rect` (local units, y up; x, y is the lower-left corner). The colour is
  // multiplied with the tint. A null image fills with the colour.
  void Quad(const Texture* image, Rect rect, UvRect uv, Color color = Color::White());
  // Triangles in local units; colours are multiplied with the tint.
  void Triangles(const Texture* image, std::span<const Vertex> local_vertices,
                 std::span<const int> indices);

 private:
  Renderer& renderer_;
  RenderBackend& backend_;
  const Camera& camera_;
  Affine2 transform_;
  Color tint_;
};

class Drawable : public Component {
 public:
  virtual void Draw(DrawContext& ctx) = 0;
};

}  // namespace engine
