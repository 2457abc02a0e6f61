/*
 * A feed text becomes a promotion by the position of its lines: the first ones give the id, the
 * addresses and the message, and later ones replace the picture, and the interstitial's message,
 * when they match the language key. Too few lines or an answered id give no promotion. Nothing
 * here touches the disk or the network; even the cache path is worked out as text.
 */
#include "game/ads/HousePromo.h"

#include <algorithm>

#include "game/ads/AdRules.h"
#include "game/app/Globals.h"

namespace game::ads {

namespace {

// The text after the first "=" of a "language=address" line that names `language`.
std::optional<std::string> LanguageAddress(const std::string& line, const std::string& language) {
  const std::string lower = Lower(line);
  // `language` must be lower case and not empty: an empty key would be found in every line, so
  // both parsers test for it first.
  if (lower.find(language) == std::string::npos) return std::nullopt;
  const size_t eq = lower.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return Trim(lower.substr(eq + 1));
}

}  // namespace

std::vector<std::string> PromoLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Stops after the piece that has no line break behind it: "a\nb\n" gives "a", "b" and an empty
  // line, and an empty text gives one empty line. These empty lines count towards the parsers'
  // minimum.
  while (true) {
    const size_t nl = text.find('\n', start);
    std::string line(
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string PromoLanguageKey(std::string_view languageOption) {
  std::string key = Lower(Trim(languageOption));
  return key == "default" ? std::string() : key;
}

std::string PromoMessageLines(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end, or before another character, is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::optional<InterstitialPromo> ParseInterstitialPromo(std::string_view text,
                                                        std::string_view language,
                                                        std::string_view answered) {
  const std::vector<std::string> lines = PromoLines(text);
  if (lines.size() < 4) return std::nullopt;
  InterstitialPromo p;
  p.promoId = Lower(lines[0]);
  // An empty first line is refused here as well, since an empty string is found in any list.
  if (answered.find(p.promoId) != std::string_view::npos) return std::nullopt;
  p.openUrl = lines[1];
  p.imageUrl = lines[2];
  p.messageText = lines[3];
  const std::string key = Lower(language);
  if (lines.size() > 4 && !key.empty()) {
    for (size_t i = 4; i + 1 < lines.size(); i += 2) {
      if (auto address = LanguageAddress(lines[i], key)) {
        p.imageUrl = *address;
        p.messageText = PromoMessageLines(lines[i + 1]);
      }
    }
  }
  return p;
}

std::optional<BannerPromo> ParseBannerPromo(std::string_view text, std::string_view language,
                                            std::string_view answered) {
  const std::vector<std::string> lines = PromoLines(text);
  if (lines.size() < 3) return std::nullopt;
  BannerPromo p;
  p.promoId = Lower(lines[0]);
  if (answered.find(p.promoId) != std::string_view::npos) return std::nullopt;
  p.openUrl = lines[1];
  p.imageUrl = lines[2];
  const std::string key = Lower(language);
  if (lines.size() > 3 && !key.empty()) {
    // Banner lines carry no message, so they are taken one by one and not in pairs.
    for (size_t i = 3; i < lines.size(); ++i) {
      if (auto address = LanguageAddress(lines[i], key)) p.imageUrl = *address;
    }
  }
  return p;
}

bool IsCacheableName(std::string_view name) {
  // "." and ".." consist of allowed characters, so they have to be refused by name.
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

std::string HouseAdCachePath(std::string_view dataFolder, std::string_view url) {
  const std::string name = Globals::ExtractWwwFilename(url);
  // The empty path tells the picture fetch to neither read nor write a cache file.
  if (dataFolder.empty() || !IsCacheableName(name)) return {};
  return std::string(dataFolder) + "/" + kHouseAdsFolder + "/" + name;
}

}  // namespace game::ads
