// The ads as this scene uses them: the scheduler set up at the scene's creation and asked at
// the restart command, at a board chosen from a list and by the panels with ads.
#include "game/ads/QuorvinAdSystem.h"
#include "game/app/App.h"
#include "game/app/QuorvinComponent.h"
#include "game/scene/SceneMain.h"
#include "game/ui/panels/ScreenPanel.h"

namespace game {

QuorvinAdSystem* SceneMain::AdSystem() const {
  return QuorvinAdSystem::Instance(AppOf(*this));
}

void SceneMain::ConnectAds() {
  App& app = AppOf(*this);
  QuorvinAdSystem* ads = AdSystem();
  if (!ads) ads = QuorvinAdSystem::Create(app);
  ads->Setup();

  TheMessageBoxBehaviour->hooks.isBannerAdShowing = [this] { return IsBannerAdShowing(); };

  // The consent is sent again whenever the options screen closes.
  if (auto* options = dynamic_cast<ScreenPanel*>(TheOptionsBehaviour)) {
    options->onHide = [this] {
      if (QuorvinAdSystem* a = AdSystem()) a->OnConsentChanged();
    };
  }
}

void SceneMain::DisconnectAds() {
  if (QuorvinAdSystem* ads = AdSystem()) ads->HideBannerAd();
}

bool SceneMain::IsBannerAdShowing() const {
  const QuorvinAdSystem* ads = AdSystem();
  return ads && ads->isShowingBannerAd;
}

void SceneMain::ShowBannerAd() {
  if (QuorvinAdSystem* ads = AdSystem()) ads->ShowBannerAd(true, false);
}

void SceneMain::HideBannerAd() {
  if (QuorvinAdSystem* ads = AdSystem()) ads->HideBannerAd();
}

void SceneMain::ShowInterstitialIfDue() {
  if (QuorvinAdSystem* ads = AdSystem()) ads->ShowInterstitial();
}

void SceneMain::ButtonQuorvinBannerAd() {}

}  // namespace game
