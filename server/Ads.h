#pragma once
// The ads endpoints, GET /ads/interstitial and GET /ads/banner: one creative of the inventory
// folder (content/ads: pictures named interstitial-*.png and banner-*.png) taken in turn, as
// a small JSON answer {"id", "image", "click"} whose addresses point at this server.
#include <string>
#include <string_view>

#include "server/Services.h"

namespace server {

// `kind` is "interstitial" or "banner"; `base` this server's public https address. A 404
// with {"error": "no fill"} when the inventory holds no picture of that kind.
WebAnswer HandleAdRequest(const std::string& inventoryFolder, const std::string& kind,
                          const std::string& base);

// A query value as it may go into the log: letters and digits only, at most 32 of them.
std::string LoggableQueryValue(std::string_view value);

}  // namespace server
