/*
 * Checks Options against a real save manager: defaults on an empty store, a full round trip, the
 * star list, merging with a cloud save, the cache reset and the tile set fallbacks. The tests put
 * values into the store, call Load, and compare the fields, the hook calls and the stored items.
 * Hooks stand in for the main scene and the network, and a test that leaves loadTileset unset
 * loads settings without applying a tile set. Several tests load twice or save in between, since
 * the outcome of the second load depends on what the first one left in the store.
 */
#include "game/settings/Options.h"

#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "game/persistence/SaveTestSupport.h"

namespace game {
namespace {

using ST = QuorvinSave::SaveType;

// Gives each test its own store and Options, with the cache and network hooks answered locally so
// that a reset does not ask the device.
class OptionsTest : public ::testing::Test {
 protected:
  OptionsTest() {
    // Reads the member at each call, so a test can go offline by changing `online` after
    // construction.
    options.hooks.isInternetAvailable = [this] { return online; };
    options.hooks.clearBundleCache = [] { return true; };
  }
  testing::SaveTestApp t;
  Options options;
  bool online = true;
};

TEST_F(OptionsTest, FirstRunWithAnEmptyStoreGivesTheLoadDefaults) {
  options.Load(t.save(), ST::Local);
  // Literal values, not the constants of Options, so changing a default there has to be repeated
  // here.
  EXPECT_EQ(options.MusicVolume, 0.4f);
  EXPECT_EQ(options.SoundVolume, 0.65f);
  EXPECT_TRUE(options.DarkenLockedTiles);
  EXPECT_FALSE(options.ShowTime);
  EXPECT_EQ(options.Background, "ScBackground-01");
  EXPECT_EQ(options.Tileset, "classic6");
  EXPECT_EQ(options.Language, "default");
  EXPECT_EQ(options.ShownUpdateMessage, "x");
  EXPECT_TRUE(options.Notifications);
  EXPECT_TRUE(options.relevantAdsConsent);
  EXPECT_FALSE(options.SpokenFeedback);
  // The default is Globals::VERSIONCODE, so this number has to move along with it.
  EXPECT_EQ(options.LastUpdateCheck, 57);
  // The default is today's date, so the expectation relies on the test app giving a fixed day.
  EXPECT_EQ(options.InstallDate, 20240305);
  // An exact comparison of two clock readings: it holds only while the time stays the same between
  // Load and this call.
  EXPECT_EQ(options.LastShownInterstitialAd, Globals::GetDateTimeNowAsSecs());
  EXPECT_GT(options.LastShownInterstitialAd, 0.f);
  EXPECT_EQ(options.AndroidDailyNotificationId, -1);
  EXPECT_EQ(options.StarsCount(), 0);
  // A total of 0 still fills the list with two halves; no remainder is added.
  EXPECT_EQ(options.ListStarsCount, (std::vector<int64_t>{0, 0}));
  // The missing key was read as 0, so the reset ran and raised it to 4.
  EXPECT_EQ(options.ResetCache, 4);
}

// Each value set below differs from its load default, so a field left out of Save or Load shows up
// as a difference.
TEST_F(OptionsTest, SaveWritesEveryFieldInOrderAndLoadReadsItBack) {
  options.FirstLaunch = false;
  options.FirstCloudSync = false;
  options.MusicVolume = 0.25f;
  // A third has no exact float, which makes the precision of the stored number visible after
  // reloading.
  options.SoundVolume = 1.f / 3.f;
  options.DarkenLockedTiles = false;
  options.ShowTime = true;
  options.Background = "ScBackground-07";
  options.Tileset = "classic2";
  options.RateAskCount = 4;
  options.RateShow = false;
  options.SetStarsCount(120);
  options.TutorialUndoShown = true;
  options.AndroidDailyNotificationId = 11;
  options.AndroidWeeklyNotificationId = 12;
  options.AndroidWeeklyNotificationId10 = 13;
  options.AndroidWeeklyNotificationId14 = 14;
  options.Language = "german";
  options.DidRate = true;
  options.HasChangedBackgroundTileset = true;
  options.ShownReminderChangeBackground = true;
  options.ShownUpdateMessage = "";
  options.QuickMatch = true;
  options.ShowMatchesLeft = true;
  options.SortOnStars = true;
  options.InstallDate = 20200101;
  options.Notifications = false;
  options.LastShownInterstitialAd = 1234.5f;
  // Above ResetCacheDefault on purpose: a lower number would be raised to 4 by the load and the
  // two saves compared below would differ.
  options.ResetCache = 9;
  options.UseGameSocial = true;
  options.LastUpdateCheck = 60;
  options.askedAdsConsent = true;
  options.relevantAdsConsent = false;
  options.SpokenFeedback = true;
  options.Save(t.save());

  std::vector<std::string> keys;
  // Collects the IDs in the order the list holds them; the list has to be empty before Save for
  // the order and the count to match.
  for (const SavegameItem& item : t.manager->ListSaveItems.items()) keys.push_back(item.ID);
  const std::vector<std::string> order = {"FirstLaunch",
                                          "FirstCloudSync",
                                          "MusicVolume",
                                          "SoundVolume",
                                          "DarkenLockedTiles",
                                          "ShowTime",
                                          "Background",
                                          "Tileset",
                                          "RateAskCount",
                                          "RateShow",
                                          "StarsCount",
                                          "TutorialUndoShown",
                                          "AndroidDailyNotificationId",
                                          "AndroidWeeklyNotificationId",
                                          "AndroidWeeklyNotificationId10",
                                          "AndroidWeeklyNotificationId14",
                                          "Language",
                                          "DidRate",
                                          "HasChangedBackgroundTileset",
                                          "ShownReminderChangeBackground",
                                          "ShownUpdateMessage",
                                          "QuickMatch",
                                          "ShowMatchesLeft",
                                          "SortOnStars",
                                          "InstallDate",
                                          "Notifications",
                                          "LastShownInterstitialAd",
                                          "ResetCache",
                                          "UseGameSocial",
                                          "LastUpdateCheck",
                                          "askedAdsConsent",
                                          "relevantAdsConsent",
                                          "SpokenFeedback"};
  // Asserts instead of expecting, because the loop below indexes `keys` by the length of `order`.
  ASSERT_EQ(keys.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(keys[i], "s.o." + order[i]);
  // The list 60, 60 is stored as the single number 120.
  EXPECT_EQ(*t.manager->ListSaveItems.Find("s.o.StarsCount"), engine::Json(120));

  // Through the slot, as after a restart.
  t.manager->SaveItems(false);
  // The new manager replaces the one in Globals, while t.manager still refers to the first, so
  // both can be compared at the end.
  t.app.globals().saveManager = t.NewManager();
  // The manager has to read the slot before Options can find any item in it.
  t.app.globals().saveManager->LoadItems(ST::Local);
  Options loaded;
  loaded.Load(t.save(), ST::Local);
  loaded.Save(t.save());
  // Comparing the whole serialised saves covers each stored field, including those without an
  // expectation of their own below.
  EXPECT_EQ(t.app.globals().saveManager->GetSaveAsString(), t.manager->GetSaveAsString());
  // Seven digits survive the store: 0.3333333f is the float just below 1.f / 3.f, so the original
  // expression would not match here.
  EXPECT_EQ(loaded.SoundVolume, 0.3333333f);
  EXPECT_EQ(loaded.ShownUpdateMessage, "");  // an empty text is a value, not a missing key
  EXPECT_EQ(loaded.StarsCount(), 120);
  EXPECT_TRUE(loaded.SpokenFeedback);
}

// Follows the list itself as well as its sum, since a wrong split or fold could still give the
// right total.
TEST_F(OptionsTest, StarsCountKeepsIncrementsAndFoldsPastTwenty) {
  options.SetStarsCount(7);
  EXPECT_EQ(options.ListStarsCount, (std::vector<int64_t>{3, 3, 1}));
  options.SetStarsCount(10);
  EXPECT_EQ(options.ListStarsCount, (std::vector<int64_t>{3, 3, 1, 3}));
  // Four entries and 21 more would make 25. The 17th call is the first to reach 21 entries, so
  // five folds keep the size at 20, and the total goes from 10 to 31.
  for (int i = 0; i < 21; ++i) options.SetStarsCount(options.StarsCount() + 1);
  EXPECT_EQ(options.ListStarsCount.size(), 20u);
  EXPECT_EQ(options.StarsCount(), 31);
  // Extreme totals from a foreign save neither overflow nor lose the total.
  options.SetStarsCount(std::numeric_limits<int32_t>::min());
  // The increment from the lowest to the highest total is 4294967295, which does not fit in 32
  // bits.
  options.SetStarsCount(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(options.StarsCount(), std::numeric_limits<int32_t>::max());
  Options odd;
  // Truncation toward zero gives -3, -3 and a remainder of -1.
  odd.SetStarsCount(-7);
  EXPECT_EQ(odd.StarsCount(), -7);
}

// Loads locally, then from the cloud into the same object, so each expectation shows which side
// won.
TEST_F(OptionsTest, CloudLoadMergesByEachFieldsRuleAndSkipsLocalOnlyFields) {
  options.Load(t.save(), ST::Local);  // local: the load defaults
  // Writes the defaults to the local save, so that the merge has a local value to weigh against
  // each cloud value.
  options.Save(t.save());
  // Values of mixed type, one field per row. The music volume is given as text and is still
  // expected to arrive as a float.
  struct Other {
    const char* key;
    engine::Json value;
  } cloud[] = {
      {"FirstLaunch", false},
      {"MusicVolume", "0.9"},
      {"Tileset", "classic3"},
      {"RateAskCount", 8},
      {"RateShow", false},
      {"StarsCount", 30},
      {"DidRate", true},
      {"InstallDate", 20190101},
      {"QuickMatch", true},
      {"Language", "french"},
      {"AndroidDailyNotificationId", 5},
      {"ResetCache", 1},
      {"ShownUpdateMessage", ""},
      {"UseGameSocial", true},
      {"LastUpdateCheck", 99},
      {"relevantAdsConsent", false},
  };
  for (const Other& o : cloud) {
    // Stored as cloud items, which leaves the local values written above in place.
    t.manager->AddSavegameItem(std::string("s.o.") + o.key, o.value, ST::Cloud);
  }
  int tilesetLoads = 0;
  // Installed after the local load, so the counter sees only what the cloud load does.
  options.hooks.loadTileset = [&](const std::string&) {
    ++tilesetLoads;
    return std::string();
  };
  options.Load(t.save(), ST::Cloud);
  // False is lower than the local true.
  EXPECT_FALSE(options.FirstLaunch);         // Lowest
  EXPECT_EQ(options.MusicVolume, 0.9f);      // CurrentSavetype
  EXPECT_EQ(options.Tileset, "classic6");    // the string rule keeps the local text
  EXPECT_EQ(options.RateAskCount, 8);        // Highest
  EXPECT_FALSE(options.RateShow);            // Lowest
  EXPECT_EQ(options.StarsCount(), 30);       // Highest, applied as a difference
  EXPECT_TRUE(options.DidRate);              // Highest
  EXPECT_EQ(options.InstallDate, 20190101);  // Lowest
  EXPECT_TRUE(options.QuickMatch);           // CurrentSavetype
  EXPECT_FALSE(options.relevantAdsConsent);  // CurrentSavetype
  // Read from the local save only.
  EXPECT_EQ(options.Language, "default");
  EXPECT_EQ(options.AndroidDailyNotificationId, -1);
  // Had the cloud's 1 been read, the reset would have run and also ended at 4; the other
  // local-only fields show the source more plainly.
  EXPECT_EQ(options.ResetCache, 4);
  EXPECT_EQ(options.ShownUpdateMessage, "x");
  EXPECT_FALSE(options.UseGameSocial);
  EXPECT_EQ(options.LastUpdateCheck, 57);
  // The tile set is applied after local loads only, even though the hook is set here.
  EXPECT_EQ(tilesetLoads, 0);
}

TEST_F(OptionsTest, OldCacheGenerationOfflineFallsBackToThePackagedTileset) {
  // One below ResetCacheDefault, the highest number that still triggers the reset.
  t.save().SetInt("s.o.ResetCache", 3);
  t.save().SetString("s.o.Tileset", "classic4");
  online = false;
  // Has to exist before Load, which writes the line looked for below.
  testing::LogCollector log;
  options.Load(t.save(), ST::Local);
  EXPECT_EQ(options.Tileset, "classic6");
  EXPECT_EQ(options.ResetCache, 4);
  EXPECT_TRUE(log.Contains("Reset Cache: True"));
  // Stores the raised number. The second load then skips the reset and keeps "classic4", although
  // the network is still off.
  options.Save(t.save());
  t.save().SetString("s.o.Tileset", "classic4");
  options.Load(t.save(), ST::Local);
  EXPECT_EQ(options.Tileset, "classic4");
}

// Runs each path through ApplyTileset from a table and compares the sets loaded, the name kept and
// the error reported.
TEST_F(OptionsTest, TilesetApplicationFallsBackAndReports) {
  // `firstError` answers only the first load of a case; later loads succeed. `expectedLoads` lists
  // the names in call order.
  struct Case {
    const char* stored;
    std::string firstError;
    bool downloading;
    std::vector<std::string> expectedLoads;
    std::string expectedTileset, expectedReport;
    bool downloadable = false;  // what the download manager answers for the stored name
  } cases[] = {
      {"classic2", "", false, {"classic2"}, "classic2", ""},
      {"", "", false, {"classic6"}, "classic6", ""},
      {"classic2", "", true, {"classic2", "classic6"}, "classic2", ""},
      {"bad", "boom", false, {"bad", "classic6"}, "classic6", "Error Tileset 1 'bad': boom"},
      // A downloaded set: the packaged one draws while it comes, the choice is kept, and
      // nothing is reported (also offline and not cached: the hook still answers true).
      {"food", "", false, {"classic6"}, "food", "", true},
      {"food", "boom", false, {"classic6"}, "food", "Error Tileset 2 'food': boom", true},
  };
  for (const Case& c : cases) {
    // A new object per case, but the store is shared, so both keys the case depends on are written
    // again.
    Options o;
    t.save().SetString("s.o.Tileset", c.stored);
    // Keeps the cache reset out of the way; this object has no network hook, so a reset would ask
    // the device.
    t.save().SetInt("s.o.ResetCache", 4);
    std::vector<std::string> loads, reports;
    int setups = 0;
    o.hooks.setUpBoardGroups = [&] { ++setups; };
    o.hooks.loadTileset = [&](const std::string& name) {
      loads.push_back(name);
      // The name is pushed before the check, so a size of 1 means the first call.
      return loads.size() == 1 ? c.firstError : std::string();
    };
    o.hooks.isDownloadingTileset = [&] { return c.downloading; };
    o.hooks.crashLog = [&](const std::string& m) { reports.push_back(m); };
    std::vector<std::string> requests;
    o.hooks.requestTileset = [&](const std::string& name) {
      requests.push_back(name);
      return c.downloadable;
    };
    o.Load(t.save(), ST::Local);
    EXPECT_EQ(loads, c.expectedLoads) << c.stored;
    // Asked exactly once per load. For an empty stored name the request already carries the
    // packaged set's name.
    EXPECT_EQ(requests, std::vector<std::string>{*c.stored ? c.stored : "classic6"});
    o.Save(t.save());
    // Checked in the store as well as in the field, because a fallback that changes the field is
    // saved with it.
    EXPECT_EQ(t.save().GetString("s.o.Tileset", "", ST::Local), c.expectedTileset);
    EXPECT_EQ(o.Tileset, c.expectedTileset) << c.stored;
    EXPECT_EQ(setups, 1);
    // Looks at the first report only; no report counts as an empty text.
    EXPECT_EQ(reports.empty() ? "" : reports[0], c.expectedReport);
  }
  // When even the packaged set fails, that is reported too and the load still ends.
  Options o;
  std::vector<std::string> reports;
  o.hooks.loadTileset = [](const std::string& n) { return "no " + n; };
  o.hooks.crashLog = [&](const std::string& m) { reports.push_back(m); };
  t.save().SetString("s.o.Tileset", "x");
  o.Load(t.save(), ST::Local);
  // The second report names "classic6" and not "x", since the option was replaced before the
  // packaged set was tried.
  EXPECT_EQ(reports, (std::vector<std::string>{"Error Tileset 1 'x': no x",
                                               "Error Tileset 2 'classic6': no classic6"}));
}

}  // namespace
}  // namespace game
