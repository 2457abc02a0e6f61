#pragma once
// Breaking coloured text into lines: hard breaks at "\n", soft breaks at spaces and between
// CJK characters (those scripts have no spaces), and a word wider than the line is cut
// between characters. Pure over a measuring function, so it is tested without fonts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ColorCodes.h"

namespace engine {

struct TextPiece {
  std::u32string text;
  Color color;
};

struct TextLine {
  std::vector<TextPiece> pieces;
  float width = 0;
  std::u32string Text() const;
};

// The width of a piece of text in the caller's units.
using MeasureFn = std::function<float(std::u32string_view)>;

// `max_width` <= 0: no wrapping. Spaces at a soft break are dropped.
std::vector<TextLine> LayoutText(const std::vector<ColoredRun>& runs, const MeasureFn& measure,
                                 float max_width);

// Invalid UTF-8 becomes U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
bool IsCjk(char32_t cp);

}  // namespace engine
