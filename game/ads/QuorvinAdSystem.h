#pragma once
// The paid ads: when an interstitial may cover the game, which ad system is asked for it,
// and when the banner shows at the bottom of the screen. One component on a node that
// survives scene changes; the ad-mediation component it drives (server-backed, or one that
// never fills) is owned here and chosen when the component is made.
//
// Decisions that are not obvious:
// - Every name of the online options' list is served by the one mediation component; "random"
//   only draws a name of the list, so the retry rules still see which entry failed.
// - A wanted interstitial that is ready more than 7 seconds after its request is not shown
//   (the player has moved on); it stays held and is shown at the next occasion.
// - The music is silenced on the music channel itself while an interstitial covers the game
//   and takes the options' volume again when it closes, or when the app comes back while one
//   was showing (the close event may have been lost in the background).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/platform/AdMediation.h"

namespace game {

class App;

class QuorvinAdSystem : public engine::Component {
 public:
  static constexpr float LATE_READY_SECONDS = 7;
  static constexpr float SECOND_BANNER_HIDE_SECONDS = 1;
  // The support codes that reach this component (the credits screen's code entry): the
  // integration check, an interstitial at once, a banner at once. The interstitial's code word
  // is a setting of the build.
  static constexpr const char* CODE_INTEGRATION_CHECK = "adtest";
  static constexpr const char* CODE_BANNER = "adbanner";
#ifdef TESS_AD_INTERSTITIAL_TEST_CODE
  static constexpr const char* CODE_INTERSTITIAL = TESS_AD_INTERSTITIAL_TEST_CODE;
#else
  static constexpr const char* CODE_INTERSTITIAL = "adinterstitial";
#endif

  // The App's component, or null before it is made.
  static QuorvinAdSystem* Instance(App& app);
  // Adds the component on a node of its own that survives scene changes, with `mediation`,
  // or when null the server's (when the run has a network and a server) or one that never
  // fills.
  static QuorvinAdSystem* Create(App& app, std::unique_ptr<AdMediation> mediation = nullptr);

  bool isShowingBannerAd = false;
  bool createdBannerAd = false;
  bool canShowBannerAd = false;
  bool showInterstitialAfterLoad = false;
  std::string lastAdSystem;
  float timeRequestedInterstitial = 0;
  bool isLoadingInterstitial = false;
  bool isShowingInterstitial = false;
  bool mediationCachedInterstitial = false;
  // Counts for the dump and the tests: loads asked of the mediation component, interstitials
  // shown, banners loaded.
  int32_t interstitialLoads = 0;
  int32_t interstitialsShown = 0;

  // Reports an error with a title (the error reporter); unset: the App's exception handler.
  std::function<void(const std::string& title, const std::string& text)> crashLog;

  AdMediation& mediation() {
    return *mediation_;
  }
  const AdMediation& mediation() const {
    return *mediation_;
  }

  void OnDestroy() override;
  void OnPause() override;
  void OnResume() override;

  void Setup();
  // The player's consent again (the options screen changed it).
  void OnConsentChanged();
  bool IsNotSupported() const;
  bool IsNotSupportedBanner() const;
  std::string GetSupportedSystems() const;
  std::string GetNextAdSystem(const std::string& current) const;
  std::string GetRandomAdSystem();
  void CallNextAdSystem(const std::string& current);
  bool CheckShowInterstitial() const;
  void ShowInterstitial();
  void PreloadInterstitial();
  void ShowInterstitialMediation(bool forceShow);
  void ShowLoadedInterstitialMediation();
  void LoadInterstitialMediation();
  void ShowingInterstitial();
  void ClosedInterstitial();
  void AfterInterstitial();
  void FailedLoadInterstitial(const std::string& fromAdSystem);
  void ShowBannerAd(bool setCanShowBannerAd, bool forceShow);
  void HideBannerAd();
  // The support codes: the mediation component's integration check, an interstitial at once
  // (whatever the rules say), a banner at once.
  void RunIntegrationCheck();
  void ShowTestInterstitial();
  void ShowTestBanner();

  // The mediation component's events.
  void OnInterstitialReady();
  void OnInterstitialLoadFailed(const std::string& error);
  void OnInterstitialShowSucceeded();
  void OnInterstitialShowFailed(const std::string& error);
  void OnInterstitialClicked();
  void OnInterstitialOpened();
  void OnInterstitialClosed();
  void OnBannerLoaded();

 private:
  App& app() const;
  float GameTime() const;
  void RestoreMusicVolume();
  void ReportError(const std::string& text);

  std::unique_ptr<AdMediation> mediation_;
};

}  // namespace game
