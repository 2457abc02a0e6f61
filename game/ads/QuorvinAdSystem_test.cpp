/*
 * Checks the ad list rules as plain functions, then the ad system inside a whole App with a fake
 * device and a scripted mediation component. The tests raise ready, failed, closed and banner
 * events by hand and step frames to let time pass. They then compare the recorded calls, the
 * counters and the component's public flags. Several tests reset LastShownInterstitialAd or
 * isLoadingInterstitial between steps, because an earlier request in the same test has set them.
 */
#include "game/ads/QuorvinAdSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/device/Device.h"
#include "game/ads/AdRules.h"
#include "game/ads/AdsTestSupport.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/goals/GoalManager.h"
#include "game/online/OnlineTestSupport.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"

namespace game {
namespace {

using testing::ScriptedMediation;

// A desktop game on the fake clock with a scripted mediation component; 1/60 s frames.
class AdSystemTest : public ::testing::Test {
 protected:
  static engine::Backends Fakes(engine::FakeDevice*& device) {
    engine::Backends b;
    auto d = std::make_unique<engine::FakeDevice>();
    // The raw pointer is kept before ownership moves to the App, so tests can change the internet,
    // system and model while it runs.
    device = d.get();
    b.device = std::move(d);
    return b;
  }
  AdSystemTest() : app({}, Fakes(device)) {
    app.services().wallClock.Pin(game::testing::kTestNow, 0);
    Globals& g = app.globals();
    g.platformType = PlatformType::PC;
    game::testing::MakeOnlineObjects(app);
    QuorvinPlatform::CreateIfMissing(app);
    auto m = std::make_unique<ScriptedMediation>();
    mediation = m.get();
    // Passing a mediation component keeps Create from choosing one itself. The system owns it, and
    // the raw pointer kept above is for raising events.
    ads = QuorvinAdSystem::Create(app, std::move(m));
    app.Step(1.0 / 60);
    // Enough boards to pass the count rule, so tests about other things can ask for an
    // interstitial directly.
    g.goalManager->NumPlayedBoards = 10;
    g.options->MusicVolume = 0.4f;
    music().SetVolume(0.4f);
  }
  void Seconds(double s) {
    // Seconds(7.5) steps 450 frames; a part of a frame is dropped by the cast.
    for (int i = 0; i < static_cast<int>(s * 60); ++i) app.Step(1.0 / 60);
  }
  float Now() { return Globals::GetDateTimeAsSecs(app.services().wallClock.Now()); }
  engine::MusicChannel& music() { return app.services().audio->Music(); }
  OnlineOptions& online() { return *app.globals().onlineOptions; }
  Options& options() { return *app.globals().options; }

  // Has to be declared before app: the App's initialiser fills it through Fakes, and a later
  // declaration would set it back to null afterwards.
  engine::FakeDevice* device = nullptr;
  App app;
  ScriptedMediation* mediation = nullptr;
  QuorvinAdSystem* ads = nullptr;
};

TEST(AdRules, NextAndRandomSystems) {
  const std::string supported = ads::SupportedSystems("Mediation");
  EXPECT_EQ(supported, "mediation,random");
  const auto list = ads::AdSystemList(" Other,,MEDIATION, random ");
  // Empty entries vanish and the case is lowered, but blanks are trimmed only at the ends of the
  // whole text, so " random" keeps the one after its comma.
  EXPECT_EQ(list, (std::vector<std::string>{"other", "mediation", " random"}));
  // The cases cover an unsupported name being skipped, a name listed twice leading to its second
  // place, and an unknown current name or an empty list giving nothing.
  struct Case {
    std::vector<std::string> list;
    std::string current, next;
  } cases[] = {
      {{"other", "mediation", "random"}, "", "mediation"},
      {{"other", "mediation", "random"}, "mediation", "random"},
      {{"other", "mediation", "random"}, "random", ""},
      {{"mediation", "other", "mediation"}, "mediation", "mediation"},
      {{"mediation"}, "unknown", ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ads::NextAdSystem(c.list, supported, c.current), c.next) << c.current;
  }
  int draws = 0;
  // Picks index 0 at every draw. In the first list that entry is "random", which is no usable
  // result, so the draws run to their limit and the answer is empty.
  auto first = [&draws](int32_t) {
    ++draws;
    return 0;
  };
  EXPECT_EQ(ads::RandomAdSystem({"random", "other"}, supported, first), "");
  EXPECT_EQ(draws, ads::kRandomDraws);
  // Picks the last entry, which is a supported name, so it is returned.
  EXPECT_EQ(ads::RandomAdSystem({"other", "mediation"}, supported, [](int32_t n) { return n - 1; }),
            "mediation");
  EXPECT_EQ(ads::RandomAdSystem({}, supported, first), "");
}

TEST(AdRules, UnsupportedDevices) {
  EXPECT_TRUE(ads::IsNotSupportedOs("Android OS 2.3.7 / API-10"));
  EXPECT_FALSE(ads::IsNotSupportedOs("Android OS 12 / API-31"));
  EXPECT_TRUE(ads::IsNotSupportedBannerModel("Amazon KFTHWI"));
  EXPECT_FALSE(ads::IsNotSupportedBannerModel("Pixel 7"));
}

TEST_F(AdSystemTest, SetupSendsConsentAndTheKeyForBothUnits) {
  options().relevantAdsConsent = false;
  ads->Setup();
  // The whole list is compared, so this also fixes the order: consent before both units.
  EXPECT_EQ(mediation->calls,
            (std::vector<std::string>{"consent 0", "init i 7c3e91fb", "init b 7c3e91fb"}));
  options().relevantAdsConsent = true;
  ads->OnConsentChanged();
  EXPECT_EQ(mediation->calls.back(), "consent 1");
  EXPECT_EQ(AdAppKey(PlatformType::iOS), "4d8b26ea");
  EXPECT_EQ(AdAppKey(PlatformType::Amazon), "9e17c3d0");
}

TEST_F(AdSystemTest, IntervalAndBoardCountGateTheInterstitial) {
  online().numsecsadnewgame = 360;
  online().numgamesadnewgame = 6;
  // 300 seconds since the last one is short of the 360 asked for, so nothing may load.
  options().LastShownInterstitialAd = Now() - 300;
  ads->ShowInterstitial();
  EXPECT_EQ(mediation->loads, 0);
  EXPECT_FALSE(ads->showInterstitialAfterLoad);

  app.globals().goalManager->NumPlayedBoards = 5;
  // The interval is now just met, which leaves the board count, 5 of 6, as the rule that refuses.
  options().LastShownInterstitialAd = Now() - 360;
  ads->ShowInterstitial();
  EXPECT_EQ(mediation->loads, 0) << "too few boards played";

  // Exactly 6 boards and exactly 360 seconds are enough: both limits include their own value.
  app.globals().goalManager->NumPlayedBoards = 6;
  ads->ShowInterstitial();
  EXPECT_EQ(mediation->loads, 1);
  EXPECT_TRUE(ads->showInterstitialAfterLoad);
  EXPECT_TRUE(ads->isLoadingInterstitial);
  EXPECT_NEAR(options().LastShownInterstitialAd, Now(), 16);

  // Each other rule alone keeps it off.
  options().LastShownInterstitialAd = 0;
  online().showadnewgame = 0;
  EXPECT_FALSE(ads->CheckShowInterstitial());
  online().showadnewgame = 1;
  device->internet = false;
  EXPECT_FALSE(ads->CheckShowInterstitial());
  device->internet = true;
  device->operating_system = "Android OS 2.2";
  EXPECT_FALSE(ads->CheckShowInterstitial());
  device->operating_system = "Linux";
  // With everything put back the gate opens again, so each refusal above came from the one rule
  // that was changed.
  EXPECT_TRUE(ads->CheckShowInterstitial());
}

TEST_F(AdSystemTest, ReadyInTimeShowsLateReadyIsHeldForTheNextOccasion) {
  ads->ShowInterstitial();
  // Three seconds is inside the limit of seven, so the ready event shows the ad at once.
  Seconds(3);
  mediation->Ready();
  EXPECT_EQ(mediation->shows, 1);
  EXPECT_TRUE(ads->isShowingInterstitial);
  EXPECT_FALSE(ads->mediationCachedInterstitial);
  mediation->Closed();
  EXPECT_FALSE(ads->isShowingInterstitial);
  // One load came from the request, the other from ClosedInterstitial.
  EXPECT_EQ(mediation->loads, 2) << "a new one is preloaded after the close";

  options().LastShownInterstitialAd = 0;
  // Forgets the preload started by the close, so the next request begins a load of its own.
  ads->isLoadingInterstitial = false;
  ads->ShowInterstitial();
  Seconds(8);
  mediation->Ready();
  EXPECT_EQ(mediation->shows, 1) << "ready 8 s after the request: not shown";
  EXPECT_TRUE(ads->mediationCachedInterstitial);
  EXPECT_FALSE(ads->showInterstitialAfterLoad);

  options().LastShownInterstitialAd = 0;
  // Kept for comparison: showing the held ad must not ask for another load.
  const int loads = mediation->loads;
  ads->ShowInterstitial();
  EXPECT_EQ(mediation->shows, 2) << "the held one is shown at once";
  EXPECT_EQ(mediation->loads, loads);
}

TEST_F(AdSystemTest, AdSystemListDecidesWhetherTheComponentIsAsked) {
  online().interstitialsetup2 = "random";
  ads->ShowInterstitial();
  EXPECT_EQ(mediation->loads, 1);
  // The list entry is remembered, not a name drawn for it; the retry rules depend on that.
  EXPECT_EQ(ads->lastAdSystem, "random");

  ads->isLoadingInterstitial = false;
  options().LastShownInterstitialAd = 0;
  // An empty list offers no name, so the request is dropped and its wanted flag cleared.
  online().interstitialsetup2 = "";
  ads->ShowInterstitial();
  EXPECT_EQ(mediation->loads, 1);
  EXPECT_FALSE(ads->showInterstitialAfterLoad);

  // Neither name is served by the component, so even a preload does not reach it.
  online().interstitialsetup2 = "elsewhere, nobody";
  ads->PreloadInterstitial();
  EXPECT_EQ(mediation->loads, 1);
}

TEST_F(AdSystemTest, AFailedLoadTriesTheNextSystemWithinSevenSeconds) {
  online().interstitialsetup2 = "mediation,random";
  ads->ShowInterstitial();
  Seconds(2);
  // Two seconds after the request there is time to retry: the entry after "mediation" is "random",
  // which asks for the second load.
  mediation->LoadFailed();
  EXPECT_EQ(mediation->loads, 2);
  EXPECT_EQ(ads->lastAdSystem, "random");
  mediation->LoadFailed();
  EXPECT_EQ(mediation->loads, 2) << "nothing after the last entry";
  EXPECT_FALSE(ads->showInterstitialAfterLoad);

  options().LastShownInterstitialAd = 0;
  // The second entry would allow a retry, so the 7.5 seconds that pass are what stops it. The
  // third load is the request itself.
  online().interstitialsetup2 = "mediation,mediation";
  ads->ShowInterstitial();
  Seconds(7.5);
  mediation->LoadFailed();
  EXPECT_EQ(mediation->loads, 3) << "too late to retry";
  EXPECT_FALSE(ads->showInterstitialAfterLoad);
  EXPECT_FALSE(ads->isLoadingInterstitial);
}

TEST_F(AdSystemTest, AThrowingComponentLeavesTheGameWithoutAnAd) {
  mediation->throwOnLoad = true;
  ads->ShowInterstitial();
  EXPECT_FALSE(ads->isLoadingInterstitial);
  mediation->throwOnLoad = false;
  // A second attempt shows that the exception did not leave the system stuck in its loading state.
  ads->PreloadInterstitial();
  EXPECT_TRUE(ads->isLoadingInterstitial);
}

TEST_F(AdSystemTest, MusicIsSilentWhileShownAndBackOnCloseOrResume) {
  ads->ShowInterstitial();
  mediation->Ready();
  EXPECT_FLOAT_EQ(music().volume(), 0);
  mediation->Closed();
  EXPECT_FLOAT_EQ(music().volume(), 0.4f);

  // The forced call is needed because the first request has just started a new interval. The
  // preload from the close is still under way, so the ready event below serves this request.
  ads->ShowTestInterstitial();
  mediation->Ready();
  EXPECT_FLOAT_EQ(music().volume(), 0);
  // Changed while the music is silent: the resume must bring back 0.7, not the 0.4 from before the
  // ad.
  options().MusicVolume = 0.7f;
  ads->OnPause();
  ads->OnResume();
  EXPECT_FLOAT_EQ(music().volume(), 0.7f);
  EXPECT_FALSE(ads->isShowingInterstitial);
  EXPECT_NE(std::find(mediation->calls.begin(), mediation->calls.end(), "resume"),
            mediation->calls.end());
  mediation->Closed();  // the close that arrives after the resume changes nothing more
  EXPECT_FLOAT_EQ(music().volume(), 0.7f);
}

TEST_F(AdSystemTest, BannerRules) {
  online().showad3 = 0;
  ads->ShowBannerAd(true, false);
  EXPECT_TRUE(mediation->calls.empty());
  EXPECT_FALSE(ads->isShowingBannerAd);

  online().showad3 = 1;
  ads->ShowBannerAd(true, false);
  ads->ShowBannerAd(true, false);  // already showing
  EXPECT_EQ(mediation->calls, (std::vector<std::string>{"banner load"}));
  EXPECT_TRUE(ads->isShowingBannerAd && ads->createdBannerAd && ads->canShowBannerAd);
  ads->HideBannerAd();
  ads->ShowBannerAd(true, false);
  // The banner already exists after the first load, so it is displayed and not loaded again.
  EXPECT_EQ(mediation->calls.back(), "banner display");

  device->model = "KFTHWI";
  // Hidden first, as a banner still marked as showing would end ShowBannerAd before the model made
  // any difference.
  ads->HideBannerAd();
  ads->ShowBannerAd(true, false);
  EXPECT_FALSE(ads->isShowingBannerAd);
}

TEST_F(AdSystemTest, ABannerThatLoadsAfterItsHideIsHiddenTwice) {
  ads->ShowBannerAd(true, false);
  // Hiding before the load has finished clears canShowBannerAd, which is what makes the loaded
  // event hide the banner.
  ads->HideBannerAd();
  mediation->calls.clear();
  mediation->BannerLoaded();
  EXPECT_EQ(mediation->calls, (std::vector<std::string>{"banner hide"}));
  // Just past the one-second delay, so the second hide has run.
  Seconds(1.1);
  EXPECT_EQ(mediation->calls, (std::vector<std::string>{"banner hide", "banner hide"}));

  ads->ShowBannerAd(true, false);
  mediation->calls.clear();
  mediation->BannerLoaded();
  // Waits as long as before, so a delayed hide would be noticed too, not just an immediate one.
  Seconds(1.1);
  EXPECT_TRUE(mediation->calls.empty()) << "a banner that may stay is left alone";
}

}  // namespace
}  // namespace game
