#pragma once
// Receives the change notices of the platform's cloud key-value store. The first notice after
// installation passes silently (it is the store's initial sync); the next four show a
// "CLOUD SYNCED" popup; later ones show nothing for the rest of the run. Desktop builds have
// no cloud store, so nothing calls this there; the platform glue of a build that has one
// calls the three events and sets the two hooks.
#include <functional>
#include <string>
#include <vector>

#include "game/app/QuorvinComponent.h"

namespace game {

class QuorviniCloudEvents : public QuorvinComponent {
 public:
  static constexpr int MAX_POPUPS = 4;

  int shownPopupCount = 0;
  // True when the active scene is the main scene and its controller exists; unset: never.
  std::function<bool()> isMainSceneReady;
  // Shows a popup with the text of `textId` and the icon named `icon`.
  std::function<void(const std::string& textId, const std::string& icon)> showPopup;

  void keyValueStoreDidChangeEvent(const std::vector<std::string>& keys);
  void ubiquityIdentityDidChangeEvent();
  void entitlementsMissingEvent();
};

}  // namespace game
