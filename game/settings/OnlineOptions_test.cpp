/*
 * Checks how the online options are parsed, filtered, saved and loaded. Feed text goes through
 * ParseText or ProcessText into a record, and a second record reads the save back as the next run
 * would. UseServer comes before Load in these tests, because Load compares the saved address base
 * with the run's server to decide whether saved addresses still hold. Tests that touch the save
 * make their own SaveTestApp, so no saved value passes from one to another.
 */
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
  // The piece "===" splits into four empty parts, so it is looked up under an empty key, which
  // names no option.
  fresh.ParseText(";;;===;;");
  EXPECT_EQ(fresh.showrating, 0);
  EXPECT_EQ(fresh.feedurl, "");  // no server, no address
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
    // The result tells whether the key was known, not whether the value was taken, so it is true
    // for refused addresses as well.
    EXPECT_TRUE(o.RetrieveValue("assetbundleurl", value));
    o.RetrieveValue("qvraccaddress", value);
    // A refused address keeps the one before it, which is empty here because each case starts with
    // a new record.
    EXPECT_EQ(o.assetbundleurl, want ? want : "") << value;
    EXPECT_EQ(o.qvraccaddress, want ? want : "") << value;
  }
}

TEST(OnlineOptions, RetrieveValueMatchesExactKeysOnly) {
  OnlineOptions o;
  EXPECT_TRUE(o.RetrieveValue("interstitialsetup2", "a,b"));
  EXPECT_TRUE(o.RetrieveValue("numsecsadnewgame", " 30 "));
  // Blanks around a key are trimmed by ParseText, not here, so a trailing blank makes it a
  // different key.
  EXPECT_FALSE(o.RetrieveValue("numsecsadnewgame ", "1"));
  EXPECT_FALSE(o.RetrieveValue("", "1"));
  EXPECT_EQ(o.interstitialsetup2, "a,b");
  EXPECT_EQ(o.numsecsadnewgame, 30);
  // Trailing letters spoil the whole number, so the result is 0 and not 12.
  EXPECT_EQ(OnlineOptions::TryParseInt("12x"), 0);
  // The lowest 32-bit value is still in range and must not fall back to 0.
  EXPECT_EQ(OnlineOptions::TryParseInt("-2147483648"), -2147483648);
}

TEST(OnlineOptions, ProcessTextSavesAndLoadReadsTheLocalSaveOnly) {
  testing::SaveTestApp t;
  OnlineOptions o;
  o.UseServer("https://server.test");
  o.ProcessText("showrating=2;qvraccaddress=https://x/api", t.save());
  // The 19 options and the address base, which is saved last.
  EXPECT_EQ(t.manager->ListSaveItems.size(), 20u);
  EXPECT_EQ(t.manager->ListSaveItems.items().front().ID, "s.oo.showad1");
  EXPECT_EQ(t.manager->ListSaveItems.items().back().ID, "s.oo.addressbase");
  // Puts a rival 7 in the cloud save. The load below asks for Cloud, yet must still return the
  // local 2, as that overload ignores the save type.
  t.manager->AddSavegameItem("s.oo.showrating", engine::Json(7), QuorvinSave::SaveType::Cloud);
  OnlineOptions loaded;
  // Without this same server, Load would drop the saved accounts address and make it from the
  // run's server.
  loaded.UseServer("https://server.test");
  loaded.Load(t.save(), QuorvinSave::SaveType::Cloud);
  EXPECT_EQ(loaded.showrating, 2);
  EXPECT_EQ(loaded.qvraccaddress, "https://x/api");
  EXPECT_EQ(loaded.numsecsadnewgame, 360);
}

// The addresses of a run: made from its server, or from a feed of that same server saved in
// an earlier run; another server's, or none, drop what was saved.
TEST(OnlineOptions, AddressesFollowTheRunsServer) {
  struct Case {
    const char* what;
    const char* server;     // the run's (given, from the environment or the build's)
    // Null means no earlier run saved anything; an empty string means one saved its options with
    // an empty address base.
    const char* savedFrom;  // the server of an earlier run whose feed moved the addresses
    const char* feedurl;    // expected
    const char* qvraccaddress;
  } cases[] = {
      {"server, nothing saved", "https://localhost:8443/", nullptr,
       "https://localhost:8443/app/feed/", "https://localhost:8443/api/Accounts"},
      {"plain http is made https", "http://127.0.0.1:9/", nullptr, "https://127.0.0.1:9/app/feed/",
       "https://127.0.0.1:9/api/Accounts"},
      {"saved with the same server", "https://a.test", "https://a.test", "https://cdn.test/feed/",
       "https://a.test/api/Accounts"},
      {"saved with another server", "https://b.test", "https://a.test", "https://b.test/app/feed/",
       "https://b.test/api/Accounts"},
      {"saved with no server beside", "https://a.test", "", "https://a.test/app/feed/",
       "https://a.test/api/Accounts"},
      {"no server, an earlier run's saved", "", "https://a.test", "", ""},
      {"no server, nothing saved", "", nullptr, "", ""},
      {"not a server address", "localhost:8443", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    testing::SaveTestApp t;
    if (c.savedFrom) {
      OnlineOptions earlier;
      earlier.UseServer(c.savedFrom);
      // With no server (as an older build, which saved none beside its addresses).
      earlier.ProcessText("feedurl=https://cdn.test/feed/;showrating=1", t.save());
    }
    OnlineOptions o;
    // Must come before Load: with no server set, Load would clear the addresses whatever was
    // saved.
    o.UseServer(c.server);
    o.Load(t.save());
    EXPECT_EQ(o.feedurl, c.feedurl) << c.what;
    EXPECT_EQ(o.qvraccaddress, c.qvraccaddress) << c.what;
    // The content address has no column of its own; it is expected to be empty exactly when the
    // feed address is.
    EXPECT_EQ(o.assetbundleurl.empty(), *c.feedurl == '\0') << c.what;
    if (c.savedFrom) {
      EXPECT_EQ(o.showrating, 1) << c.what;  // the other options stay
    }
  }
}

TEST(OnlineOptions, AFeedOfTheRunsServerMayMoveItsAddresses) {
  testing::SaveTestApp t;
  OnlineOptions o;
  o.UseServer("https://localhost:8443");
  o.ProcessText("assetbundleurl=https://cdn.test/assets/;feedurl=ftp://nowhere/", t.save());
  EXPECT_EQ(o.assetbundleurl, "https://cdn.test/assets/");
  EXPECT_EQ(o.feedurl, "https://localhost:8443/app/feed/");  // not a server address: kept
  // The base stays the run's server and not the host the feed moved to, which lets the next run
  // recognise the saved addresses as its own.
  EXPECT_EQ(o.addressBase(), "https://localhost:8443");
  OnlineOptions next;
  // The trailing slash is stripped before the comparison, so this still matches the base saved
  // without one.
  next.UseServer("https://localhost:8443/");
  next.Load(t.save());
  EXPECT_EQ(next.assetbundleurl, "https://cdn.test/assets/");
}

}  // namespace
}  // namespace game
