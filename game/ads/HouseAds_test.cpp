/*
 * The promotion texts and cache names are tested as plain functions, then both house ads run in an
 * app with scripted HTTP answers and a temporary data folder. A test sets the answer for a picture
 * address, feeds a promotion text, steps frames, and looks at the component, the requests, the
 * preferences and the cached files. Time matters: the answer to a download is looked at once a
 * second, so tests that download wait longer than that before they check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/device/Device.h"
#include "engine/net/FakeHttp.h"
#include "engine/net/Image.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/runtime/FakeNetBackends.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/store/PrefsStore.h"
#include "game/ads/AdViews.h"
#include "game/ads/HousePromo.h"
#include "game/ads/QuorvinAdBanner.h"
#include "game/ads/QuorvinAdInterstitial.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/online/OnlineTestSupport.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/settings/Options.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPicture = "https://promo.test/promo/house-interstitial.png";
constexpr const char* kGerman = "https://promo.test/promo/house-interstitial-german.png";

// A real PNG, four bytes a pixel, because the fetch decodes what the server sends and drops what
// does not decode.
std::string Png(int w, int h) {
  engine::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 200)};
  return engine::EncodePng(image);
}

// The four lines an interstitial needs. The message has no line break after it, so `extra` must
// begin with its own.
std::string Promo(const std::string& id, const std::string& message,
                  const std::string& extra = "") {
  return id + "\nhttps://promo.test/page.html\n" + kPicture + "\n" + message + extra;
}

TEST(HousePromo, Texts) {
  // One line short in both cases: an interstitial needs four lines and a banner three.
  EXPECT_FALSE(ads::ParseInterstitialPromo("a\nb\nc", "", ""));
  EXPECT_FALSE(ads::ParseBannerPromo("a\nb", "", ""));
  auto p = ads::ParseInterstitialPromo(
      Promo("Daily-1", "Hello",
            "\nfrench=https://x/fr.png\nBonjour\ngerman=HTTPS://X/Promo-German.PNG\r\n"
            "Jeden Tag\\nein Brett\nspanish=https://x/es.png"),
      ads::PromoLanguageKey("German"), "");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->promoId, "daily-1");
  EXPECT_EQ(p->imageUrl, "https://x/promo-german.png") << "the name keeps its language part";
  EXPECT_EQ(p->messageText, "Jeden Tag\nein Brett");
  // A pair without its message line, and other languages, leave the defaults.
  p = ads::ParseInterstitialPromo(Promo("x", "Hello", "\nspanish=https://x/es.png"), "spanish", "");
  EXPECT_EQ(p->imageUrl, kPicture);
  // "default" gives an empty key, and with an empty key the pairs are not looked at.
  p = ads::ParseInterstitialPromo(Promo("x", "Hello", "\ngerman=https://x/de.png\nHallo"),
                                  ads::PromoLanguageKey("default"), "");
  EXPECT_EQ(p->messageText, "Hello");
  // The id is lower-cased before the search, so "ABC" is found in "|xyz|abc".
  EXPECT_FALSE(ads::ParseInterstitialPromo(Promo("ABC", "m"), "", "|xyz|abc"));
  auto b = ads::ParseBannerPromo("B-1\nhttps://o\nhttps://p/b.png\ngerman=https://p/b-de.png",
                                 "german", "|b-2");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->promoId, "b-1");
  EXPECT_EQ(b->imageUrl, "https://p/b-de.png");
}

TEST(HousePromo, CacheNamesStayInTheirFolder) {
  EXPECT_EQ(ads::HouseAdCachePath("/d", "https://x/a/pic-1_2.png"), "/d/houseads/pic-1_2.png");
  EXPECT_EQ(ads::HouseAdCachePath("/d", "https://x/prefs.json"), "/d/houseads/prefs.json");
  // A query, a parent folder, no name at all, an escaped slash and a letter outside ASCII: for
  // each the path is empty, which means no caching.
  for (const char* bad : {"https://x/pic.png?v=2", "https://x/..", "https:///", "https://x/a%2f..",
                          "https://x/caf\xc3\xa9.png"}) {
    EXPECT_EQ(ads::HouseAdCachePath("/d", bad), "") << bad;
  }
}

// The house ads on their panel nodes in a game with a scripted server and a data folder.
class HouseAdsTest : public ::testing::Test {
 protected:
  // The process id in the folder's name keeps test programs that run at the same time out of each
  // other's files.
  HouseAdsTest()
      : data(fs::temp_directory_path() / ("tess-houseads-" + std::to_string(::getpid()))),
        app({}, engine::FakeNetBackends(http, data.string())) {
    fs::create_directories(data);
    app.services().wallClock.Pin(testing::kTestNow, 0);
    testing::MakeOnlineObjects(app);
    QuorvinPlatform::CreateIfMissing(app);
    engine::Node* b = app.scene().CreateNode("TransformPanelQuorvinAdBanner");
    banner = b->AddComponent<QuorvinAdBanner>();
    banner->Build();
    engine::Node* i = app.scene().CreateNode("TransformPanelQuorvinAdInterstitial");
    interstitial = i->AddComponent<QuorvinAdInterstitial>();
    interstitial->Build();
    // Joins the two ads, so that an answer to the interstitial can also settle a banner with the
    // same id.
    interstitial->banner = banner;
    // Set on the interstitial alone; the banner's own function stays empty, so a banner click adds
    // nothing to `events`.
    interstitial->analytics = [this](const std::string& n, const std::string& p) {
      events.push_back(n + " " + p);
    };
    app.Step(1.0 / 60);
  }
  // The form with an error code is used because an exception must not leave a destructor.
  ~HouseAdsTest() override {
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  // Whole frames at 60 a second: 1.5 s is 90 steps, and a part of a frame is dropped.
  void Seconds(double s) {
    for (int k = 0; k < static_cast<int>(s * 60); ++k) app.Step(1.0 / 60);
  }
  std::string Pref(const char* key) { return app.services().store->Get(key).value_or(""); }

  fs::path data;
  // Must stay declared before `app`: members are initialised in this order, so the null is set
  // first and the pointer filled in while `app` is built is kept.
  engine::FakeHttp* http = nullptr;
  App app;
  QuorvinAdBanner* banner = nullptr;
  QuorvinAdInterstitial* interstitial = nullptr;
  std::vector<std::string> events;
};

TEST_F(HouseAdsTest, NoneMessageShowsTheWindowWithoutText) {
  http->Respond(kPicture, {200, Png(80, 40), {}, nullptr});
  interstitial->ProcessTextFile(Promo("p1", "NONE"));
  // The routine finds no answer at first and looks again after 1 s, so 1.5 s leaves room for one
  // look and the show.
  Seconds(1.5);
  EXPECT_TRUE(interstitial->IsReady);
  EXPECT_TRUE(interstitial->IsActive);
  EXPECT_TRUE(interstitial->node().active());
  EXPECT_EQ(interstitial->LabelMessage->text(), "");
  EXPECT_TRUE(fs::exists(data / "houseads/house-interstitial.png"));
  // At 2 s after the feed the opening is over: the background rests at half opacity and the window
  // at full scale.
  Seconds(0.5);
  EXPECT_FLOAT_EQ(interstitial->SpriteBlackBackground->node().color.a, 0.5f);
  EXPECT_FLOAT_EQ(interstitial->TransformWindow->localScale.x, 1);
  interstitial->ButtonMaybeLater();
  EXPECT_FALSE(interstitial->IsActive);
  // "Maybe later" leaves the list empty, so the same promotion may be shown again.
  EXPECT_EQ(Pref(QuorvinAdInterstitial::KEY_ALREADY_CLICKED), "");
}

TEST_F(HouseAdsTest, GermanPairPicksPictureAndMessage) {
  app.globals().options->Language = "german";
  http->Respond(kGerman, {200, Png(40, 40), {}, nullptr});
  interstitial->ProcessTextFile(
      Promo("p2", "Hello", std::string("\ngerman=") + kGerman + "\nJeden Tag\\nein Brett"));
  Seconds(1.5);
  // A single request shows that the german address replaced the default one before anything was
  // fetched.
  ASSERT_EQ(http->requests().size(), 1u);
  EXPECT_EQ(http->requests()[0].url, kGerman);
  EXPECT_TRUE(interstitial->IsActive);
  EXPECT_EQ(interstitial->LabelMessage->text(), "Jeden Tag\nein Brett");
}

TEST_F(HouseAdsTest, AnsweredPromotionsNeverComeBack) {
  http->Respond(kPicture, {200, Png(40, 40), {}, nullptr});
  banner->ProcessTextFile(std::string("abc\nhttps://promo.test/b\n") + kPicture);
  interstitial->ProcessTextFile(Promo("abc", "m"));
  Seconds(1.5);
  ASSERT_TRUE(banner->IsReady);
  // "No" is an answer for good: the id goes into the lists of both ads, and the banner, ready
  // until now, is withdrawn.
  interstitial->ButtonNo();
  EXPECT_EQ(Pref(QuorvinAdInterstitial::KEY_ALREADY_CLICKED), "|abc");
  EXPECT_EQ(Pref(QuorvinAdBanner::KEY_ALREADY_CLICKED), "|abc") << "the banner of the same id too";
  EXPECT_FALSE(banner->IsReady);
  // From here both texts must stop in the parser: "ABC" becomes "abc", which both lists hold, so
  // the number of requests may not grow.
  const size_t asked = http->requests().size();
  interstitial->ProcessTextFile(Promo("ABC", "m"));
  banner->ProcessTextFile(std::string("ABC\nhttps://promo.test/b\n") + kPicture);
  Seconds(1.5);
  EXPECT_EQ(http->requests().size(), asked);
  EXPECT_FALSE(interstitial->IsActive);
  // Neither the "no" nor the refused texts are reported to analytics.
  EXPECT_TRUE(events.empty());
}

TEST_F(HouseAdsTest, YesCountsOpensAndRemembers) {
  http->Respond(kPicture, {200, Png(40, 40), {}, nullptr});
  interstitial->ProcessTextFile(Promo(" Yes-1 ", "m"));
  Seconds(1.5);
  interstitial->ButtonYes();
  // The feed's " Yes-1 " is reported in lower case and without its blanks.
  EXPECT_EQ(events, (std::vector<std::string>{"Interstitial Ad Clicked yes-1"}));
  auto* device = static_cast<engine::FakeDevice*>(app.services().device.get());
  EXPECT_EQ(device->opened_urls, (std::vector<std::string>{"https://promo.test/page.html"}));
  // A banner whose address is not a web address is counted but never opened.
  banner->ProcessTextFile(std::string("b\njavascript:alert(1)\n") + kPicture);
  Seconds(0.1);
  // The click is remembered before the address is tried, so "|b" is stored although the opening is
  // refused.
  banner->ButtonClickedAd();
  EXPECT_EQ(device->opened_urls.size(), 1u);
  EXPECT_EQ(Pref(QuorvinAdBanner::KEY_ALREADY_CLICKED), "|b");
}

TEST_F(HouseAdsTest, ALatePictureIsCachedAndShownByTheNextFeed) {
  // The last argument holds the answer back: it must come too late for the show and yet within the
  // 11 s waited below.
  http->Respond(kPicture, {200, Png(40, 40), {}, nullptr}, 600);
  interstitial->ProcessTextFile(Promo("late", "m"));
  Seconds(11);
  EXPECT_TRUE(interstitial->IsReady);
  EXPECT_FALSE(interstitial->IsActive) << "more than 3 s after the feed";
  ASSERT_TRUE(fs::exists(data / "houseads/house-interstitial.png"));
  const size_t asked = http->requests().size();
  // No frame is stepped after this call, so the picture can only have been read from the cache
  // within it.
  interstitial->ProcessTextFile(Promo("late", "m"));
  EXPECT_TRUE(interstitial->IsActive) << "at once, from the cache";
  EXPECT_EQ(http->requests().size(), asked);
}

TEST_F(HouseAdsTest, BadPicturesShowNothing) {
  // Each answer fails at a different point: a good status with bytes that are no picture, a width
  // of 2100 over the limit of 2048, and a 500 status. The names serve as promotion ids too, so the
  // cases do not share one.
  struct Case {
    const char* name;
    engine::HttpResponse answer;
  } cases[] = {
      {"not a picture", {200, "<html>hello</html>", {}, nullptr}},
      {"too large a picture", {200, Png(2100, 8), {}, nullptr}},
      {"server error", {500, "error", {}, nullptr}},
  };
  for (const Case& c : cases) {
    http->Respond(kPicture, c.answer);
    interstitial->ProcessTextFile(Promo(c.name, "m"));
    Seconds(1.5);
    EXPECT_FALSE(interstitial->IsActive) << c.name;
    // A file left behind by one case could serve the next without a request, so this check also
    // keeps the cases apart.
    EXPECT_FALSE(fs::exists(data / "houseads/house-interstitial.png")) << c.name;
  }
  // A slow server is given up on.
  EXPECT_EQ(http->requests().back().timeout_seconds, HousePicture::kDownloadTimeoutSeconds);
  EXPECT_EQ(http->requests().back().max_body_bytes, HousePicture::kMaxPictureBytes);
}

TEST_F(HouseAdsTest, APictureNamedLikeTheSaveCannotReplaceIt) {
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // feed arrives.
  std::ofstream(data / "prefs.json") << "{\"save\":1}";
  const std::string url = "https://promo.test/evil/prefs.json";
  http->Respond(url, {200, Png(40, 40), {}, nullptr});
  interstitial->ProcessTextFile("evil\nhttps://promo.test\n" + url + "\nm");
  Seconds(1.5);
  std::ifstream in(data / "prefs.json");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "{\"save\":1}");
  // The picture is still accepted under that name, but inside the house ads' own folder.
  EXPECT_TRUE(fs::exists(data / "houseads/prefs.json"));
}

}  // namespace
}  // namespace game
