#pragma once
// Drawables made of sprite frames: a plain frame, a nine-slice stretched to a size, and a
// frame repeated over an area.
//
// Sizes are in the node's local units. A frame of P pixels is P / pixelsPerUnit units long,
// where pixelsPerUnit is the collection's (4x art has twice the pixels per unit of 2x art,
// so both draw the same size) unless the sprite sets its own. A frame name the collection
// does not have draws nothing and is logged once.
#include <memory>
#include <string>

#include "engine/render/Drawable.h"
#include "engine/render/SpriteCollection.h"

namespace engine {

class Sprite : public Drawable {
 public:
  Sprite() = default;
  Sprite(std::shared_ptr<const SpriteCollection> collection, std::string frame)
      : collection(std::move(collection)), frame_(std::move(frame)) {}

  std::shared_ptr<const SpriteCollection> collection;
  float pixelsPerUnit = 0;  // 0: the collection's
  bool flipX = false, flipY = false;

  const std::string& frame() const { return frame_; }
  void SetFrame(std::string frame);
  void SetSprite(std::shared_ptr<const SpriteCollection> c, std::string frame);
  // The drawn frame's size in local units; zero when the frame is missing.
  Vec2 FrameSize() const;

  void Draw(DrawContext& ctx) override;

 protected:
  const SpriteFrame* ResolveFrame() const;
  float EffectivePixelsPerUnit() const;

 private:
  std::string frame_;
  mutable bool warned_ = false;
};

// Nine-slice: the corners keep their size, the edges stretch along one axis, the centre
// along both. Borders larger than the size shrink in proportion.
class SlicedSprite : public Sprite {
 public:
  using Sprite::Sprite;
  Vec2 dimensions{1, 1};
  bool fillCenter = true;
  void Draw(DrawContext& ctx) override;
};

// The frame repeated from the area's top-left corner; the last row and column are cut.
class TiledSprite : public Sprite {
 public:
  using Sprite::Sprite;
  Vec2 dimensions{1, 1};
  void Draw(DrawContext& ctx) override;
};

}  // namespace engine
