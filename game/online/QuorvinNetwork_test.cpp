/*
 * Runs the component in a stepped game against a scripted HTTP backend and checks what changed in
 * the options, counters and recorded hook calls. The fixture replaces the three hooks with
 * recorders, and `Feed` plays one whole round: set the answer, make the check due, start it and
 * step past the poll. Answers are handled by a routine, so each test must let frames pass before
 * it looks at results.
 */
#include "game/online/QuorvinNetwork.h"

#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "engine/net/FakeHttp.h"
#include "engine/runtime/FakeNetBackends.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/goals/GoalManager.h"
#include "game/online/OnlineTestSupport.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"

namespace game {
namespace {

// The prefix (`feedurl` on https, then "tessaroon/") with no platform part, as the fixture plays
// the desktop.
constexpr const char* kFeed = "https://content.test/app/feed/tessaroon/feed.txt";
constexpr const char* kCode = "https://content.test/app/feed/tessaroon/code.txt";

// A desktop game with a scripted server; frames of 1/60 s.
class NetworkTest : public ::testing::Test {
 protected:
  NetworkTest() : app({}, engine::FakeNetBackends(http, device)) {
    // With the clock pinned, tests let time pass for the throttle by moving `lastCheckTime` back.
    app.services().wallClock.Pin(testing::kTestNow, 0);
    Globals& g = app.globals();
    g.platformType = PlatformType::PC;
    testing::MakeOnlineObjects(app);
    g.onlineOptions->feedurl = "http://content.test/app/feed/";
    net = QuorvinNetwork::Create(app);
    net->hooks.showMessage = [this](const std::string& m, const std::string&) {
      messages.push_back(m);
    };
    net->hooks.showRateMessage = [this] { ++rateBoxes; };
    net->hooks.houseAds = [this](const std::string& i, const std::string& b) {
      houseAds.push_back(i + "|" + b);
    };
    app.Step(1.0 / 60);
  }
  // 1.5 s makes 90 frames, enough for the one-second poll to have run once.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) app.Step(1.0 / 60);
  }
  // One feed check an hour after the last one, answered by `body`.
  void Feed(const std::string& body, int status = 200) {
    http->RespondText(kFeed, status, body);
    // After a check just made the gap is 0; this makes it 3,600, which is no longer below the
    // interval.
    net->lastCheckTime -= QuorvinNetwork::FEED_INTERVAL_SECONDS;
    net->CheckFeed();
    Seconds(1.5);
  }
  OnlineOptions& online() { return *app.globals().onlineOptions; }
  Options& options() { return *app.globals().options; }

  // Both stand before `app`, whose construction fills them; declared later, their null
  // initialisers would run afterwards and wipe them.
  engine::FakeHttp* http = nullptr;
  engine::FakeDevice* device = nullptr;
  App app;
  QuorvinNetwork* net = nullptr;
  std::vector<std::string> messages;
  std::vector<std::string> houseAds;
  int rateBoxes = 0;
};

TEST_F(NetworkTest, AddressesPerPlatform) {
  EXPECT_EQ(net->GetFeedUrl(), kFeed);  // the desktop: no platform part, https
  EXPECT_EQ(net->GetCodeUrl(), kCode);
  EXPECT_EQ(net->GetUrlRateReview(), "https://content.test/tessaroon.html");
  app.globals().platformType = PlatformType::GooglePlay;
  EXPECT_EQ(net->GetFeedUrl(), "https://content.test/app/feed/tessaroon/android_feed.txt");
  EXPECT_NE(net->GetUrlRateReview().find("play.google.com"), std::string::npos);
  app.globals().platformType = PlatformType::Web;
  EXPECT_EQ(net->GetUrlRateReview(), "");
  net->CheckFeed();  // no feed on this platform
  net->AskRate(true);
  EXPECT_TRUE(http->requests().empty());
  // `AskRate` returned before counting, as this platform isn't a rate build.
  EXPECT_EQ(options().RateAskCount, 0);
}

TEST_F(NetworkTest, OneRequestAnHourAndNoneWithoutNetwork) {
  http->RespondText(kFeed, 200, "h\n[options]\nshowrating=1");
  device->internet = false;
  net->CheckFeed();
  EXPECT_TRUE(http->requests().empty());
  device->internet = true;
  // The offline call left `lastCheckTime` as it was, so this one is still due.
  net->CheckFeed();
  net->CheckFeed();  // within the same hour
  Seconds(1.5);
  ASSERT_EQ(http->requests().size(), 1u);
  EXPECT_EQ(http->requests()[0].url, kFeed);
  EXPECT_EQ(http->requests()[0].max_body_bytes, MAX_REMOTE_TEXT_BYTES);
  EXPECT_EQ(device->watched_server, "https://content.test/app/feed/");
  EXPECT_EQ(online().feedurl, "https://content.test/app/feed/");  // rewritten in place
  EXPECT_EQ(online().showrating, 1);
  net->lastCheckTime -= 3000;  // 50 minutes on
  net->CheckFeed();
  EXPECT_EQ(http->requests().size(), 1u);
  net->lastCheckTime -= 600;  // an hour on
  net->CheckFeed();
  EXPECT_EQ(http->requests().size(), 2u);
}

TEST_F(NetworkTest, OptionsApplyOnlyFromAGoodAnswer) {
  Feed("[options]\nshowrating=2");  // line 0 is never read
  EXPECT_EQ(online().showrating, 0);
  // The bad address and the bad number don't stop `showrating` in the same section.
  Feed("h\n[options]\nshowrating=1;feedurl=ftp://elsewhere/;updatecheck=x");
  EXPECT_EQ(online().showrating, 1);
  EXPECT_EQ(online().feedurl, "https://content.test/app/feed/");  // not a web address: kept
  for (int status : {500, 404}) {
    Feed("h\n[options]\nshowrating=3", status);
    EXPECT_EQ(online().showrating, 1);
  }
  // The options line alone would parse; the markup after it makes the whole answer unusable.
  Feed("h\n[options]\nshowrating=3\n<p>Internal Server Error</p>");
  Feed("h\n[options]\nshowrating=3;" + std::string(70 << 10, ' '));  // over 64 KB
  EXPECT_EQ(online().showrating, 1);
  EXPECT_EQ(net->lastResult, engine::kAnswerTooLarge);
  // Status 0 with an error text: the text is reported as it is, not as "HTTP 0".
  http->Respond(kFeed, engine::HttpResponse{0, {}, "timed out", nullptr});
  net->lastCheckTime -= QuorvinNetwork::FEED_INTERVAL_SECONDS;
  net->CheckFeed();
  Seconds(1.5);
  EXPECT_EQ(net->lastResult, "timed out");
  EXPECT_EQ(online().showrating, 1);
}

TEST_F(NetworkTest, TheUpdateNoticeShowsOncePerAnnouncedBuild) {
  // The running build is itself 57, and only a higher number is announced.
  Feed("h\n[options]\nupdatecheck=57");
  EXPECT_TRUE(messages.empty());
  Feed("h\n[options]\nupdatecheck=60");
  Feed("h\n[options]\nupdatecheck=60");
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(options().LastUpdateCheck, 60);
  Feed("h\n[options]\nupdatecheck=61");
  EXPECT_EQ(messages.size(), 2u);
}

TEST_F(NetworkTest, HouseAdsWaitForTheTenthFeedAndTwentyTwoBoards) {
  const std::string feed = "h\n[interstitial]\nbuy\n[banner]\nnow";
  app.globals().goalManager->NumCompletedBoards = 22;
  // Nine feeds reach a count of 9, one short of the ten needed, though the boards suffice.
  for (int i = 0; i < 9; ++i) Feed(feed);
  EXPECT_TRUE(houseAds.empty());
  EXPECT_EQ(net->GetAdCheckUsage(), 9);
  Feed(feed);
  EXPECT_EQ(houseAds, std::vector<std::string>{"buy|now"});
  EXPECT_EQ(net->houseInterstitialText, "buy");
  app.globals().goalManager->NumCompletedBoards = 21;
  // A count of 11 passes but 21 boards don't: both conditions are needed.
  Feed(feed);
  EXPECT_EQ(houseAds.size(), 1u);
  net->SetAdCheckUsage(std::numeric_limits<int32_t>::max());  // saturates, never wraps
  app.globals().goalManager->NumCompletedBoards = 22;
  Feed(feed);
  EXPECT_EQ(net->GetAdCheckUsage(), std::numeric_limits<int32_t>::max());
  // A wrapped count would be negative, so below 10, and this second hand-over wouldn't happen.
  EXPECT_EQ(houseAds.size(), 2u);
}

TEST_F(NetworkTest, CodeFileCorrectsTheCounters) {
  app.globals().goalManager->NumCompletedBoards = 5;
  // One good and one bad value: the stars are set, the boards stay at 5, and a single message
  // covers the file.
  http->RespondText(kCode, 200, "stars=120\ncompletedboards=abc");
  net->CheckCode();
  Seconds(1.5);
  EXPECT_EQ(options().StarsCount(), 120);
  EXPECT_EQ(app.globals().goalManager->NumCompletedBoards, 5);
  EXPECT_EQ(messages, std::vector<std::string>{"Updated!"});
  // No known key, so no further message comes.
  http->RespondText(kCode, 200, "nothing=1\nhere");
  net->CheckCode();
  Seconds(1.5);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(http->requests().size(), 2u);  // no hourly throttle
}

TEST_F(NetworkTest, EveryStartStopsTheOthers) {
  // A code check cancels the feed download in flight.
  http->RespondText(kFeed, 200, "h\n[options]\nshowrating=1", 600);
  http->RespondText(kCode, 200, "stars=3");
  net->CheckFeed();
  // Starts before a frame has passed, so the feed's options are not applied, hence the 0 below.
  net->CheckCode();
  Seconds(2);
  EXPECT_EQ(online().showrating, 0);
  EXPECT_EQ(options().StarsCount(), 3);
  // A feed check cancels a pending rating prompt.
  online().showrating = 1;
  // One short of 11, so the next call starts the prompt's one-second wait.
  options().RateAskCount = 10;
  net->AskRate(true);
  // The check above used up the hour. Without this, `CheckFeed` would return before it stops the
  // routines, and the box would show.
  net->lastCheckTime -= QuorvinNetwork::FEED_INTERVAL_SECONDS;
  net->CheckFeed();
  Seconds(2);
  EXPECT_EQ(rateBoxes, 0);
}

TEST_F(NetworkTest, TheRatingPromptAfterTheEleventhBoard) {
  online().showrating = 1;
  for (int i = 0; i < 10; ++i) net->AskRate(true);
  Seconds(2);
  EXPECT_EQ(rateBoxes, 0);
  net->AskRate(true);
  Seconds(0.5);
  EXPECT_EQ(rateBoxes, 0);  // a second later
  Seconds(1);
  EXPECT_EQ(rateBoxes, 1);
  options().RateShow = false;
  net->AskRate(true);
  // With `RateShow` off the call isn't counted.
  EXPECT_EQ(options().RateAskCount, 11);
  options().RateShow = true;
  online().showrating = 0;
  // Counted as the twelfth, but a `showrating` of 0 keeps the box away.
  net->AskRate(true);
  Seconds(2);
  EXPECT_EQ(rateBoxes, 1);
}

}  // namespace
}  // namespace game
