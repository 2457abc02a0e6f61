#pragma once
// Lower-casing of UTF-8 text for the desktop wording swap, which replaces a touch word both as
// written and in lower case ("Tap" and "tap", "Нажмите" and "нажмите").
//
// Covers the scripts of the shipped languages that have case: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic. Other code points, and bytes that are not valid UTF-8, are
// copied unchanged, so the result is never longer or shorter in code points than the input.
#include <string>
#include <string_view>

namespace game {

std::string Utf8ToLower(std::string_view text);

}  // namespace game
