/*
 * Both house ads reach the preferences, the options and the device through the component they pass
 * in. A missing service is no error: no store reads as an empty list, no options as no language,
 * and no device opens nothing.
 */
#include "game/ads/HouseAdsCommon.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/runtime/Services.h"
#include "engine/store/PrefsStore.h"
#include "game/ads/HousePromo.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/settings/Options.h"

namespace game::ads {

std::string AnsweredList(const engine::Component& c, const char* key) {
  const auto& store = c.services().store;
  const std::optional<std::string> stored = store ? store->Get(key) : std::nullopt;
  return stored ? *stored : std::string();
}

void AppendAnswered(const engine::Component& c, const char* key, const std::string& promoId) {
  // Adds to the end and writes the whole list back: an empty list and "abc" give "|abc", then "b"
  // gives "|abc|b".
  if (auto& store = c.services().store) store->Set(key, AnsweredList(c, key) + "|" + promoId);
}

std::string LanguageOf(const engine::Component& c) {
  const auto& options = AppOf(c).globals().options;
  return options ? PromoLanguageKey(options->Language) : std::string();
}

void OpenPromoUrl(const engine::Component& c, const std::string& url) {
  if (!engine::IsOpenableUrl(url)) {
    engine::Log::Warn("house ad: an address that is not http or https is not opened");
    return;
  }
  if (const auto& device = c.services().device) device->OpenURL(url);
}

}  // namespace game::ads
