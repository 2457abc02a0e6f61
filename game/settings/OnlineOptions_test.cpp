#include "game/settings/OnlineOptions.h"

#include <gtest/gtest.h>

#include "game/persistence/SaveTestSupport.h"

namespace game {
namespace {

TEST(OnlineOptions, ParseTextWorstCases) {
  OnlineOptions o;
  o.ParseText(
      "header\n;  showrating  =  2 ;updatecheck=abc;unknown=5;feedurl=http://a=b;"
      "ShowRating=9;nopair;=7;showad3=;numgamesadnewgame=99999999999;"
      "qvraccen\r\nabled=0;code= spaced value ;showad1 = -4\n");
  EXPECT_EQ(o.showrating, 2);
  EXPECT_EQ(o.updatecheck, 0);
  EXPECT_EQ(o.feedurl, "https://a");  // stored as https
  EXPECT_EQ(o.showad3, 0);            // empty number
  EXPECT_EQ(o.numgamesadnewgame, 0);  // beyond 32 bits
  EXPECT_EQ(o.qvraccenabled, 0);      // line breaks are removed before splitting
  EXPECT_EQ(o.code, "spaced value");
  EXPECT_EQ(o.showad1, -4);
  EXPECT_EQ(o.showad2, 1);  // untouched
  OnlineOptions fresh;
  fresh.ParseText("");
  fresh.ParseText(";;;===;;");
  EXPECT_EQ(fresh.showrating, 0);
  EXPECT_EQ(fresh.feedurl, OnlineOptions::DEFAULT_FEED_URL);
}

TEST(OnlineOptions, ServerAddressesAreWebAddressesWithAHostStoredAsHttps) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://cdn.test/app/", "https://cdn.test/app/"},
      {"HTTP://cdn.test/a?next=http://x/", "https://cdn.test/a?next=https://x/"},
      {"https://127.0.0.1:8443/app/feed/", "https://127.0.0.1:8443/app/feed/"},
      {"ftp://cdn.test/", nullptr},
      {"/etc/passwd", nullptr},
      {"file:///tmp/", nullptr},
      {"https://", nullptr},
      {"https:///nohost", nullptr},
      {"https://a b/", nullptr},
      {"", nullptr},
  };
  for (const auto& [value, want] : cases) {
    OnlineOptions o;
    EXPECT_TRUE(o.RetrieveValue("assetbundleurl", value));
    o.RetrieveValue("qvraccaddress", value);
    EXPECT_EQ(o.assetbundleurl, want ? want : OnlineOptions::DEFAULT_ASSETBUNDLE_URL) << value;
    EXPECT_EQ(o.qvraccaddress, want ? want : OnlineOptions::DEFAULT_QVRACC_ADDRESS) << value;
  }
}

TEST(OnlineOptions, RetrieveValueMatchesExactKeysOnly) {
  OnlineOptions o;
  EXPECT_TRUE(o.RetrieveValue("interstitialsetup2", "a,b"));
  EXPECT_TRUE(o.RetrieveValue("numsecsadnewgame", " 30 "));
  EXPECT_FALSE(o.RetrieveValue("numsecsadnewgame ", "1"));
  EXPECT_FALSE(o.RetrieveValue("", "1"));
  EXPECT_EQ(o.interstitialsetup2, "a,b");
  EXPECT_EQ(o.numsecsadnewgame, 30);
  EXPECT_EQ(OnlineOptions::TryParseInt("12x"), 0);
  EXPECT_EQ(OnlineOptions::TryParseInt("-2147483648"), -2147483648);
}

TEST(OnlineOptions, ProcessTextSavesAndLoadReadsTheLocalSaveOnly) {
  testing::SaveTestApp t;
  OnlineOptions o;
  o.ProcessText("showrating=2;qvraccaddress=https://x/api");
  EXPECT_EQ(t.manager->ListSaveItems.size(), 19u);
  EXPECT_EQ(t.manager->ListSaveItems.items().front().ID, "s.oo.showad1");
  EXPECT_EQ(t.manager->ListSaveItems.items().back().ID, "s.oo.qvraccenabled");
  t.manager->AddSavegameItem("s.oo.showrating", engine::Json(7), QuorvinSave::SaveType::Cloud);
  OnlineOptions loaded;
  loaded.Load(QuorvinSave::SaveType::Cloud);
  EXPECT_EQ(loaded.showrating, 2);
  EXPECT_EQ(loaded.qvraccaddress, "https://x/api");
  EXPECT_EQ(loaded.numsecsadnewgame, 360);
}

TEST(OnlineOptions, AServerGivenAtRunTimeWinsOverFeedAndSave) {
  testing::SaveTestApp t;
  OnlineOptions fed;
  fed.ProcessText("feedurl=https://elsewhere/app/feed/;qvraccaddress=https://elsewhere/api");
  OnlineOptions o;
  o.UseServer("https://localhost:8443/");
  EXPECT_EQ(o.feedurl, "https://localhost:8443/app/feed/");
  o.Load();
  EXPECT_EQ(o.qvraccaddress, "https://localhost:8443/api/Accounts");
  o.ParseText("assetbundleurl=https://elsewhere/;showrating=1");
  EXPECT_EQ(o.assetbundleurl, "https://localhost:8443/app/assets/tessaroon/");
  EXPECT_EQ(o.showrating, 1);
}

}  // namespace
}  // namespace game
