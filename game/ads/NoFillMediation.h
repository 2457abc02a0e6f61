#pragma once
// The mediation component without any ad source: offline, or when no server is set. Every
// load fails with "no fill" and every show with "no interstitial loaded", delivered as the
// events of a real source would be, through the frame loop's delayed calls.
#include <string>

#include "game/platform/AdMediation.h"

namespace engine {
class DelayedCalls;
}

namespace game {

class NoFillMediation : public AdMediation {
 public:
  static constexpr const char* kNoFill = "no fill";

  explicit NoFillMediation(engine::DelayedCalls& delayed) : delayed_(delayed) {}
  ~NoFillMediation() override;

  void Init(const std::string& appKey, AdUnit unit) override;  // nothing to start
  void SetConsent(bool) override {}
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return false; }
  void ShowInterstitial() override;
  void LoadBannerAtBottom() override {}
  void DisplayBanner() override {}
  void HideBanner() override {}
  void OnPause(bool) override {}
  void ValidateIntegration() override;

 private:
  engine::DelayedCalls& delayed_;
};

}  // namespace game
