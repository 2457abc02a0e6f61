#pragma once
// The ad-mediation component the ad scheduler talks to: started with an app key per ad unit,
// told the player's consent, asked to load and show an interstitial and to load, display and
// hide a banner at the bottom of the screen. What it does in return arrives as events.
//
// Contract for implementations:
// - Events are delivered on the main thread between frames (never from inside the call that
//   caused them), so a handler may call back into the component without recursion.
// - A call may throw AdMediationError; the scheduler treats that as "no ad" and goes on.
#include <functional>
#include <stdexcept>
#include <string>

#include "game/app/PlatformType.h"

namespace game {

class AdMediationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AdMediation {
 public:
  enum class AdUnit { Interstitial, Banner };

  // The handlers the scheduler registers; unset ones are skipped.
  struct Events {
    std::function<void()> interstitialReady;
    std::function<void(const std::string& error)> interstitialLoadFailed;
    std::function<void()> interstitialShowSucceeded;
    std::function<void(const std::string& error)> interstitialShowFailed;
    std::function<void()> interstitialClicked;
    std::function<void()> interstitialOpened;
    std::function<void()> interstitialClosed;
    std::function<void()> bannerLoaded;
  };
  Events events;

  // The name under which the online options' list of ad systems knows this component.
  static constexpr const char* kSystemName = "mediation";

  virtual ~AdMediation() = default;
  virtual std::string SystemName() const { return kSystemName; }

  virtual void Init(const std::string& appKey, AdUnit unit) = 0;
  // The player agrees to personalised ads.
  virtual void SetConsent(bool consent) = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  // Covers the game with the held interstitial; "show failed" when none is held.
  virtual void ShowInterstitial() = 0;

  // A banner of the standard size at the bottom of the screen: loaded (and shown) once, then
  // only displayed and hidden again.
  virtual void LoadBannerAtBottom() = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;

  // The app goes to the background (true) or comes back (false).
  virtual void OnPause(bool paused) = 0;
  // Checks its own set-up and says in the log what it found.
  virtual void ValidateIntegration() = 0;
};

// The app key the component is started with on `type` (settings of the build): eight
// hexadecimal characters, one for iOS, one for Amazon and one for every other platform.
std::string AdAppKey(PlatformType type);

}  // namespace game
