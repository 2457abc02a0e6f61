/*
 * Turns a named frame of a sprite collection into textured quads in the node's local space, where
 * y points up while image rows run down. Each Draw resolves the frame, finds the lower-left corner
 * from the pivot, and then emits one quad, up to nine slices, or a grid of tiles. A missing
 * collection or frame ends the draw early. The frame is looked up by name on each call, so a
 * change of collection or name shows at the next draw.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A tiled area is cut off at this many tiles: a runaway size must not stall the frame.
constexpr int kMaxTiles = 20000;

// The lower-left corner of a box of `size` placed by a pivot given from the top-left.
Vec2 PivotOrigin(Vec2 size, Vec2 pivot) {
  // The y part is turned over because the pivot counts down from the top. A 2x4 box with pivot
  // (0.5, 1) starts at (-1, 0), so its bottom edge rests on the node's origin.
  return {-pivot.x * size.x, -(1 - pivot.y) * size.y};
}

}  // namespace

void Sprite::SetFrame(std::string frame) {
  // Only a new name allows another warning; setting the same missing name every frame does not
  // fill the log.
  if (frame != frame_) warned_ = false;
  frame_ = std::move(frame);
}

void Sprite::SetSprite(std::shared_ptr<const SpriteCollection> c, std::string frame) {
  collection = std::move(c);
  // The warning is always allowed again, as a name the old collection had may be missing from the
  // new one.
  warned_ = false;
  frame_ = std::move(frame);
}

const SpriteFrame* Sprite::ResolveFrame() const {
  if (!collection) return nullptr;
  const SpriteFrame* f = collection->Find(frame_);
  // warned_ is mutable so that this const lookup, which runs on every draw, can log a missing
  // frame just once.
  if (!f && !warned_) {
    warned_ = true;
    Log::Warn("render: sprite frame '{}' not in collection '{}'", frame_, collection->name());
  }
  return f;
}

float Sprite::EffectivePixelsPerUnit() const {
  if (pixelsPerUnit > 0) return pixelsPerUnit;
  return collection ? collection->pixelsPerUnit() : 1;
}

Vec2 Sprite::FrameSize() const {
  const SpriteFrame* f = ResolveFrame();
  if (!f) return {};
  const float ppu = EffectivePixelsPerUnit();
  return {static_cast<float>(f->rect.w) / ppu, static_cast<float>(f->rect.h) / ppu};
}

void Sprite::Draw(DrawContext& ctx) {
  const SpriteFrame* f = ResolveFrame();
  if (!f) return;
  const Vec2 size = FrameSize();
  const Vec2 o = PivotOrigin(size, f->pivot);
  UvRect uv = collection->Uv(*f);
  // Swapping the texture edges mirrors the picture inside the same quad; the pivot and the quad's
  // position do not change.
  if (flipX) std::swap(uv.u0, uv.u1);
  if (flipY) std::swap(uv.v0, uv.v1);
  ctx.Quad(&collection->image(), {o.x, o.y, size.x, size.y}, uv);
}

void SlicedSprite::Draw(DrawContext& ctx) {
  const SpriteFrame* f = ResolveFrame();
  if (!f || dimensions.x <= 0 || dimensions.y <= 0) return;
  const float ppu = EffectivePixelsPerUnit();
  const Vec2 size = dimensions;
  const Vec2 o = PivotOrigin(size, f->pivot);
  float bl = static_cast<float>(f->borderLeft) / ppu, br = static_cast<float>(f->borderRight) / ppu;
  float bt = static_cast<float>(f->borderTop) / ppu, bb = static_cast<float>(f->borderBottom) / ppu;
  // Borders of 3 and 1 in a width of 2 are scaled by 0.5 to 1.5 and 0.5. They then fill the width
  // exactly and the middle column is skipped as empty.
  if (bl + br > size.x) {
    const float k = size.x / (bl + br);
    bl *= k;
    br *= k;
  }
  if (bt + bb > size.y) {
    const float k = size.y / (bt + bb);
    bt *= k;
    bb *= k;
  }
  const float iw = static_cast<float>(std::max(collection->image().width(), 1));
  const float ih = static_cast<float>(std::max(collection->image().height(), 1));
  const PixelRect& r = f->rect;
  const float xs[4] = {o.x, o.x + bl, o.x + size.x - br, o.x + size.x};
  // Listed downwards to match vs, so a row's height is ys[row] - ys[row + 1] and its quad starts
  // at the lower edge, ys[row + 1].
  const float ys[4] = {o.y + size.y, o.y + size.y - bt, o.y + bb, o.y};  // top to bottom
  // Texture cuts use the frame's full pixel borders even when the drawn borders were shrunk, so a
  // squeezed corner still shows all of its art.
  const float us[4] = {static_cast<float>(r.x) / iw, static_cast<float>(r.x + f->borderLeft) / iw,
                       static_cast<float>(r.x + r.w - f->borderRight) / iw,
                       static_cast<float>(r.x + r.w) / iw};
  const float vs[4] = {static_cast<float>(r.y) / ih, static_cast<float>(r.y + f->borderTop) / ih,
                       static_cast<float>(r.y + r.h - f->borderBottom) / ih,
                       static_cast<float>(r.y + r.h) / ih};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      const float w = xs[col + 1] - xs[col], h = ys[row] - ys[row + 1];
      if (w <= 0 || h <= 0) continue;
      ctx.Quad(&collection->image(), {xs[col], ys[row + 1], w, h},
               {us[col], vs[row], us[col + 1], vs[row + 1]});
    }
  }
}

void TiledSprite::Draw(DrawContext& ctx) {
  const SpriteFrame* f = ResolveFrame();
  if (!f || dimensions.x <= 0 || dimensions.y <= 0) return;
  const Vec2 tile = FrameSize();
  // A tile without size would never advance the loops below.
  if (tile.x <= 0 || tile.y <= 0) return;
  const Vec2 o = PivotOrigin(dimensions, f->pivot);
  const UvRect uv = collection->Uv(*f);
  const float top = o.y + dimensions.y;
  int drawn = 0;
  for (float y = 0; y < dimensions.y && drawn < kMaxTiles; y += tile.y) {
    const float h = std::min(tile.y, dimensions.y - y);
    for (float x = 0; x < dimensions.x && drawn < kMaxTiles; x += tile.x, ++drawn) {
      const float w = std::min(tile.x, dimensions.x - x);
      // The texture is cut in the same proportion as the tile. Tiles 2 wide in an area 5 wide give
      // widths 2, 2 and 1, and the last one shows the left half of the frame.
      const UvRect cut{uv.u0, uv.v0, uv.u0 + (uv.u1 - uv.u0) * (w / tile.x),
                       uv.v0 + (uv.v1 - uv.v0) * (h / tile.y)};
      ctx.Quad(&collection->image(), {o.x + x, top - y - h, w, h}, cut);
    }
  }
}

}  // namespace engine
