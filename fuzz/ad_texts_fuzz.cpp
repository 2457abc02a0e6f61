// What the ads read from outside: the feed's house interstitial and banner texts (with a
// language key taken from the input's first line) and the ads server's JSON answer. Any
// bytes; a cache path is never outside its folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/ads/HousePromo.h"
#include "game/ads/ServerMediation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t nl = text.find('\n');
  const std::string_view language = nl == std::string_view::npos ? "" : text.substr(0, nl);
  const std::string_view body = nl == std::string_view::npos ? text : text.substr(nl + 1);
  if (auto p = game::ads::ParseInterstitialPromo(body, language, "|x")) {
    const std::string path = game::ads::HouseAdCachePath("/data", p->imageUrl);
    const std::string folder = "/data/houseads/";
    if (!path.empty() &&
        (path.rfind(folder, 0) != 0 || path.find('/', folder.size()) != std::string::npos ||
         path == folder + ".." || path == folder + "."))
      __builtin_trap();
  }
  (void)game::ads::ParseBannerPromo(body, language, "");
  std::string error;
  (void)game::ServerMediation::ParseAnswer(text, &error);
  return 0;
}
