/*
 * Decides when paid interstitials and banners are loaded, shown and hidden, and drives one owned
 * mediation component that answers through events. A wanted interstitial passes the rules, takes a
 * name from the online list, and is then shown from the held ad or loaded; the ready and failed
 * events carry on from there. The shared state is a set of flags: wanted after load, loading, held
 * and showing, plus the request time that limits late shows and retries. Create connects the
 * events and Setup then sends consent and keys. Mediation calls run through a guard, so an
 * exception there does not reach the game.
 */
#include "game/ads/QuorvinAdSystem.h"

#include <exception>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdRules.h"
#include "game/ads/NoFillMediation.h"
#include "game/ads/ServerMediation.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/goals/GoalManager.h"
#include "game/online/QuorvinExceptionHandler.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"

namespace game {

namespace {

// Runs one call of the mediation component; an error is logged and swallowed.
template <typename F>
bool Guarded(const char* what, F&& call) {
  // True means the call finished without throwing. LoadInterstitialMediation needs that answer to
  // take back its loading flag.
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    engine::Log::Warn("ads: {}: {}", what, e.what());
  } catch (...) {
    engine::Log::Warn("ads: {}: unknown error", what);
  }
  return false;
}

}  // namespace

QuorvinAdSystem* QuorvinAdSystem::Instance(App& app) {
  return app.globals().quorvinAdSystem.Get();
}

QuorvinAdSystem* QuorvinAdSystem::Create(App& app, std::unique_ptr<AdMediation> mediation) {
  engine::Node* node = app.scene().CreateNode("QuorvinAdSystem");
  // The tag keeps the node through scene changes, so the flags and a held ad outlive the scene
  // that asked for them.
  node->tag = App::kKeepAcrossScenes;
  auto* ads = node->AddComponent<QuorvinAdSystem>();
  if (!mediation) {
    const auto& online = app.globals().onlineOptions;
    const std::string server = online ? online->serverBase() : std::string();
    // A real server needs both the network option and a non-empty address. Otherwise the stand-by
    // that never fills is used, and the rest of the code needs no special case.
    if (app.options().network && !server.empty()) {
      mediation = std::make_unique<ServerMediation>(app, *node, server);
    } else {
      mediation = std::make_unique<NoFillMediation>(app.services().delayed);
    }
  }
  ads->mediation_ = std::move(mediation);
  // The handlers capture the raw component pointer, which is why OnDestroy empties this same
  // events struct.
  AdMediation::Events& e = ads->mediation_->events;
  e.interstitialReady = [ads] { ads->OnInterstitialReady(); };
  e.interstitialLoadFailed = [ads](const std::string& error) {
    ads->OnInterstitialLoadFailed(error);
  };
  e.interstitialShowSucceeded = [ads] { ads->OnInterstitialShowSucceeded(); };
  e.interstitialShowFailed = [ads](const std::string& error) {
    ads->OnInterstitialShowFailed(error);
  };
  e.interstitialClicked = [ads] { ads->OnInterstitialClicked(); };
  e.interstitialOpened = [ads] { ads->OnInterstitialOpened(); };
  e.interstitialClosed = [ads] { ads->OnInterstitialClosed(); };
  e.bannerLoaded = [ads] { ads->OnBannerLoaded(); };
  app.globals().quorvinAdSystem = ComponentRef<QuorvinAdSystem>(ads);
  return ads;
}

App& QuorvinAdSystem::app() const {
  return AppOf(*this);
}

float QuorvinAdSystem::GameTime() const {
  return static_cast<float>(services().clock.Time());
}

void QuorvinAdSystem::OnDestroy() {
  services().delayed.Cancel(this);
  // The handlers are cleared before the mediation component is destroyed, so an event raised
  // during its teardown cannot call back into this object. The delayed banner hide is cancelled
  // for the same reason.
  if (mediation_) mediation_->events = {};
  mediation_.reset();
}

void QuorvinAdSystem::Setup() {
  // The handlers were registered with the component (Create); here the consent and the units.
  const auto& options = app().globals().options;
  const std::string key = AdAppKey(app().globals().platformType);
  Guarded("setup", [&] {
    // Consent goes out before either unit is initialised, and missing options count as no consent.
    // An exception in one of these calls skips those after it.
    mediation_->SetConsent(options ? options->relevantAdsConsent : false);
    mediation_->Init(key, AdMediation::AdUnit::Interstitial);
    mediation_->Init(key, AdMediation::AdUnit::Banner);
  });
}

void QuorvinAdSystem::OnConsentChanged() {
  const auto& options = app().globals().options;
  Guarded("consent",
          [&] { mediation_->SetConsent(options ? options->relevantAdsConsent : false); });
}

bool QuorvinAdSystem::IsNotSupported() const {
  const auto& device = services().device;
  // Without a device the system counts as supported here; the internet checks of the callers then
  // stop the ad.
  return device && ads::IsNotSupportedOs(device->OperatingSystem());
}

bool QuorvinAdSystem::IsNotSupportedBanner() const {
  const auto& device = services().device;
  return device && ads::IsNotSupportedBannerModel(device->Model());
}

std::string QuorvinAdSystem::GetSupportedSystems() const {
  return ads::SupportedSystems(mediation_->SystemName());
}

std::string QuorvinAdSystem::GetNextAdSystem(const std::string& current) const {
  const auto& online = app().globals().onlineOptions;
  // An empty name means the list has ended, so without online options no ad system is asked.
  if (!online) return {};
  return ads::NextAdSystem(ads::AdSystemList(online->interstitialsetup2), GetSupportedSystems(),
                           current);
}

std::string QuorvinAdSystem::GetRandomAdSystem() {
  const auto& online = app().globals().onlineOptions;
  if (!online) return {};
  engine::Random& random = services().random;
  // The draw returns an index from 0 to n - 1, both included, to suit a list of n names.
  return ads::RandomAdSystem(ads::AdSystemList(online->interstitialsetup2), GetSupportedSystems(),
                             [&random](int32_t n) { return random.Range(0, n - 1); });
}

void QuorvinAdSystem::CallNextAdSystem(const std::string& current) {
  // An empty current name asks for the first supported entry. With the list "mediation,random", ""
  // gives "mediation", that gives "random", and "random" gives "", which ends the search.
  std::string next = GetNextAdSystem(current);
  if (next.empty()) {
    showInterstitialAfterLoad = false;
    return;
  }
  // Stored before a random draw replaces the name, so FailedLoadInterstitial can go on after the
  // "random" entry.
  lastAdSystem = next;
  if (next == "random") next = GetRandomAdSystem();
  try {
    // Passing false keeps the wanted flag as the caller set it: true from ShowInterstitial, false
    // from PreloadInterstitial.
    ShowInterstitialMediation(false);
  } catch (const std::exception& e) {
    showInterstitialAfterLoad = false;
    ReportError(e.what());
  }
}

bool QuorvinAdSystem::CheckShowInterstitial() const {
  Globals& g = app().globals();
  const auto& online = g.onlineOptions;
  ads::InterstitialGate gate;
  if (online) {
    gate.showadnewgame = online->showadnewgame;
    gate.numgamesadnewgame = online->numgamesadnewgame;
    gate.numsecsadnewgame = online->numsecsadnewgame;
  } else {
    // Without online options the switch is off, and the gate then refuses the interstitial.
    gate.showadnewgame = 0;
  }
  // The gate receives pointers, so a missing goal manager or missing options can be told apart
  // from a value of zero.
  if (g.goalManager) gate.numPlayedBoards = &g.goalManager->NumPlayedBoards;
  if (g.options) gate.lastShownInterstitialAd = &g.options->LastShownInterstitialAd;
  gate.now = Globals::GetDateTimeAsSecs(services().wallClock.Now());
  gate.notSupported = IsNotSupported();
  gate.internet = services().device && services().device->IsInternetAvailable();
  return ads::MayShowInterstitial(gate);
}

void QuorvinAdSystem::ShowInterstitial() {
  if (!CheckShowInterstitial()) {
    showInterstitialAfterLoad = false;
    return;
  }
  // Set before CallNextAdSystem, which may show a held ad at once and looks at this flag to
  // decide.
  showInterstitialAfterLoad = true;
  if (const auto& options = app().globals().options) {
    // The interval runs from the request, not from the showing, so a request whose load fails also
    // uses it up.
    options->LastShownInterstitialAd = Globals::GetDateTimeAsSecs(services().wallClock.Now());
  }
  timeRequestedInterstitial = GameTime();
  CallNextAdSystem("");
}

void QuorvinAdSystem::PreloadInterstitial() {
  // The interval and board rules are left out here, since loading ahead covers nothing on screen.
  if (IsNotSupported() || !services().device || !services().device->IsInternetAvailable()) return;
  Globals::Log("PreloadInterstitial");
  showInterstitialAfterLoad = false;
  timeRequestedInterstitial = GameTime();
  CallNextAdSystem("");
}

void QuorvinAdSystem::ShowInterstitialMediation(bool forceShow) {
  if (forceShow) {
    showInterstitialAfterLoad = true;
    timeRequestedInterstitial = GameTime();
  }
  Guarded("interstitial", [&] {
    // A held ad that is wanted is shown, and with nothing held or loading a load starts. In the
    // remaining cases nothing is done: a preload keeps the held ad, and a load under way is not
    // doubled, as OnInterstitialReady will see the wanted flag.
    if (mediationCachedInterstitial && showInterstitialAfterLoad) {
      ShowLoadedInterstitialMediation();
    } else if (!isLoadingInterstitial && !mediationCachedInterstitial) {
      LoadInterstitialMediation();
    }
  });
}

void QuorvinAdSystem::LoadInterstitialMediation() {
  // Set before the call, so an event raised inside it can already clear the flag.
  isLoadingInterstitial = true;
  ++interstitialLoads;
  if (!Guarded("load interstitial", [&] { mediation_->LoadInterstitial(); })) {
    // A load that threw is not under way. With the flag left set, later requests would wait for it
    // instead of loading.
    isLoadingInterstitial = false;
  }
}

void QuorvinAdSystem::ShowLoadedInterstitialMediation() {
  ShowingInterstitial();
  // The held ad is used up and the flags are settled before the mediation call, so events raised
  // during the call see the final state.
  showInterstitialAfterLoad = false;
  isLoadingInterstitial = false;
  mediationCachedInterstitial = false;
  ++interstitialsShown;
  Guarded("show interstitial", [&] { mediation_->ShowInterstitial(); });
}

void QuorvinAdSystem::ShowingInterstitial() {
  isShowingInterstitial = true;
  if (services().audio) {
    // Only the channel is silenced and the player's option keeps its value. RestoreMusicVolume
    // reads that option, so a volume changed in the meantime is the one that returns.
    services().audio->Music().SetVolume(0);
    Globals::Log(fmt::format("Music volume {:.2f} under the interstitial",
                             services().audio->Music().volume()));
  }
}

void QuorvinAdSystem::RestoreMusicVolume() {
  const auto& options = app().globals().options;
  if (!services().audio || !options) return;
  services().audio->Music().SetVolume(options->MusicVolume);
  Globals::Log(fmt::format("Music volume back to {:.2f}", services().audio->Music().volume()));
}

void QuorvinAdSystem::ClosedInterstitial() {
  RestoreMusicVolume();
  isShowingInterstitial = false;
  // Cleared before the preload, so the next ad is held when ready and does not open right after
  // this one.
  showInterstitialAfterLoad = false;
  PreloadInterstitial();
}

void QuorvinAdSystem::AfterInterstitial() {
  showInterstitialAfterLoad = false;
}

void QuorvinAdSystem::FailedLoadInterstitial(const std::string& fromAdSystem) {
  isLoadingInterstitial = false;
  // A failed preload ends here; retries are made for an interstitial that is wanted now.
  if (!showInterstitialAfterLoad) return;
  if (GameTime() - timeRequestedInterstitial < LATE_READY_SECONDS) {
    // After a "random" entry the search goes on from "random" itself. With "mediation,random",
    // going on from "mediation" would find "random" again and repeat that entry until the seven
    // seconds were over.
    CallNextAdSystem(lastAdSystem == "random" ? std::string("random") : fromAdSystem);
  } else {
    showInterstitialAfterLoad = false;
  }
}

void QuorvinAdSystem::OnInterstitialReady() {
  Globals::Log("Interstitial ad ready");
  // Set first, because ShowLoadedInterstitialMediation clears it again when the ad is shown.
  mediationCachedInterstitial = true;
  if (showInterstitialAfterLoad) {
    if (GameTime() - timeRequestedInterstitial < LATE_READY_SECONDS) {
      ShowLoadedInterstitialMediation();
    } else {
      // Too late for this request: the ad stays held, and the next allowed ShowInterstitial shows
      // it without a load.
      showInterstitialAfterLoad = false;
    }
  }
  isLoadingInterstitial = false;
  timeRequestedInterstitial = 0;
}

void QuorvinAdSystem::OnInterstitialLoadFailed(const std::string& error) {
  Globals::Log(fmt::format("Interstitial ad load failed after {:.1f} s: {}",
                           GameTime() - timeRequestedInterstitial, error));
  mediationCachedInterstitial = false;
  FailedLoadInterstitial(mediation_->SystemName());
}

void QuorvinAdSystem::OnInterstitialShowFailed(const std::string& error) {
  Globals::Log("Interstitial ad show failed: " + error);
  mediationCachedInterstitial = false;
  FailedLoadInterstitial(mediation_->SystemName());
}

void QuorvinAdSystem::OnInterstitialShowSucceeded() {
  Globals::Log("Interstitial ad shown");
}

void QuorvinAdSystem::OnInterstitialClicked() {
  Globals::Log("Interstitial ad clicked");
}

void QuorvinAdSystem::OnInterstitialOpened() {
  Globals::Log("Interstitial ad opened");
}

void QuorvinAdSystem::OnInterstitialClosed() {
  Globals::Log("Interstitial ad closed");
  // OnResume may already have ended the showing. A close event arriving after that must not start
  // a second round of preloading.
  if (isShowingInterstitial) ClosedInterstitial();
}

void QuorvinAdSystem::OnBannerLoaded() {
  Globals::Log("Banner ad loaded");
  if (canShowBannerAd) return;
  // The banner was hidden while it loaded: hide it now and once more after a second, as a
  // banner can come up again right after its first hide.
  HideBannerAd();
  // The call is filed under this component, so OnDestroy can cancel it.
  services().delayed.Invoke(this, SECOND_BANNER_HIDE_SECONDS, [this] { HideBannerAd(); });
}

void QuorvinAdSystem::OnPause() {
  Guarded("pause", [&] { mediation_->OnPause(true); });
}

void QuorvinAdSystem::OnResume() {
  Guarded("resume", [&] { mediation_->OnPause(false); });
  // Coming back to the app counts as the close of a showing interstitial, which brings the music
  // back even if no close event arrives.
  if (isShowingInterstitial) ClosedInterstitial();
}

void QuorvinAdSystem::ShowBannerAd(bool setCanShowBannerAd, bool /*forceShow*/) {
  if (IsNotSupported() || IsNotSupportedBanner() || isShowingBannerAd) return;
  if (!services().device || !services().device->IsInternetAvailable()) return;
  const auto& online = app().globals().onlineOptions;
  if (!online || online->showad3 != 1) return;
  // The banner is loaded once. After a HideBannerAd, which leaves createdBannerAd set, the same
  // banner is displayed again.
  if (createdBannerAd) {
    Guarded("display banner", [&] { mediation_->DisplayBanner(); });
  } else {
    Guarded("load banner", [&] { mediation_->LoadBannerAtBottom(); });
    createdBannerAd = true;
  }
  isShowingBannerAd = true;
  // OnBannerLoaded reads this: with false, the banner is hidden as soon as it has loaded.
  canShowBannerAd = setCanShowBannerAd;
}

void QuorvinAdSystem::HideBannerAd() {
  canShowBannerAd = false;
  Guarded("hide banner", [&] { mediation_->HideBanner(); });
  isShowingBannerAd = false;
}

void QuorvinAdSystem::RunIntegrationCheck() {
  Guarded("integration check", [&] { mediation_->ValidateIntegration(); });
}

void QuorvinAdSystem::ShowTestInterstitial() {
  // Forcing skips CheckShowInterstitial and leaves LastShownInterstitialAd alone, so the normal
  // interval is not affected.
  ShowInterstitialMediation(true);
}

void QuorvinAdSystem::ShowTestBanner() {
  // The device, internet and showad3 checks of ShowBannerAd still apply.
  ShowBannerAd(true, true);
}

void QuorvinAdSystem::ReportError(const std::string& text) {
  static constexpr const char* kTitle = "Interstitial Ad Exception";
  // A reporter set from outside takes the place of the App's handler; with neither, nothing is
  // reported.
  if (crashLog) {
    crashLog(kTitle, text);
  } else if (QuorvinExceptionHandler* handler = app().globals().exceptionHandler.Get()) {
    handler->CrashLog(kTitle, text, "");
  }
}

}  // namespace game
