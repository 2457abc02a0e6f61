/*
 * Turns label text into one texture and draws it as a single quad. Measure and Draw each build a
 * Key from the current fields and call Build only when it differs from the key of their own cached
 * block, so fields can be changed freely without a dirty flag. Keeping two blocks stops a
 * measurement at another scale from discarding the drawn image. Build works in pixels, and its
 * callers divide by the pixels per unit to get local units.
 */
#include "engine/render/TextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/ColorCodes.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"
#include "engine/scene/Services.h"

namespace engine {

namespace {

constexpr int kMaxPx = 512;
constexpr int kMaxImageSide = 8192;
// Measuring happens at a scale where the font is at least this many pixels, so labels
// sized in small world units still measure well.
constexpr float kMeasurePx = 32;

// Fraction of the block left of / below the node's origin, per anchor.
Vec2 AnchorFraction(TextLabel::Anchor a) {
  // Relies on the enum order: value = row * 3 + column, rows from the top. LowerCenter is 7,
  // giving x = 1 / 2 = 0.5 and y = 1 - 2 / 2 = 0.
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) / 2.0f, 1.0f - static_cast<float>(i / 3) / 2.0f};
}

}  // namespace

FontLibrary* TextLabel::Fonts() const {
  Services& s = services();
  return s.renderer ? &s.renderer->fonts() : nullptr;
}

TextLabel::Key TextLabel::MakeKey(float ppu) const {
  Key k;
  k.text = text_;
  k.font = font;
  k.px = static_cast<int>(std::lround(std::clamp(size * ppu, 0.0f, static_cast<float>(kMaxPx))));
  // A positive width becomes at least 1 pixel because 0 turns wrapping off; the upper limit keeps
  // the rounded value within int.
  k.wrapPx =
      maxWidth > 0 ? std::max(1, static_cast<int>(std::lround(std::min(maxWidth * ppu, 1e6f)))) : 0;
  k.spacing = lineSpacing;
  k.alignment = alignment;
  return k;
}

void TextLabel::Build(const Key& key, bool draw, Block& out) {
  out = Block{};
  // Stored before the early returns, so a label that yields nothing is not built again until its
  // key changes.
  out.key = key;
  FontLibrary* fonts = Fonts();
  if (!fonts || key.px <= 0 || key.text.empty()) return;
  if (!fonts->Available(key.font)) {
    if (!warned_) Log::Warn("render: label '{}' has no font to draw with", node().name());
    warned_ = true;
    return;
  }
  auto measure = [&](std::u32string_view s) { return fonts->Measure(key.font, key.px, s); };
  const std::vector<TextLine> lines =
      LayoutText(ParseColorCodes(key.text), measure, static_cast<float>(key.wrapPx));
  const FontMetrics m = fonts->Metrics(key.font, key.px);
  const int height = m.ascent + m.descent;
  const int step = std::max(1, static_cast<int>(std::lround(static_cast<float>(m.lineSkip) *
                                                            std::max(key.spacing, 0.0f))));
  float width = 0;
  for (const TextLine& l : lines) width = std::max(width, l.width);
  const int n = static_cast<int>(lines.size());
  out.lines = n;
  // The last line adds its full height, not a step: 3 lines with step 30 and height 28 take 2 * 30
  // + 28 = 88 pixels.
  out.sizePx = {width, static_cast<float>(n > 0 ? (n - 1) * step + height : 0)};
  if (!draw || width <= 0 || out.sizePx.y <= 0) return;
  const int iw = std::min(static_cast<int>(std::ceil(width)), kMaxImageSide);
  const int ih = std::min(static_cast<int>(out.sizePx.y), kMaxImageSide);
  auto image = std::make_shared<Texture>(iw, ih);
  for (int i = 0; i < n && i * step < ih; ++i) {
    const TextLine& l = lines[static_cast<size_t>(i)];
    float x = 0;
    if (key.alignment == Alignment::Center) x = (width - l.width) / 2;
    if (key.alignment == Alignment::Right) x = width - l.width;
    fonts->DrawLine(key.font, key.px, l.pieces, *image, static_cast<int>(std::lround(x)), i * step);
  }
  out.image = std::move(image);
  ++renderCount_;
}

Vec2 TextLabel::Measure() {
  // A size of 0.5 gives 32 / 0.5 = 64 pixels per unit, and the result is scaled back by 1 / 64.
  const float ppu = size > 0 && size < kMeasurePx ? kMeasurePx / size : 1;
  const Key key = MakeKey(ppu);
  if (!(measured_.key == key)) Build(key, false, measured_);
  return measured_.sizePx * (1 / ppu);
}

int TextLabel::LineCount() {
  Measure();
  return measured_.lines;
}

void TextLabel::Draw(DrawContext& ctx) {
  const float ppu = ctx.transform().ScaleY();
  // Written as a negation so that NaN is rejected too.
  if (!(ppu > 0) || !std::isfinite(ppu)) return;
  const Key key = MakeKey(ppu);
  if (!(drawn_.key == key)) Build(key, true, drawn_);
  if (!drawn_.image) return;
  const Vec2 size_units = {static_cast<float>(drawn_.image->width()) / ppu,
                           static_cast<float>(drawn_.image->height()) / ppu};
  const Vec2 a = AnchorFraction(anchor);
  // Uses the uncut block size, so the anchor stays put when the image hits its side limit. Y
  // points up: UpperLeft puts the bottom at minus the block height and the top at 0.
  const Rect r{-a.x * drawn_.sizePx.x / ppu, -a.y * drawn_.sizePx.y / ppu, size_units.x,
               size_units.y};
  // The block's top edge sits at r.y + block height; the image may have been cut shorter.
  const float top = r.y + drawn_.sizePx.y / ppu;
  ctx.Quad(drawn_.image.get(), {r.x, top - size_units.y, size_units.x, size_units.y}, {});
}

}  // namespace engine
