#pragma once
// A text label: UTF-8 text with inline colour codes (ColorCodes.h), "\n" line breaks,
// optional wrapping to a width, alignment of lines and an anchor for the whole block.
//
// Sizes are in the node's local units: `size` is the font's pixel size when one local unit
// is one screen pixel. The label renders its text into an image at the pixel size it has on
// screen (so it stays crisp at every scale) and keeps that image until the text, font,
// size, wrap width, spacing or alignment changes; the node's tint needs no new image.
#include <memory>
#include <string>

#include "engine/render/Drawable.h"
#include "engine/render/Texture.h"

namespace engine {

class FontLibrary;

class TextLabel : public Drawable {
 public:
  enum class Anchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
  };
  enum class Alignment { Left, Center, Right };

  TextLabel() = default;
  explicit TextLabel(std::string text) : text_(std::move(text)) {}

  std::string font = "sans";
  float size = 24;
  float lineSpacing = 1;  // multiplies the font's line distance
  float maxWidth = 0;     // wrap width in local units; 0: no wrapping
  Anchor anchor = Anchor::MiddleCenter;
  Alignment alignment = Alignment::Center;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  // The block's size in local units, and its line count, as it would be drawn.
  Vec2 Measure();
  int LineCount();
  // How many times the text image was rendered (tests check the cache with it).
  int renderCount() const { return renderCount_; }

  void Draw(DrawContext& ctx) override;

 private:
  struct Key {
    std::string text, font;
    int px = 0, wrapPx = 0;
    float spacing = 0;
    Alignment alignment = Alignment::Center;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Block {
    Key key;
    std::shared_ptr<Texture> image;  // null when nothing is drawn
    Vec2 sizePx;
    int lines = 0;
  };
  FontLibrary* Fonts() const;
  Key MakeKey(float pixels_per_unit) const;
  // Lays out (and, when `draw`, renders) the text for `key` into `out`.
  void Build(const Key& key, bool draw, Block& out);

  std::string text_;
  Block drawn_;     // for the last draw
  Block measured_;  // for Measure, at a fixed reference scale
  int renderCount_ = 0;
  bool warned_ = false;
};

}  // namespace engine
