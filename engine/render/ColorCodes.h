#pragma once
// Inline colour codes in label text: "^c" followed by four hex digits (red, green, blue,
// alpha, one digit each) colours the characters after it; "^cFF0F" is opaque yellow.
// Anything else, including a "^c" with fewer than four hex digits, is plain text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct ColoredRun {
  std::string text;  // UTF-8
  Color color;
  friend bool operator==(const ColoredRun&, const ColoredRun&) = default;
};

// Splits `text` into runs of one colour each, starting with `base`. Empty runs are left out.
std::vector<ColoredRun> ParseColorCodes(std::string_view text, Color base = Color::White());
// The text without its colour codes.
std::string StripColorCodes(std::string_view text);

}  // namespace engine
