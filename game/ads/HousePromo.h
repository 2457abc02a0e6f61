#pragma once
// The house promotions of the feed as plain data: the interstitial text (id, address to open,
// picture, message, then pairs of a "language=picture" line and that language's message) and
// the banner text (id, address to open, picture, then "language=picture" lines), and where a
// promotion's picture is cached.
//
// Decisions that are not obvious:
// - The language key is the `Language` option's value ("german", "french"), the names the
//   options store; a feed keys its pairs by those names. "default" and empty mean none.
// - A language line gives the text after its first "=" (lower-cased), so a picture address
//   that holds the language name itself ("promo-german.png") survives; a line without "="
//   is no pair.
// - Pictures are cached in a folder of their own ("houseads/") under the last name of their
//   address, and only names of letters, digits, '.', '-' and '_' are taken: a name such as
//   "prefs.json" can then never replace a file of the game.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::ads {

struct InterstitialPromo {
  std::string promoId;
  std::string openUrl;
  std::string imageUrl;
  std::string messageText;
};

struct BannerPromo {
  std::string promoId;
  std::string openUrl;
  std::string imageUrl;
};

// The text split at "\n" (a trailing "\r" of a line dropped).
std::vector<std::string> PromoLines(std::string_view text);
// The key `Language` gives the pairs of a promotion; empty for "default" and empty.
std::string PromoLanguageKey(std::string_view languageOption);
// Null for a text with too few lines or a promotion `answered` already holds; otherwise the
// promotion with the `language` pair applied (the last matching pair wins).
std::optional<InterstitialPromo> ParseInterstitialPromo(std::string_view text,
                                                        std::string_view language,
                                                        std::string_view answered);
std::optional<BannerPromo> ParseBannerPromo(std::string_view text, std::string_view language,
                                            std::string_view answered);
// "\\n" (backslash, n) as line breaks.
std::string PromoMessageLines(std::string_view text);

inline constexpr const char* kHouseAdsFolder = "houseads";
bool IsCacheableName(std::string_view name);
// dataFolder + "/houseads/" + the address' last name; empty when that name is refused.
std::string HouseAdCachePath(std::string_view dataFolder, std::string_view url);

}  // namespace game::ads
