/*
 * Splits text into runs of one colour at inline codes, dropping the codes themselves. A malformed
 * or cut-off code is kept as ordinary text.
 */
#include "engine/render/ColorCodes.h"

namespace engine {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The colour of a code starting at text[i] ("^c" + 4 digits), or false.
bool CodeAt(std::string_view text, size_t i, Color& out) {
  if (i + 6 > text.size() || text[i] != '^' || text[i + 1] != 'c') return false;
  float v[4];
  for (int k = 0; k < 4; ++k) {
    const int d = HexDigit(text[i + 2 + static_cast<size_t>(k)]);
    if (d < 0) return false;
    // Dividing by 15 maps 0 to 0 and f to exactly 1, so "^cf00f" is opaque red.
    v[k] = static_cast<float>(d) / 15.0f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

std::vector<ColoredRun> ParseColorCodes(std::string_view text, Color base) {
  std::vector<ColoredRun> runs;
  ColoredRun current{{}, base};
  for (size_t i = 0; i < text.size();) {
    Color c;
    if (CodeAt(text, i, c)) {
      // Skipping empty runs means that of two adjacent codes only the second has an effect.
      if (!current.text.empty()) runs.push_back(std::move(current));
      current = {{}, c};
      i += 6;
    } else {
      // Only one character is taken, so a code starting right after a stray '^' is still found.
      current.text.push_back(text[i]);
      ++i;
    }
  }
  if (!current.text.empty()) runs.push_back(std::move(current));
  return runs;
}

std::string StripColorCodes(std::string_view text) {
  std::string out;
  for (const ColoredRun& r : ParseColorCodes(text)) out += r.text;
  return out;
}

}  // namespace engine
