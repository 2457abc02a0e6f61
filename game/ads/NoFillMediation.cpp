/*
 * Interstitial loads and shows are answered by their failure events, posted as delayed calls of
 * zero seconds rather than fired inside the request.
 */
#include "game/ads/NoFillMediation.h"

#include "engine/core/Log.h"
#include "engine/time/Routine.h"

namespace game {

NoFillMediation::~NoFillMediation() {
  // The posted calls hold `this`, so those still waiting must go with it.
  delayed_.Cancel(this);
}

void NoFillMediation::Init(const std::string&, AdUnit) {}

void NoFillMediation::LoadInterstitial() {
  delayed_.Invoke(this, 0, [this] {
    // Whether a handler is set is asked when the call runs, not when it is posted.
    if (events.interstitialLoadFailed) events.interstitialLoadFailed(kNoFill);
  });
}

void NoFillMediation::ShowInterstitial() {
  delayed_.Invoke(this, 0, [this] {
    if (events.interstitialShowFailed) events.interstitialShowFailed("no interstitial loaded");
  });
}

void NoFillMediation::ValidateIntegration() {
  engine::Log::Info("ads: integration check: no ad source is configured (offline or no server)");
}

}  // namespace game
