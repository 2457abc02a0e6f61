/*
 * Drives ServerMediation inside a real App whose network and device are fakes. Each test sets
 * canned responses by address, calls the mediation as the game would, and steps frames so that
 * responses and posted events arrive. The fixture writes events into a list of words, so the tests
 * can check both which came and in what order. Requests and opened addresses are read back from
 * the fakes.
 */
#include "game/ads/ServerMediation.h"

#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "engine/net/FakeHttp.h"
#include "engine/net/Image.h"
#include "engine/runtime/FakeNetBackends.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdViews.h"
#include "game/app/App.h"

namespace game {
namespace {

constexpr const char* kServer = "https://ads.test";
// The fake answers by exact address, so these also pin the path, the order of the query fields and
// the consent digit that RequestUrl writes.
constexpr const char* kAsk = "https://ads.test/ads/interstitial?appkey=7c3e91fb&consent=1";
constexpr const char* kBannerAsk = "https://ads.test/ads/banner?appkey=7c3e91fb&consent=1";
constexpr const char* kPicture = "https://ads.test/app/assets/tessaroon/ads/interstitial-01.png";

// Makes real PNG data, since the picture has to be decoded on the way. All four channels of each
// pixel are 90.
std::string Png(int w, int h) {
  engine::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 90)};
  return engine::EncodePng(image);
}

// The values are pasted in without escaping, so they must hold no quotes or backslashes.
std::string Answer(const std::string& image, const std::string& click) {
  return R"({"id":"interstitial-01","image":")" + image + R"(","click":")" + click + R"("})";
}

class ServerMediationTest : public ::testing::Test {
 protected:
  // FakeNetBackends fills in `http` and `device` while `app` is being built.
  ServerMediationTest() : app({}, engine::FakeNetBackends(http, device)) {
    engine::Node* node = app.scene().CreateNode("Ads");
    // The added slash checks that the constructor strips it: kAsk has a single slash before "ads".
    mediation = std::make_unique<ServerMediation>(app, *node, std::string(kServer) + "/");
    AdMediation::Events& e = mediation->events;
    e.interstitialReady = [this] { events.push_back("ready"); };
    // The error text follows the word, so a test can compare it too, as in "failed no fill".
    e.interstitialLoadFailed = [this](const std::string& m) { events.push_back("failed " + m); };
    e.interstitialShowSucceeded = [this] { events.push_back("shown"); };
    e.interstitialShowFailed = [this](const std::string& m) {
      events.push_back("show failed " + m);
    };
    e.interstitialClicked = [this] { events.push_back("clicked"); };
    e.interstitialOpened = [this] { events.push_back("opened"); };
    e.interstitialClosed = [this] { events.push_back("closed"); };
    e.bannerLoaded = [this] { events.push_back("banner"); };
    mediation->SetConsent(true);
    mediation->Init("7c3e91fb", AdMediation::AdUnit::Interstitial);
    app.Step(1.0 / 60);
  }
  // Sixty frames make one second of game time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
  }

  // Both pointers must be declared before `app`: members are initialised in order, and a later
  // nullptr would wipe out what building `app` had set.
  engine::FakeHttp* http = nullptr;
  engine::FakeDevice* device = nullptr;
  App app;
  // Declared after `app` so that it is destroyed first; its destructor still uses the App's
  // services and commands.
  std::unique_ptr<ServerMediation> mediation;
  std::vector<std::string> events;
};

// Follows one interstitial through its whole life, with a close pressed too early and a show after
// it is used up.
TEST_F(ServerMediationTest, LoadShowCloseAfterTwoSecondsAndClick) {
  http->RespondText(kAsk, 200, Answer(kPicture, "https://ads.test/tessaroon.html"));
  http->Respond(kPicture, {200, Png(96, 72), {}, nullptr});
  mediation->LoadInterstitial();
  mediation->LoadInterstitial();  // one load at a time
  EXPECT_TRUE(events.empty()) << "never from inside the call";
  Frames(4);
  EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
  // One request for the answer and one for the picture; had the second load gone through, there
  // would be more.
  ASSERT_EQ(http->requests().size(), 2u);
  EXPECT_EQ(http->requests()[0].max_body_bytes, ServerMediation::kMaxAnswerBytes);
  EXPECT_TRUE(http->requests()[1].decode_image);
  EXPECT_EQ(http->requests()[1].image_limits.max_width, ServerMediation::kMaxPictureSide);
  EXPECT_EQ(http->requests()[1].timeout_seconds, ServerMediation::kRequestTimeoutSeconds);
  EXPECT_TRUE(mediation->IsInterstitialReady());

  mediation->ShowInterstitial();
  Frames(1);
  EXPECT_TRUE(mediation->views().IsInterstitialShowing());
  EXPECT_FALSE(mediation->views().IsCloseButtonShowing());
  EXPECT_EQ(events, (std::vector<std::string>{"ready", "opened", "shown"}));
  // One frame after the show, far short of the two seconds, so the press must change nothing.
  mediation->ButtonCloseInterstitial();  // no close button yet
  EXPECT_TRUE(mediation->views().IsInterstitialShowing());
  mediation->ButtonClickInterstitial();
  Frames(1);
  EXPECT_EQ(device->opened_urls, (std::vector<std::string>{"https://ads.test/tessaroon.html"}));
  EXPECT_EQ(events.back(), "clicked");
  // With the two frames already stepped this makes 122, about 2.03 seconds, just past the close
  // delay.
  Frames(120);
  EXPECT_TRUE(mediation->views().IsCloseButtonShowing());
  mediation->ButtonCloseInterstitial();
  Frames(1);
  EXPECT_FALSE(mediation->views().IsInterstitialShowing());
  EXPECT_EQ(events.back(), "closed");
  // Showing moved the creative out of held_, so another show needs another load.
  mediation->ShowInterstitial();  // nothing held any more
  Frames(1);
  EXPECT_EQ(events.back(), "show failed no interstitial loaded");
}

// Each row gives the two responses and the expected error; a null error means that only the
// failure is checked, not its wording. Where the answer itself is bad, the picture response stays
// empty because it is not asked for. The limits are passed narrowly: 5000 bytes against 4096, and
// a width of 2100 against 2048.
TEST_F(ServerMediationTest, AnythingButAGoodCreativeIsAFailedLoad) {
  struct Case {
    const char* name;
    engine::HttpResponse answer;
    engine::HttpResponse picture;
    const char* error;
  } cases[] = {
      {"no fill", {404, R"({"error":"no fill"})", {}, nullptr}, {}, "no fill"},
      {"not json", {200, "<html>", {}, nullptr}, {}, "the server's answer is not a creative"},
      {"plain http picture",
       {200, Answer("http://ads.test/a.png", "https://x"), {}, nullptr},
       {},
       "the server's answer names no https picture"},
      {"too large answer", {200, std::string(5000, ' '), {}, nullptr}, {}, "answer too large"},
      {"not a picture",
       {200, Answer(kPicture, "https://x"), {}, nullptr},
       {200, "GIF89a", {}, nullptr},
       nullptr},
      {"huge picture",
       {200, Answer(kPicture, "https://x"), {}, nullptr},
       {200, Png(2100, 4), {}, nullptr},
       nullptr},
  };
  // One mediation goes through all the rows, so each row also shows that the failure before it
  // left the way free for a new load.
  for (const Case& c : cases) {
    events.clear();
    http->Respond(kAsk, c.answer);
    http->Respond(kPicture, c.picture);
    mediation->LoadInterstitial();
    Frames(4);
    // Exactly one event: a failure must be neither lost nor reported twice.
    ASSERT_EQ(events.size(), 1u) << c.name;
    // rfind with position 0 matches only at the start, so this tests for a prefix.
    EXPECT_EQ(events[0].rfind("failed ", 0), 0u) << c.name << ": " << events[0];
    if (c.error) {
      EXPECT_EQ(events[0], std::string("failed ") + c.error) << c.name;
    }
    EXPECT_FALSE(mediation->IsInterstitialReady()) << c.name;
  }
}

// The bad address does not stop the creative from loading or showing; only opening it is refused.
// No frame is needed after the press, because OpenClick runs inside the call and only the event is
// delayed.
TEST_F(ServerMediationTest, ClickAddressesThatAreNotWebAddressesStayClosed) {
  http->RespondText(kAsk, 200, Answer(kPicture, "file:///etc/passwd"));
  http->Respond(kPicture, {200, Png(8, 8), {}, nullptr});
  mediation->LoadInterstitial();
  Frames(4);
  mediation->ShowInterstitial();
  mediation->ButtonClickInterstitial();
  EXPECT_TRUE(device->opened_urls.empty());
}

// Shows that hiding keeps the banner loaded: it returns at once, with no frame stepped and no new
// request.
TEST_F(ServerMediationTest, BannerAlongTheBottomShownHiddenAndShownAgain) {
  http->RespondText(kBannerAsk, 200,
                    R"({"id":"banner-01","image":"https://ads.test/b.png","click":"https://b"})");
  http->Respond("https://ads.test/b.png", {200, Png(640, 100), {}, nullptr});
  mediation->LoadBannerAtBottom();
  Frames(4);
  EXPECT_EQ(events, (std::vector<std::string>{"banner"}));
  AdViews& views = mediation->views();
  EXPECT_TRUE(views.IsBannerShowing());
  EXPECT_LT(views.banner->localPosition.y, 0) << "at the bottom";
  mediation->HideBanner();
  EXPECT_FALSE(views.IsBannerShowing());
  mediation->DisplayBanner();
  EXPECT_TRUE(views.IsBannerShowing());
  // The answer and the picture from the first load; DisplayBanner added none.
  EXPECT_EQ(http->requests().size(), 2u) << "loaded once";
  // Works because the banner is on screen again; while hidden the press would be ignored.
  mediation->ButtonClickBanner();
  EXPECT_EQ(device->opened_urls, (std::vector<std::string>{"https://b"}));
}

}  // namespace
}  // namespace game
