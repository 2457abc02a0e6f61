#pragma once
// A mediation component for tests that records every call and fires events on demand.
#include <string>
#include <vector>

#include "game/platform/AdMediation.h"

namespace game::testing {

class ScriptedMediation : public AdMediation {
 public:
  void Init(const std::string& key, AdUnit unit) override {
    calls.push_back(std::string("init ") + (unit == AdUnit::Interstitial ? "i " : "b ") + key);
  }
  void SetConsent(bool consent) override { calls.push_back(consent ? "consent 1" : "consent 0"); }
  void LoadInterstitial() override {
    ++loads;
    // Thrown after the count went up, so a refused load still shows in `loads`.
    if (throwOnLoad) throw AdMediationError("load refused");
  }
  bool IsInterstitialReady() const override { return false; }
  void ShowInterstitial() override { ++shows; }
  void LoadBannerAtBottom() override { calls.push_back("banner load"); }
  void DisplayBanner() override { calls.push_back("banner display"); }
  void HideBanner() override { calls.push_back("banner hide"); }
  void OnPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void ValidateIntegration() override { calls.push_back("check"); }

  // The handlers are called without asking whether they are set, so the owner must have installed
  // them before a test fires one.
  void Ready() { events.interstitialReady(); }
  void LoadFailed() { events.interstitialLoadFailed("no fill"); }
  void Closed() { events.interstitialClosed(); }
  void BannerLoaded() { events.bannerLoaded(); }

  std::vector<std::string> calls;
  int loads = 0;
  int shows = 0;
  bool throwOnLoad = false;
};

}  // namespace game::testing
