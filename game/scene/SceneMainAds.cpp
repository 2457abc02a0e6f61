// The ads as this scene uses them: the scheduler set up at the scene's creation and asked at
// the restart command, at a board chosen from a list and by the panels with ads; the house
// interstitial and banner built on their panel nodes and handed the feed's texts.
#include "game/ads/QuorvinAdBanner.h"
#include "game/ads/QuorvinAdInterstitial.h"
#include "game/ads/QuorvinAdSystem.h"
#include "game/ads/ServerMediation.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/online/QuorvinNetwork.h"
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

  auto analytics = [this](const std::string& name, const std::string& parameter) {
    AnalyticsLogEvent(name, parameter);
  };
  TheQuorvinAdBanner = TransformPanelQuorvinAdBanner->AddComponent<QuorvinAdBanner>();
  TheQuorvinAdBanner->Build();
  TheQuorvinAdBanner->analytics = analytics;
  TheQuorvinAdInterstitial =
      TransformPanelQuorvinAdInterstitial->AddComponent<QuorvinAdInterstitial>();
  TheQuorvinAdInterstitial->Build();
  TheQuorvinAdInterstitial->banner = TheQuorvinAdBanner;
  TheQuorvinAdInterstitial->analytics = analytics;
  TheQuorvinAdInterstitial->isPaidBannerShowing = [this] { return IsBannerAdShowing(); };
  TheMessageBoxBehaviour->hooks.isBannerAdShowing = [this] { return IsBannerAdShowing(); };

  if (QuorvinNetwork* network = AppOf(*this).globals().quorvinNetwork.Get()) {
    network->hooks.houseAds = [this](const std::string& interstitial, const std::string& banner) {
      if (!interstitial.empty()) TheQuorvinAdInterstitial->ProcessTextFile(interstitial);
      if (!banner.empty()) TheQuorvinAdBanner->ProcessTextFile(banner);
    };
  }
  // The consent is sent again whenever the options screen closes.
  if (auto* options = dynamic_cast<ScreenPanel*>(TheOptionsBehaviour)) {
    options->onHide = [this] {
      if (QuorvinAdSystem* a = AdSystem()) a->OnConsentChanged();
    };
  }
}

void SceneMain::DisconnectAds() {
  if (QuorvinNetwork* network = AppOf(*this).globals().quorvinNetwork.Get())
    network->hooks.houseAds = nullptr;
  if (QuorvinAdSystem* ads = AdSystem()) ads->HideBannerAd();
}

bool SceneMain::IsInterstitialCovering() const {
  if (TheQuorvinAdInterstitial && TheQuorvinAdInterstitial->IsActive) return true;
  const QuorvinAdSystem* ads = AdSystem();
  if (!ads) return false;
  if (const auto* server = dynamic_cast<const ServerMediation*>(&ads->mediation()))
    return server->shownInterstitial().has_value();
  return ads->isShowingInterstitial;
}

void SceneMain::InterstitialBack() {
  // A paid interstitial stands in front of the house window.
  QuorvinAdSystem* ads = AdSystem();
  auto* server = ads ? dynamic_cast<ServerMediation*>(&ads->mediation()) : nullptr;
  if (server && server->shownInterstitial()) {
    server->ButtonCloseInterstitial();  // nothing until its close button shows
    return;
  }
  if (TheQuorvinAdInterstitial && TheQuorvinAdInterstitial->IsActive)
    TheQuorvinAdInterstitial->ButtonMaybeLater();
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

void SceneMain::ButtonQuorvinBannerAd() {
  if (TheQuorvinAdBanner) TheQuorvinAdBanner->ButtonClickedAd();
}

}  // namespace game
