#pragma once
// Board thumbnails drawn from the layouts themselves: the board's shape in small, each tile a
// little ivory block with a darker body edge, lower layers shaded darker and each layer shifted
// up and left like the real stacks. Every board therefore has a thumbnail without shipping
// pictures, and a new layout gets one the day it is added.
//
// The cache keeps the most recently used pictures per board file (a layout that cannot be read
// is remembered as "none", so it is looked up once): a few screens of list rows, so that
// scrolling back finds them, while the lists hold pictures only for the rows in view. Pictures
// are shared: a row keeps showing its picture even after the cache has let it go.
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"
#include "engine/render/Texture.h"
#include "game/board/rules/LayoutReader.h"

namespace engine {
class Resources;
}

namespace game {

namespace thumbnails {
inline constexpr int kCellWidth = 3;   // pixels per grid column (half a tile)
inline constexpr int kCellHeight = 4;  // pixels per grid row
inline constexpr int kLayerShift = 1;  // pixels up and left per layer

// The picture of a layout; an empty layout gives a fully transparent picture.
std::shared_ptr<engine::Texture> RenderThumbnail(const rules::Layout& layout);
}  // namespace thumbnails

class ThumbnailCache {
 public:
  explicit ThumbnailCache(size_t capacity = 96) : capacity_(capacity) {}

  // The thumbnail of `boardFile` (a path under "boards/" of `resources`), or null when its
  // layout cannot be read (or there are no resources to read it from).
  std::shared_ptr<const engine::Texture> Get(const engine::Resources* resources,
                                             const std::string& boardFile);

  size_t size() const { return entries_.size(); }
  // Layouts read so far (a cached file is not read again).
  int reads() const { return reads_; }

 private:
  struct Entry {
    std::shared_ptr<const engine::Texture> texture;
    std::list<std::string>::iterator order;
  };
  size_t capacity_;
  std::list<std::string> order_;  // most recent first
  std::map<std::string, Entry> entries_;
  int reads_ = 0;
};

// Draws a thumbnail centred on its node, fitted into `size` (local units), keeping its shape.
class BoardThumbnail : public engine::Drawable {
 public:
  std::shared_ptr<const engine::Texture> texture;
  engine::Vec2 size{64, 40};

  // The drawn rectangle in local units; empty without a picture.
  engine::Rect DrawnRect() const;
  void Draw(engine::DrawContext& ctx) override;
};

}  // namespace game
