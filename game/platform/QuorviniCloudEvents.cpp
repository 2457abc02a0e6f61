/*
 * Filters the cloud store's change notices down to a few popups while the main scene is ready, and
 * merely logs the other two events.
 */
#include "game/platform/QuorviniCloudEvents.h"

#include "game/app/Globals.h"
#include "game/settings/Options.h"

namespace game {

void QuorviniCloudEvents::keyValueStoreDidChangeEvent(const std::vector<std::string>& /*keys*/) {
  // Checked before FirstCloudSync, so a notice that comes too early does not use up the silent
  // first one.
  if (!isMainSceneReady || !isMainSceneReady()) return;
  Options* options = Globals::Get().options.get();
  if (!options) return;
  if (options->FirstCloudSync) {
    options->FirstCloudSync = false;
    return;
  }
  // Counts on past the limit and also when no popup hook is set.
  ++shownPopupCount;
  if (shownPopupCount <= MAX_POPUPS && showPopup) showPopup("CLOUD SYNCED", "check");
}

void QuorviniCloudEvents::ubiquityIdentityDidChangeEvent() {
  Globals::Log("ubiquityIdentityDidChangeEvent");
}

void QuorviniCloudEvents::entitlementsMissingEvent() {
  Globals::Log("entitlementsMissingEvent");
}

}  // namespace game
