/*
 * Turns the scene tree into backend calls, one camera at a time. Render sorts the cameras and runs
 * DrawCamera for each enabled one; that walks the tree with Collect, sorts the gathered items by
 * depth and draws them. Collect also resolves nested clips into clips_, and items refer to them by
 * index, so a clip survives the reordering by z. Both lists are scratch storage, rebuilt for each
 * camera.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ClipRect.h"
#include "engine/render/Drawable.h"
#include "engine/render/Fonts.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Inherits CanDraw() == false, so Render returns before BeginFrame and the last draw count stays
// 0.
class NullBackend : public RenderBackend {
 public:
  explicit NullBackend(PixelSize size) : size_(size) {}
  void PumpEvents(Input&) override {}
  PixelSize ScreenSize() const override { return size_; }

 private:
  PixelSize size_;
};

// Node local units to screen pixels: the node's world transform, then the camera.
Affine2 LocalToScreen(const Node& node, const Camera& camera) {
  // An affine map is fixed by where the origin and the two unit points land. With 2 pixels per
  // unit, y up in the world and the node at pixel (100, 50), this gives sx = (2, 0), sy = (0, -2),
  // so = (100, 50).
  const Vec3 o = node.LocalToWorld({0, 0, 0});
  const Vec3 ex = node.LocalToWorld({1, 0, 0});
  const Vec3 ey = node.LocalToWorld({0, 1, 0});
  const Vec2 so = camera.WorldToScreen(o);
  const Vec2 sx = camera.WorldToScreen(ex) - so;
  const Vec2 sy = camera.WorldToScreen(ey) - so;
  return {sx.x, sx.y, sy.x, sy.y, so.x, so.y};
}

PixelRect Intersect(PixelRect a, PixelRect b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that do not meet get size 0, not a negative one: x 0..10 with x 20..25 gives x0 =
  // 20, x1 = 10, width 0. Such a clip still counts as a clip.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : MakeNullRenderBackend()),
      sprites_(std::make_unique<SpriteLibrary>()),
      fonts_(std::make_unique<FontLibrary>()) {}

Renderer::~Renderer() = default;

Camera& Renderer::Add(std::unique_ptr<Camera> camera) {
  camera->AttachTo(backend_.get());
  // The reference stays good while the vector grows or is sorted, because only the owning pointers
  // move. It ends with RemoveCamera, which destroys the camera.
  Camera& ref = *camera;
  cameras_.push_back(std::move(camera));
  SortCameras();
  return ref;
}

void Renderer::SortCameras() {
  // Stable, so of two cameras with equal depth the one added later draws on top.
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const auto& a, const auto& b) { return a->depth < b->depth; });
}

GameCamera& Renderer::AddGameCamera() {
  auto c = std::make_unique<GameCamera>();
  GameCamera& ref = *c;
  Add(std::move(c));
  return ref;
}

InterfaceCamera& Renderer::AddInterfaceCamera() {
  auto c = std::make_unique<InterfaceCamera>();
  InterfaceCamera& ref = *c;
  Add(std::move(c));
  return ref;
}

void Renderer::RemoveCamera(const Camera* camera) {
  std::erase_if(cameras_, [&](const auto& c) { return c.get() == camera; });
}

GameCamera* Renderer::gameCamera() const {
  for (auto& c : cameras_) {
    if (auto* g = dynamic_cast<GameCamera*>(c.get())) return g;
  }
  return nullptr;
}

InterfaceCamera* Renderer::interfaceCamera() const {
  for (auto& c : cameras_) {
    if (auto* i = dynamic_cast<InterfaceCamera*>(c.get())) return i;
  }
  return nullptr;
}

// Appends the screen box of `clip`, cut down by the box at index `parent` (-1 for none), and
// returns its index. A rotated rectangle clips to the upright box around its four corners.
int Renderer::PushClip(const ClipRect& clip, const Camera& camera, int parent) {
  const Affine2 t = LocalToScreen(clip.node(), camera);
  const Rect r = clip.LocalRect();
  const Vec2 corners[4] = {t.Apply({r.x, r.y}), t.Apply({r.x + r.w, r.y}),
                           t.Apply({r.x, r.y + r.h}), t.Apply({r.x + r.w, r.y + r.h})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  auto px = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e8f, 1e8f))); };
  // Rounds the edges and subtracts, so rectangles that share an edge leave no gap: 10.4..20.6
  // becomes 10..21, width 11. The clamp in px keeps the conversion and the differences within int.
  PixelRect box{px(x0), px(y0), px(x1) - px(x0), px(y1) - px(y0)};
  if (parent >= 0) box = Intersect(box, clips_[static_cast<size_t>(parent)]);
  clips_.push_back(box);
  return static_cast<int>(clips_.size()) - 1;
}

// `clip` is passed by value, so a clip found here reaches this node's drawables and its children
// but not its siblings. Only the first enabled ClipRect of a node counts.
void Renderer::Collect(Node& node, const Camera& camera, int clip) {
  if (!node.active() || node.destroyed()) return;
  const bool visible = camera.RendersLayer(node.layer);
  // A clip applies to its node's subtree whatever the layers below it.
  for (const auto& c : node.components()) {
    if (auto* cr = dynamic_cast<ClipRect*>(c.get()); cr && cr->enabled) {
      clip = PushClip(*cr, camera, clip);
      break;
    }
  }
  if (visible) {
    float z = 0;
    bool have_z = false;
    for (const auto& c : node.components()) {
      auto* d = dynamic_cast<Drawable*>(c.get());
      if (!d || !d->enabled) continue;
      if (!have_z) {
        z = node.WorldPosition().z;
        have_z = true;
      }
      items_.push_back({z, d, clip});
    }
  }
  // Children are visited even when this node's layer is not rendered; each one's own layer
  // decides.
  for (const auto& child : node.children()) Collect(*child, camera, clip);
}

void Renderer::DrawCamera(Scene& scene, const Camera& camera) {
  items_.clear();
  clips_.clear();
  Collect(scene.root(), camera, -1);
  // Farther items first; the stable sort keeps tree order where z is equal.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.z > b.z; });
  int current = -1;
  backend_->SetClip(nullptr);
  for (const Item& it : items_) {
    // Changes the backend's clip only when it differs from the previous item's. The start value -1
    // matches the cleared clip set just above.
    if (it.clip != current) {
      current = it.clip;
      backend_->SetClip(current >= 0 ? &clips_[static_cast<size_t>(current)] : nullptr);
    }
    Node& n = it.drawable->node();
    DrawContext ctx(*this, *backend_, camera, LocalToScreen(n, camera), n.color);
    it.drawable->Draw(ctx);
  }
  backend_->SetClip(nullptr);
  lastDrawCount_ += items_.size();
}

void Renderer::Render(Scene& scene) {
  lastDrawCount_ = 0;
  if (!backend_->CanDraw()) return;
  backend_->BeginFrame(clearColor);
  SortCameras();  // depths may have changed since the cameras were added
  for (const auto& c : cameras_) {
    if (c->enabled) DrawCamera(scene, *c);
  }
  backend_->EndFrame();
}

void Renderer::Present() {
  if (backend_->CanDraw()) backend_->Present();
}

std::unique_ptr<RenderBackend> MakeNullRenderBackend() {
  return MakeNullRenderBackend({1280, 720});
}

std::unique_ptr<RenderBackend> MakeNullRenderBackend(PixelSize screen) {
  return std::make_unique<NullBackend>(screen);
}

}  // namespace engine
