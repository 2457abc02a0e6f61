/*
 * Breaks coloured UTF-8 runs into measured lines. LayoutText flattens the runs into one glyph
 * array, splits it at newlines and hands each index range to WrapHardLine, which packs tokens
 * greedily and emits lines through LineBuilder. Since ranges span runs, a colour change inside a
 * word does not create a break. The UTF-8 functions replace what they cannot convert with U+FFFD
 * instead of failing.
 */
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

struct Glyph {
  char32_t cp;
  size_t color;
};

struct Token {
  size_t begin, end;
  bool space;
};

// Holds references only, so the glyphs, colours, measure function and output must outlive it.
class LineBuilder {
 public:
  LineBuilder(const std::vector<Glyph>& glyphs, const std::vector<Color>& colors,
              const MeasureFn& measure, std::vector<TextLine>& out)
      : glyphs_(glyphs), colors_(colors), measure_(measure), out_(out) {}

  float Width(size_t begin, size_t end) const {
    std::u32string s;
    for (size_t i = begin; i < end; ++i) s.push_back(glyphs_[i].cp);
    return measure_(s);
  }

  void Emit(size_t begin, size_t end) {
    TextLine line;
    for (size_t i = begin; i < end; ++i) {
      const Color c = colors_[glyphs_[i].color];
      // Colours are compared by value, so neighbouring runs of equal colour merge into one piece.
      if (line.pieces.empty() || !(line.pieces.back().color == c)) line.pieces.push_back({{}, c});
      line.pieces.back().text.push_back(glyphs_[i].cp);
    }
    // Pieces are measured one by one, so the sum may differ from Width() over the same range if
    // the measure function is not additive.
    for (const TextPiece& p : line.pieces) line.width += measure_(p.text);
    out_.push_back(std::move(line));
  }

 private:
  const std::vector<Glyph>& glyphs_;
  const std::vector<Color>& colors_;
  const MeasureFn& measure_;
  std::vector<TextLine>& out_;
};

// Runs of blanks and runs of other characters each form one token, but a CJK character stands
// alone so that a line can break beside it.
std::vector<Token> Tokenize(const std::vector<Glyph>& g, size_t begin, size_t end) {
  std::vector<Token> tokens;
  for (size_t i = begin; i < end;) {
    const bool space = g[i].cp == U' ' || g[i].cp == U'\t';
    size_t j = i + 1;
    if (space) {
      while (j < end && (g[j].cp == U' ' || g[j].cp == U'\t')) ++j;
    } else if (!IsCjk(g[i].cp)) {
      while (j < end && g[j].cp != U' ' && g[j].cp != U'\t' && !IsCjk(g[j].cp)) ++j;
    }
    tokens.push_back({i, j, space});
    i = j;
  }
  return tokens;
}

void WrapHardLine(const std::vector<Glyph>& g, size_t begin, size_t end, float max_width,
                  LineBuilder& lb) {
  if (max_width <= 0) {
    lb.Emit(begin, end);
    return;
  }
  size_t line_begin = begin, line_end = begin;  // [line_begin, line_end) holds words so far
  bool empty = true;
  for (const Token& t : Tokenize(g, begin, end)) {
    // Spaces between words on a line still count, as the range runs from the first word to the
    // last. Leading and trailing ones are dropped when wrapping.
    if (t.space) continue;  // a space joins a line only in front of the next word
    if (!empty && lb.Width(line_begin, t.end) <= max_width) {
      line_end = t.end;
      continue;
    }
    if (!empty) lb.Emit(line_begin, line_end);
    // The word starts a new line; cut it between characters while it is too wide.
    size_t start = t.begin;
    while (start < t.end) {
      // Takes at least one character even if it is too wide, or the loop would never advance. At
      // one unit per character and a limit of 4, "abcdefghij" emits "abcd" and "efgh"; "ij" stays
      // open for the next word.
      size_t cut = start + 1;
      while (cut < t.end && lb.Width(start, cut + 1) <= max_width) ++cut;
      if (cut == t.end) break;
      lb.Emit(start, cut);
      start = cut;
    }
    line_begin = start;
    line_end = t.end;
    empty = false;
  }
  // Runs for blank lines too, so they keep their place as an empty line.
  lb.Emit(line_begin, empty ? line_begin : line_end);
}

}  // namespace

std::u32string TextLine::Text() const {
  std::u32string s;
  for (const TextPiece& p : pieces) s += p.text;
  return s;
}

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

std::vector<TextLine> LayoutText(const std::vector<ColoredRun>& runs, const MeasureFn& measure,
                                 float max_width) {
  std::vector<Glyph> glyphs;
  std::vector<Color> colors;
  for (const ColoredRun& r : runs) {
    colors.push_back(r.color);
    for (char32_t cp : DecodeUtf8(r.text)) {
      // Dropping carriage returns makes "\r\n" a single break.
      if (cp != U'\r') glyphs.push_back({cp, colors.size() - 1});
    }
  }
  std::vector<TextLine> lines;
  LineBuilder lb(glyphs, colors, measure, lines);
  size_t begin = 0;
  // Runs one past the end to flush the last line: "a\n" gives two lines, and empty text gives one
  // empty line.
  for (size_t i = 0; i <= glyphs.size(); ++i) {
    if (i == glyphs.size() || glyphs[i].cp == U'\n') {
      WrapHardLine(glyphs, begin, i, max_width, lb);
      begin = i + 1;
    }
  }
  return lines;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a sequence.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (c >> 6) == 2;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are errors too.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, C0 80 decodes to 0, below the two-byte minimum of 0x80.
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips one byte only, so valid text after a broken sequence survives: E2 82 41 gives two
      // U+FFFD and then "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace engine
