/*
 * Turns single words of text into typed values: integers, seeds, decimals, local times, sizes and
 * key events. Each reader parses first, then checks that nothing of the word is left over, and
 * throws a ScriptError otherwise. ParseSize hands both its halves to ParseInteger, so they share
 * its strictness. No state passes between calls; the one static is a constant table of key names.
 */
#include "game/automation/ScriptArgs.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "game/automation/Script.h"

namespace game::automation {

int64_t ParseInteger(const std::string& word, int64_t min, int64_t max) {
  int64_t v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  // from_chars stops at the first character it cannot use, so "12abc" leaves p short of end and is
  // refused, as is a leading '+' or blank. A value too big for int64_t sets ec and is reported
  // here, not as out of range.
  if (word.empty() || ec != std::errc() || p != end) {
    throw ScriptError("'" + word + "' is not a whole number");
  }
  if (v < min || v > max) {
    throw ScriptError(word + " is out of range (" + std::to_string(min) + " to " +
                      std::to_string(max) + ")");
  }
  return v;
}

uint64_t ParseSeed(const std::string& word) {
  uint64_t v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  // The unsigned overload takes no minus sign, so "-1" is refused instead of wrapping round to a
  // huge seed.
  if (word.empty() || ec != std::errc() || p != end) {
    throw ScriptError("'" + word + "' is not a seed (a whole number from 0)");
  }
  return v;
}

float ParseNumber(const std::string& word) {
  // strtod accepts leading blanks, hex and "inf"; only plain decimals are meant here.
  const bool plain =
      !word.empty() && word.find_first_not_of("+-.0123456789eE") == std::string::npos;
  char* end = nullptr;
  const double v = plain ? std::strtod(word.c_str(), &end) : 0.0;
  // The character filter alone would let "1-2" through; strtod stops at the '-', so the end test
  // refuses it. "1e999" overflows to infinity and fails isfinite.
  if (!plain || end != word.c_str() + word.size() || !std::isfinite(v) || std::fabs(v) > 1e9) {
    throw ScriptError("'" + word + "' is not a number");
  }
  return static_cast<float>(v);
}

engine::LocalDateTime ParseLocalDateTime(const std::string& word) {
  auto digits = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
      // The -1 falls below the lower bound of every field, so the range tests below refuse it.
      if (!std::isdigit(static_cast<unsigned char>(word[i]))) return -1;
      v = v * 10 + (word[i] - '0');
    }
    return v;
  };
  // The length is tested first, which keeps these indexes and those in digits() inside the word.
  const bool shaped = word.size() == 19 && word[4] == '-' && word[7] == '-' && word[10] == 'T' &&
                      word[13] == ':' && word[16] == ':';
  engine::LocalDateTime t;
  if (shaped) {
    t = {digits(0, 4), digits(5, 2), digits(8, 2), digits(11, 2), digits(14, 2), digits(17, 2)};
  }
  // A date that the calendar turns into another one (February 30th) is a typo.
  const bool valid = shaped && t.year >= 1970 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
                     t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
                     t.second >= 0 && t.second < 60 &&
                     engine::WallClock::FromLocalSeconds(engine::WallClock::ToLocalSeconds(t)) == t;
  // The day has no upper bound of its own: April 31st is caught because it comes back from seconds
  // as another date.
  if (!valid) throw ScriptError("'" + word + "' is not a local time YYYY-MM-DDTHH:MM:SS");
  return t;
}

void ParseSize(const std::string& word, int& width, int& height) {
  // Splits at the first 'x': "640x480" gives 640 and 480, while in "640x480x2" the height part
  // "480x2" is refused. The width is already written when a bad height throws.
  const size_t x = word.find('x');
  if (x == std::string::npos) throw ScriptError("'" + word + "' is not a size WxH");
  width = static_cast<int>(ParseInteger(word.substr(0, x), 1, 8192));
  height = static_cast<int>(ParseInteger(word.substr(x + 1), 1, 8192));
}

engine::KeyEvent ParseKeyName(const std::string& name) {
  using K = engine::Key;
  static const std::map<std::string, K> named = {
      {"back", K::Back},     {"escape", K::Back},       {"menu", K::Menu},
      {"return", K::Return}, {"enter", K::KeypadEnter}, {"backspace", K::Backspace},
      {"delete", K::Delete}, {"tab", K::Tab},           {"space", K::Space},
      {"left", K::Left},     {"right", K::Right},       {"up", K::Up},
      {"down", K::Down},     {"home", K::Home},         {"end", K::End},
      {"f11", K::F11},
  };
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  engine::KeyEvent e;
  // Modifiers come first, each followed by '+': "ctrl+z", "shift+tab".
  for (size_t plus = lower.find('+'); plus != std::string::npos && plus + 1 < lower.size();
       plus = lower.find('+')) {
    const std::string mod = lower.substr(0, plus);
    if (mod == "ctrl") {
      e.mods.ctrl = true;
    } else if (mod == "shift") {
      e.mods.shift = true;
    } else if (mod == "alt") {
      e.mods.alt = true;
    } else {
      throw ScriptError("unknown key '" + name + "'");
    }
    // Dropping the modifier lets the next search start at the front: "ctrl+shift+z" becomes
    // "shift+z", then "z". A trailing '+' ends the loop, so "ctrl+" stays whole and is an unknown
    // key.
    lower.erase(0, plus + 1);
  }
  if (auto it = named.find(lower); it != named.end()) {
    e.key = it->second;
    return e;
  }
  if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) {
    e.key = K::Char;
    // The character stays lower case even with shift: "shift+Z" gives 'z' with mods.shift set.
    e.ch = static_cast<char32_t>(lower[0]);
    return e;
  }
  throw ScriptError("unknown key '" + name + "'");
}

void ExpectArgs(const std::vector<std::string>& args, size_t min, size_t max,
                const std::string& usage) {
  if (args.size() < min || args.size() > max) throw ScriptError("usage: " + usage);
}

}  // namespace game::automation
