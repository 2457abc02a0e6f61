/*
 * Turns a board layout into a small texture, keeps recent textures by board file name, and fits
 * one into the box of a scene node. `ThumbnailCache::Get` reads and parses the layout on a miss
 * and paints it through `RenderThumbnail`. `BoardThumbnail` then scales whatever texture it was
 * given, so it needs neither the cache nor the layout. In the cache, list and map must change
 * together, because each map entry holds an iterator into the list.
 */
#include "game/catalogue/screens/BoardThumbnail.h"

#include <algorithm>

#include "engine/res/Resources.h"
#include "engine/runtime/Services.h"

namespace game {
namespace thumbnails {
namespace {

constexpr engine::Rgba8 kFace{242, 234, 216, 255};
constexpr engine::Rgba8 kEdge{112, 92, 70, 255};
constexpr engine::Rgba8 kRim{170, 150, 124, 255};

engine::Rgba8 Shade(engine::Rgba8 c, float f) {
  // Clamping before the cast keeps the product within a byte; alpha is passed through unshaded.
  auto ch = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

void FillRect(engine::Texture& t, int x, int y, int w, int h, engine::Rgba8 c) {
  for (int yy = y; yy < y + h; ++yy) {
    for (int xx = x; xx < x + w; ++xx) t.Set(xx, yy, c);
  }
}

}  // namespace

std::shared_ptr<engine::Texture> RenderThumbnail(const rules::Layout& layout) {
  // Each layer moves a tile one pixel up and left, so this margin keeps the highest layer at
  // non-negative coordinates. The extra pixel in width and height holds the edge, which is drawn
  // one pixel further right and down.
  const int margin = (rules::NUM_LAYERS - 1) * kLayerShift;
  const int w = rules::NUM_COLUMNS * kCellWidth + margin + 1;
  const int h = rules::NUM_ROWS * kCellHeight + margin + 1;
  auto t = std::make_shared<engine::Texture>(w, h);
  int top = 0;
  for (const rules::Anchor& a : layout.anchors) top = std::max(top, a.layer);
  std::vector<rules::Anchor> sorted = layout.anchors;
  std::sort(sorted.begin(), sorted.end());  // layer, row, column: lower layers first
  const int tw = 2 * kCellWidth, th = 2 * kCellHeight;
  for (const rules::Anchor& a : sorted) {
    // The top layer at full brightness, each layer below a little darker.
    const float f = 1.0f - 0.09f * static_cast<float>(top - a.layer);
    const int x = margin + a.column * kCellWidth - a.layer * kLayerShift;
    const int y = margin + a.row * kCellHeight - a.layer * kLayerShift;
    // Later fills cover earlier ones: the face hides all but the rim's last column and row, and
    // the edge shows as a line beyond those.
    FillRect(*t, x + 1, y + 1, tw, th, Shade(kEdge, f));
    FillRect(*t, x, y, tw, th, Shade(kRim, f));
    FillRect(*t, x, y, tw - 1, th - 1, Shade(kFace, f));
  }
  t->Touch();
  return t;
}

}  // namespace thumbnails

std::shared_ptr<const engine::Texture> ThumbnailCache::Get(const engine::Resources* resources,
                                                           const std::string& boardFile) {
  if (auto it = entries_.find(boardFile); it != entries_.end()) {
    // `splice` relinks the list node without invalidating iterators, so the one stored in the
    // entry stays valid.
    order_.splice(order_.begin(), order_, it->second.order);
    return it->second.texture;
  }
  std::shared_ptr<const engine::Texture> texture;
  if (resources) {
    ++reads_;
    if (auto text = resources->ReadText("boards/" + boardFile)) {
      const rules::LayoutRead read = rules::ReadLayout(*text);
      if (!read.layout.anchors.empty()) texture = thumbnails::RenderThumbnail(read.layout);
    }
  }
  // The name goes into the list first, so that the entry can store its iterator.
  order_.push_front(boardFile);
  entries_[boardFile] = {texture, order_.begin()};
  while (entries_.size() > capacity_ && !order_.empty()) {
    // Erase from the map before popping, since the key is read from the list's last node.
    entries_.erase(order_.back());
    order_.pop_back();
  }
  return texture;
}

engine::Rect BoardThumbnail::DrawnRect() const {
  if (!texture || texture->empty() || size.x <= 0 || size.y <= 0) return {};
  const float tw = static_cast<float>(texture->width());
  const float th = static_cast<float>(texture->height());
  // The smaller ratio fits both sides: a 100 by 80 texture in a 64 by 40 box scales by 0.5 to 50
  // by 40, placed at (-25, -20).
  const float scale = std::min(size.x / tw, size.y / th);
  const float w = tw * scale, h = th * scale;
  return {-w / 2, -h / 2, w, h};
}

void BoardThumbnail::Draw(engine::DrawContext& ctx) {
  const engine::Rect r = DrawnRect();
  if (r.w <= 0) return;
  ctx.Quad(texture.get(), r, {});
}

}  // namespace game
