#pragma once
// The ad scheduler's rules over plain data: which ad system of the online options' list is
// asked next, which devices get no ads, and whether an interstitial is due.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game::ads {

// ASCII lower case and blanks (space, tab, CR, LF) trimmed at both ends.
std::string Lower(std::string_view text);
std::string Trim(std::string_view text);

// The systems the scheduler knows: `systemName` of the mediation component and "random",
// trimmed and lower-cased ("mediation,random").
std::string SupportedSystems(std::string_view systemName);
// A name counts as supported when the supported-systems text contains it.
bool IsSupportedSystem(std::string_view supported, std::string_view name);

// `interstitialsetup2` trimmed, lower-cased and split at ",", empty entries dropped.
std::vector<std::string> AdSystemList(std::string_view setup);

// With `current` empty the first supported entry; otherwise the first supported entry after
// the first entry equal to `current`. Empty when there is none.
std::string NextAdSystem(const std::vector<std::string>& list, std::string_view supported,
                         std::string_view current);

// Up to 30 draws of an entry (`draw(n)` gives an index below n); the first that is supported
// and is not "random". Empty after 30 misses or for an empty list.
constexpr int kRandomDraws = 30;
std::string RandomAdSystem(const std::vector<std::string>& list, std::string_view supported,
                           const std::function<int32_t(int32_t)>& draw);

// Devices the ads stay off on: very old Android releases (by the operating-system text) and
// one tablet model (by the model name) that cannot show banners.
bool IsNotSupportedOs(std::string_view operatingSystem);
bool IsNotSupportedBannerModel(std::string_view model);

// What decides whether an interstitial may be shown now.
struct InterstitialGate {
  int32_t showadnewgame = 1;
  int32_t numgamesadnewgame = 0;
  int32_t numsecsadnewgame = 0;
  // Null fields: the goal manager or the options record is missing (that rule then passes).
  const int32_t* numPlayedBoards = nullptr;
  const float* lastShownInterstitialAd = nullptr;
  float now = 0;  // seconds on the same scale as lastShownInterstitialAd
  bool notSupported = false;
  bool internet = true;
};
bool MayShowInterstitial(const InterstitialGate& gate);

}  // namespace game::ads
