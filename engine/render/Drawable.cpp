/*
 * Maps shapes from a node's local units to the screen and hands them to the backend as triangles,
 * with each vertex colour multiplied by the tint on the way.
 */
#include "engine/render/Drawable.h"

#include <cmath>
#include <vector>

namespace engine {

// Length of the local x unit vector after the transform, so rotation leaves it alone: a = 0, b = 2
// gives 2.
float Affine2::ScaleX() const {
  return std::sqrt(a * a + b * b);
}
float Affine2::ScaleY() const {
  return std::sqrt(c * c + d * d);
}

void DrawContext::Quad(const Texture* image, Rect r, UvRect uv, Color color) {
  const Color c = color * tint_;
  // Nothing visible is left, so the backend gets no call.
  if (c.a <= 0) return;
  // Corners: top-left, top-right, bottom-right, bottom-left (local y up).
  const Vertex v[4] = {
      {transform_.Apply({r.x, r.y + r.h}), c, {uv.u0, uv.v0}},
      {transform_.Apply({r.x + r.w, r.y + r.h}), c, {uv.u1, uv.v0}},
      {transform_.Apply({r.x + r.w, r.y}), c, {uv.u1, uv.v1}},
      {transform_.Apply({r.x, r.y}), c, {uv.u0, uv.v1}},
  };
  static constexpr int kIdx[6] = {0, 1, 2, 0, 2, 3};
  backend_.DrawTriangles(image, v, kIdx);
}

void DrawContext::Triangles(const Texture* image, std::span<const Vertex> local_vertices,
                            std::span<const int> indices) {
  std::vector<Vertex> v(local_vertices.begin(), local_vertices.end());
  for (Vertex& x : v) {
    x.position = transform_.Apply(x.position);
    x.color = x.color * tint_;
  }
  backend_.DrawTriangles(image, v, indices);
}

}  // namespace engine
