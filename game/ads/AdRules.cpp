/*
 * Turns a comma-separated setup text into an ordered list of ad systems, picks from that list in
 * sequence or by draw, and decides whether a device and a moment allow an ad. Both pickers filter
 * entries through the same substring test, which is case-sensitive, so the list and the supported
 * text are both lower-cased beforehand. Nothing is kept between calls: the caller passes in the
 * current entry, the draw function and the gate values.
 */
#include "game/ads/AdRules.h"

namespace game::ads {

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string SupportedSystems(std::string_view systemName) {
  return Lower(Trim(std::string(systemName) + ",random"));
}

bool IsSupportedSystem(std::string_view supported, std::string_view name) {
  // An empty name would match any text; AdSystemList never yields one.
  return supported.find(name) != std::string_view::npos;
}

std::vector<std::string> AdSystemList(std::string_view setup) {
  std::vector<std::string> list;
  const std::string text = Lower(Trim(setup));
  size_t start = 0;
  // "a,b" gives "a" with start 2, then "b" with start 4, which is past size 3 and ends the loop.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) list.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return list;
}

std::string NextAdSystem(const std::vector<std::string>& list, std::string_view supported,
                         std::string_view current) {
  size_t from = 0;
  if (!current.empty()) {
    size_t at = 0;
    while (at < list.size() && list[at] != current) ++at;
    // An unknown current entry ends the walk instead of restarting it.
    if (at == list.size()) return {};
    from = at + 1;
  }
  for (size_t i = from; i < list.size(); ++i) {
    if (IsSupportedSystem(supported, list[i])) return list[i];
  }
  return {};
}

std::string RandomAdSystem(const std::vector<std::string>& list, std::string_view supported,
                           const std::function<int32_t(int32_t)>& draw) {
  if (list.empty()) return {};
  const auto n = static_cast<int32_t>(list.size());
  for (int i = 0; i < kRandomDraws; ++i) {
    const int32_t index = draw(n);
    // An out-of-range index is skipped but still uses up one draw.
    if (index < 0 || index >= n) continue;
    const std::string& name = list[static_cast<size_t>(index)];
    // "random" is itself in the supported text, so it has to be excluded by name.
    if (name != "random" && IsSupportedSystem(supported, name)) return name;
  }
  return {};
}

bool IsNotSupportedOs(std::string_view operatingSystem) {
  return operatingSystem.find("Android OS 2.") != std::string_view::npos;
}

bool IsNotSupportedBannerModel(std::string_view model) {
  return model.find("KFTHWI") != std::string_view::npos;
}

bool MayShowInterstitial(const InterstitialGate& g) {
  if (g.showadnewgame != 1) return false;
  if (g.numPlayedBoards && *g.numPlayedBoards < g.numgamesadnewgame) return false;
  if (g.notSupported || !g.internet) return false;
  // With a minimum of 60, 59.5 elapsed seconds refuse and exactly 60 pass.
  if (g.lastShownInterstitialAd && g.now - *g.lastShownInterstitialAd < g.numsecsadnewgame)
    return false;
  return true;
}

}  // namespace game::ads
