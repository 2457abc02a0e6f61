// The options screen in the running game: sliders, check boxes stored on leaving, the
// language button, the rows that close up, and the background and tile-set lists with their
// tap rule, their choosing branches and the arrivals.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/net/FakeHttp.h"
#include "engine/net/Image.h"
#include "engine/render/ScrollArea.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/FakeNetBackends.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/download/ItemDownloadManager.h"
#include "game/persistence/QuorvinSave.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/scene/SceneLoad.h"
#include "game/scene/SceneMain.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/options/OptionsBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"

namespace game {
namespace {

using Reach = engine::NetworkReachability;

// A PNG of `w` x `h` grey pixels: a picture the download manager accepts.
std::string Png(int w, int h) {
  engine::Image image;
  image.width = w;
  image.height = h;
  // Four bytes per pixel, so 400 x 200 needs 320000. Casting `w` first makes the whole product a
  // size_t. The 128 goes into the fourth channel as well as the first three.
  image.rgba.assign(static_cast<size_t>(w) * h * 4, 128);
  return engine::EncodePng(image);
}

// Boots the whole game against a fake network and a fake device, and lets the constructor run
// until the packaged tile set and background are current. Tests then act through commands or
// direct calls and run frames by hand, because panels, boxes and downloads only move on while
// frames run.
class OptionsScreenTest : public ::testing::Test {
 protected:
  explicit OptionsScreenTest(PlatformType platform = PlatformType::PC)
      : app(MakeOptions(), engine::FakeNetBackends(http, device)) {
    engine::Log::SetEcho(false);
    // Set before BootGame so that the scenes come up for this platform. OptionsOnAPhone relies on
    // it to get a column without the full-screen row.
    app.globals().platformType = platform;
    BootGame(app);
    // The loading scene, the main scene, and the packaged pictures' arrival (read off the
    // frame, so it takes a few frames).
    app.Run(3);
    // The bound of 600 frames keeps a picture that never arrives from hanging the run. Reaching it
    // is not a failure by itself, so tests that need the current items assert them.
    for (int i = 0; i < 600 && !(screen().CurrentTilesetItem && screen().CurrentBackgroundItem);
         ++i) {
      app.Run(1);
    }
    app.Run(2);
  }
  // The echo switch is static and would outlast this fixture, so what the constructor turned off
  // is turned on again here.
  ~OptionsScreenTest() override { engine::Log::SetEcho(true); }

  static RunOptions MakeOptions() {
    RunOptions o;
    o.display = RunOptions::Display::Offscreen;
    o.width = 1280;
    o.height = 720;
    o.seed = 5;
    // The privacy page test expects this base in front of its path, so the two must change
    // together.
    o.serverBase = "https://content.test";
    return o;
  }

  SceneMain& main() { return *app.sceneMain(); }
  // Usable only once the main scene exists, which the frames run in the constructor see to. The
  // cast is needed for the members that only OptionsBehaviour has.
  OptionsBehaviour& screen() { return *dynamic_cast<OptionsBehaviour*>(main().TheOptionsScreen); }
  Options& options() { return *app.globals().options; }
  // A failed ASSERT leaves only this helper, not the test that called it: an unknown command is
  // reported by name and the test goes on.
  void Press(const std::string& command) { ASSERT_TRUE(app.commands().Invoke(command)) << command; }
  // The 40 frames let the screen come in and the lists finish their glide, so a test that wants to
  // see them moving must open the screen itself and run fewer.
  void Open() {
    main().OpenOptionsScreen();
    app.Run(40);
    ASSERT_TRUE(screen().IsShowing());
  }
  // Leaves through the game menu's own close command, then runs enough frames for the screen to
  // hide, which is the moment the check boxes are stored.
  void Close() {
    Press("GameMenuBehaviour.ButtonClose");
    app.Run(40);
  }
  MessageBoxBehaviour& box() { return *main().TheMessageBoxBehaviour; }
  // Gives an empty string while the box holds no item, so a comparison fails normally instead of
  // reading through null.
  std::string BoxMessage() { return box().CurrentItem ? box().CurrentItem->message : ""; }
  std::string Text(const char* id) { return app.globals().textManager->GetText(id); }
  // Counts the requests whose URL contains `part`; each comparison adds 0 or 1. The match respects
  // letter case, so callers pass names as they appear in file paths, in lower case.
  size_t Requests(const std::string& part) {
    size_t n = 0;
    for (const auto& r : http->requests()) n += r.url.find(part) != std::string::npos;
    return n;
  }

  // Both pointers must stay above `app`. Members are initialised in the order of declaration, so
  // the nulls are set first and FakeNetBackends then fills the pointers in while `app` is built.
  // Below it, they would be reset to null afterwards.
  engine::FakeHttp* http = nullptr;
  engine::FakeDevice* device = nullptr;
  App app;
};

TEST_F(OptionsScreenTest, SlidersStoreTheirValueAtOnceAndCountBelowAThresholdAsSilence) {
  Open();
  // 0.04 is stored as 0 while 0.05 is kept as it is, which pins the threshold between them with
  // 0.05 on the audible side. Ending on 0 after 0.7 shows that a slider can return to silence.
  const std::pair<float, float> cases[] = {{0.04f, 0}, {0.05f, 0.05f}, {0.7f, 0.7f}, {0, 0}};
  for (auto [slid, stored] : cases) {
    screen().MusicOnScroll(slid);
    screen().SoundOnScroll(slid);
    EXPECT_FLOAT_EQ(options().MusicVolume, stored) << slid;
    EXPECT_FLOAT_EQ(options().SoundVolume, stored) << slid;
  }
}

TEST_F(OptionsScreenTest, CheckBoxesAreStoredOnLeavingAndTheCountersFollowAtOnce) {
  Open();
  // The commands below flip values, so the later expectations only hold from these starting
  // states.
  ASSERT_FALSE(options().ShowTime);
  ASSERT_FALSE(options().ShowMatchesLeft);
  ASSERT_TRUE(options().DarkenLockedTiles);
  Press("OptionsBehaviour.ToggleTime");
  Press("OptionsBehaviour.ToggleMatchesLeft");
  Press("OptionsBehaviour.ToggleShadows");
  Press("OptionsBehaviour.ToggleNotifications");
  // Held by the toggles until the screen hides.
  EXPECT_FALSE(options().ShowTime);
  EXPECT_TRUE(screen().ToggleTime.value);
  Close();
  EXPECT_TRUE(options().ShowTime);
  EXPECT_TRUE(options().ShowMatchesLeft);
  EXPECT_FALSE(options().DarkenLockedTiles);
  EXPECT_FALSE(options().Notifications);
  using SaveType = QuorvinSave::SaveType;
  using Merge = QuorvinSave::OverwriteWith;
  // The default handed to GetBool is the opposite of the expected value here and in the next
  // check, so a key that was never written fails instead of passing by luck.
  EXPECT_TRUE(
      testing::SaveOf(app).GetBool("s.o.ShowTime", false, SaveType::Local, Merge::CurrentSavetype));
  EXPECT_FALSE(testing::SaveOf(app).GetBool("s.o.DarkenLockedTiles", true, SaveType::Local,
                                            Merge::CurrentSavetype));
  ASSERT_EQ(main().CurrentBarPanel, nullptr);
  EXPECT_TRUE(main().TextTime->node().ActiveInHierarchy());
  EXPECT_TRUE(main().TextMatchesLeft->node().ActiveInHierarchy());

  // And back off: the labels go as soon as the screen hides again.
  Open();
  Press("OptionsBehaviour.ToggleTime");
  Press("OptionsBehaviour.ToggleMatchesLeft");
  Close();
  EXPECT_FALSE(main().TextTime->node().ActiveInHierarchy());
  EXPECT_FALSE(main().TextMatchesLeft->node().ActiveInHierarchy());
}

TEST_F(OptionsScreenTest, TheLanguageButtonAsksOnceAndStepsThroughTheCycle) {
  Open();
  ASSERT_EQ(app.globals().gameLanguage, Globals::GAME_LANGUAGE_TYPE::LANGUAGE_ENGLISH);
  Press("OptionsBehaviour.ButtonLanguage");
  app.Run(30);
  EXPECT_EQ(BoxMessage(), Text("CHANGE LANGUAGE"));
  // "No" keeps the language and asks again next time.
  box().ButtonCancel();
  app.Run(30);
  EXPECT_EQ(app.globals().gameLanguage, Globals::GAME_LANGUAGE_TYPE::LANGUAGE_ENGLISH);
  Press("OptionsBehaviour.ButtonLanguage");
  app.Run(30);
  ASSERT_EQ(BoxMessage(), Text("CHANGE LANGUAGE"));
  box().ButtonConfirm();
  app.Run(30);
  EXPECT_EQ(app.globals().gameLanguage, Globals::GAME_LANGUAGE_TYPE::LANGUAGE_FINNISH);
  EXPECT_EQ(options().Language, "finnish");
  // The expected strings are looked up again after the change, so both labels have to have been
  // rewritten in the new language.
  EXPECT_EQ(screen().LabelButtonLanguage->text(), Text("LANGUAGENAME"));
  EXPECT_EQ(screen().title->text(), Text("MENU OPTIONS"));
  // One confirmation is enough: this press goes straight from Finnish to French with no box.
  Press("OptionsBehaviour.ButtonLanguage");
  app.Run(30);
  EXPECT_FALSE(box().IsActive);
  EXPECT_EQ(options().Language, "french");
}

TEST(OptionsLanguageCycle, VisitsEveryLanguageOnceInTheListedOrder) {
  using L = Globals::GAME_LANGUAGE_TYPE;
  const L order[] = {
      L::LANGUAGE_ENGLISH, L::LANGUAGE_FINNISH,          L::LANGUAGE_FRENCH,
      L::LANGUAGE_GERMAN,  L::LANGUAGE_ITALIAN,          L::LANGUAGE_JAPANESE,
      L::LANGUAGE_KOREAN,  L::LANGUAGE_NORWEGIAN,        L::LANGUAGE_BRAZIL_PORTUGUESE,
      L::LANGUAGE_RUSSIAN, L::LANGUAGE_AMERICAN_SPANISH, L::LANGUAGE_SWEDISH,
      L::LANGUAGE_CHINESE, L::LANGUAGE_DANISH,           L::LANGUAGE_DUTCH};
  for (size_t i = 0; i < std::size(order); ++i) {
    // The remainder closes the circle: the last index is 14, and (14 + 1) % 15 is 0, so Dutch
    // leads back to English.
    EXPECT_EQ(OptionsBehaviour::NextLanguage(static_cast<int>(order[i])),
              static_cast<int>(order[(i + 1) % std::size(order)]));
  }
  // Guards the bounds: 15 does not step on to 16, and -1 gives 0 as well.
  EXPECT_EQ(OptionsBehaviour::NextLanguage(15), 0);
  EXPECT_EQ(OptionsBehaviour::NextLanguage(-1), 0);
}

TEST_F(OptionsScreenTest, TheAccountsEntryShowsOnlyWhenAccountsAreEnabled) {
  // Going 0, 1, 0 shows that the entry is decided anew at every showing, and that it can disappear
  // again after having been there.
  for (int enabled : {0, 1, 0}) {
    app.globals().onlineOptions->qvraccenabled = enabled;
    Open();
    EXPECT_EQ(screen().GoQuorvinAccounts->active(), enabled == 1);
    Close();
  }
}

TEST_F(OptionsScreenTest, PrivacyAndMoreGamesOpenTheirPages) {
  Open();
  Press("OptionsBehaviour.ButtonPrivacyPolicy");
  Press("OptionsBehaviour.ButtonMoreGames");
  // Must be an ASSERT, because the lines below index both entries.
  ASSERT_EQ(device->opened_urls.size(), 2u);
  EXPECT_EQ(device->opened_urls[0], "https://content.test/privacy.html");
  EXPECT_TRUE(device->opened_urls[1].ends_with("/games.html"));
  // More Games was pressed last, yet the newest entry is still the privacy policy's, so More Games
  // adds none of its own.
  EXPECT_EQ(main().analyticsLog.back(), "Tapped Options Parameter=Privacy Policy");
}

// The rows of the column, each ITEM_HEIGHT below the one above it.
void ExpectClosedUp(const OptionsBehaviour& o, int rows) {
  EXPECT_EQ(o.numSortItems, rows);
  // The expected height drops only for active rows, so a hidden row takes no slot. With the second
  // of three rows hidden, the third must sit at FIRST_ROW_Y - ITEM_HEIGHT.
  float y = OptionsBehaviour::FIRST_ROW_Y;
  int shown = 0;
  for (const engine::Node* row : o.ListSortItems) {
    if (!row->active()) continue;
    EXPECT_FLOAT_EQ(row->localPosition.y, y) << row->name();
    y -= OptionsBehaviour::ITEM_HEIGHT;
    ++shown;
  }
  // Compared with the rows actually active, so a numSortItems that is right by itself but
  // disagrees with the column is caught too.
  EXPECT_EQ(shown, rows);
}

TEST_F(OptionsScreenTest, OnTheDesktopTheFullScreenRowIsThereAndTheRowsCloseUpAroundHiddenOnes) {
  Open();
  ASSERT_NE(screen().GoCheckboxFullscreen, nullptr);
  EXPECT_EQ(screen().GoCheckboxGameCenter, nullptr);  // this build has no game service
  ExpectClosedUp(screen(), 9);
  const float full = screen().ScrollableArea->contentLength;
  // The row is switched off directly, without telling the screen. The next showing has to count
  // again: 9 rows become 8 and the scrollable length shrinks by one ITEM_HEIGHT.
  screen().ToggleSortOnStars.row->SetActive(false);
  Close();
  Open();
  ExpectClosedUp(screen(), 8);
  EXPECT_FLOAT_EQ(screen().ScrollableArea->contentLength, full - OptionsBehaviour::ITEM_HEIGHT);
}

class OptionsOnAPhone : public OptionsScreenTest {
 protected:
  OptionsOnAPhone() : OptionsScreenTest(PlatformType::GooglePlay) {}
};

TEST_F(OptionsOnAPhone, TheOptionalRowsAreAbsentAndTheRestCloseUp) {
  Open();
  EXPECT_EQ(screen().GoCheckboxFullscreen, nullptr);
  EXPECT_EQ(screen().GoCheckboxGameCenter, nullptr);
  // Passes in either of two ways: the command is refused, or it is accepted and the toggle still
  // stays off.
  EXPECT_FALSE(app.commands().Invoke("OptionsBehaviour.ToggleFullscreen") &&
               screen().ToggleFullscreen.value);
  ExpectClosedUp(screen(), 8);
}

TEST_F(OptionsScreenTest, TheListsGlideInOnEveryShowingUntilThePlayerMovesThem) {
  engine::ScrollArea& backgrounds = *screen().ScrollableAreaBackground;
  engine::ScrollArea& tilesets = *screen().ScrollableAreaTileset;
  for (int showing = 0; showing < 2; ++showing) {
    Open();  // long enough for the glide to end at the start
    EXPECT_FLOAT_EQ(backgrounds.scroll(), 0) << showing;
    EXPECT_FLOAT_EQ(tilesets.scroll(), 0) << showing;
    Close();
  }
  main().OpenOptionsScreen();
  app.Run(7);  // the scroll-in's pause has passed: both lists moved out, gliding back
  EXPECT_GT(OptionsBehaviour::Position(backgrounds), 0.2f);
  EXPECT_GT(OptionsBehaviour::Position(tilesets), 0.5f);
  // Lets the glide end first, so that it cannot overwrite the position set next.
  app.Run(60);
  OptionsBehaviour::SetPosition(backgrounds, 0.3f);  // as a swipe would leave it
  Close();
  Open();
  // Open() runs long enough for a glide to end at 0, as the loop above shows, so finding 0.3
  // afterwards means that no glide was started.
  EXPECT_TRUE(screen().hasMovedScrollbars);
  EXPECT_FLOAT_EQ(OptionsBehaviour::Position(backgrounds), 0.3f);
}

TEST_F(OptionsScreenTest, AnEntryIsChosenOnlyByAQuickStillTapWhileNoOtherListIsSwiped) {
  Open();
  TilesetItem* item = screen().FindTilesetItem("FLAGS");  // letter case is ignored
  ASSERT_NE(item, nullptr);
  struct Case {
    const char* what;
    double held;
    engine::Vec2 moved;
    bool otherListSwiped;
    bool chosen;
  };
  const float limit = 20;  // pixels
  // The limit itself is already too far: 20 is refused and 19 accepted. Each axis is measured
  // alone, since (19, -19) is about 26.9 pixels from the start and still counts. The time limit
  // lies somewhere between 0.2 and 0.6.
  const Case cases[] = {
      {"quick and still", 0.2, {0, 0}, false, true},
      {"held too long", 0.6, {0, 0}, false, false},
      {"moved across", 0.2, {20, 0}, false, false},
      {"moved along", 0.2, {0, 25}, false, false},
      {"just inside the slop", 0.2, {19, -19}, false, true},
      {"another list swiped", 0.2, {0, 0}, true, false},
  };
  for (const Case& c : cases) {
    // `clicks` keeps growing over the cases, so each one compares the difference.
    const int before = item->clicks;
    item->Press({100, 100}, 10);
    item->Release(engine::Vec2{100, 100} + c.moved, 10 + c.held, limit, c.otherListSwiped);
    // A second release of the same press never acts.
    item->Release({100, 100}, 10 + c.held, limit, false);
    EXPECT_EQ(item->clicks - before, c.chosen ? 1 : 0) << c.what;
  }
  EXPECT_TRUE(options().HasChangedBackgroundTileset);
}

TEST_F(OptionsScreenTest, ChoosingTheCurrentEntryClosesTheMenuAndLoadsNothing) {
  ASSERT_NE(screen().CurrentTilesetItem, nullptr);
  ASSERT_EQ(screen().CurrentTilesetItem->Name(), "classic6");
  ASSERT_NE(screen().CurrentBackgroundItem, nullptr);
  ItemDownloadManager& downloads = *app.globals().downloadManager.Get();
  const int completed = downloads.completedCount;
  for (const char* command : {"TilesetItem.classic6", "BackgroundItem.ScBackground-01"}) {
    Open();
    Press(command);
    // Checked before any frame runs, while a load just started would still be under way. The
    // completed count at the end catches one that had finished.
    EXPECT_FALSE(downloads.busy()) << command;
    app.Run(40);
    EXPECT_FALSE(main().IsGameMenuShowing()) << command;
  }
  EXPECT_EQ(downloads.completedCount, completed);
}

TEST_F(OptionsScreenTest, ThePackagedTilesetComesWithoutTheNetworkEvenOffline) {
  device->internet = false;
  screen().CurrentTilesetItem = nullptr;  // as if another set were current
  // Taken after start-up, so the comparisons below count only what the two presses cause.
  const size_t requests = http->requests().size();
  // Pressed with the screen closed: the entry's command works without it showing.
  Press("TilesetItem.classic6");
  for (int i = 0; i < 300 && !screen().CurrentTilesetItem; ++i) app.Run(1);
  EXPECT_EQ(http->requests().size(), requests);
  EXPECT_FALSE(box().IsActive);  // no "no internet" notice
  ASSERT_NE(screen().CurrentTilesetItem, nullptr);
  EXPECT_EQ(screen().CurrentTilesetItem->Name(), "classic6");
  // A set that must be downloaded is refused offline with a notice, and nothing starts.
  Press("TilesetItem.food");
  app.Run(30);
  EXPECT_EQ(BoxMessage(), Text("download no internet"));
  EXPECT_FALSE(screen().IsDownloadingTileset);
  EXPECT_EQ(http->requests().size(), requests);
}

TEST_F(OptionsScreenTest, OnMobileDataABackgroundAsksFirstAndATilesetDoesNot) {
  device->mobile_data = true;
  ASSERT_EQ(device->Reachability(), Reach::ViaMobileData);
  // Answers held back, so that each choice makes exactly one request meanwhile.
  for (const std::string& path : {screen().FindBackgroundItem("ScBackground-03")->GetFilePath(),
                                  screen().FindTilesetItem("flags")->GetFilePath()}) {
    http->RespondText(Globals::GetAssetBundleUrlConst() + path, 404, "", 100000);
  }
  Open();
  Press("BackgroundItem.ScBackground-03");
  app.Run(30);
  EXPECT_EQ(BoxMessage(), Text("background ask download"));
  EXPECT_EQ(Requests("scbackground-03"), 0u);
  EXPECT_FALSE(screen().IsDownloadingBackground);
  box().ButtonConfirm();
  app.Run(5);
  EXPECT_TRUE(screen().IsDownloadingBackground);
  EXPECT_EQ(Requests(screen().FindBackgroundItem("ScBackground-03")->GetFilePath()), 1u);

  Open();
  Press("TilesetItem.flags");
  app.Run(5);
  // The background's answer is still held back, so this also shows that a tile set can start
  // downloading while a background is pending.
  EXPECT_TRUE(screen().IsDownloadingTileset);
  EXPECT_EQ(Requests(screen().FindTilesetItem("flags")->GetFilePath()), 1u);
  EXPECT_NE(BoxMessage(), Text("background ask download"));
}

TEST_F(OptionsScreenTest, ADownloadedTilesetArrivesIsStoredAndAppliedToTheBoard) {
  const std::string url =
      Globals::GetAssetBundleUrlConst() + screen().FindTilesetItem("flags")->GetFilePath();
  engine::HttpResponse ok;
  ok.status = 200;
  ok.body = Png(400, 200);
  // The delay leaves time to see the downloading state, its message and the old choice before the
  // picture arrives.
  http->Respond(url, ok, 2);
  Open();
  Press("TilesetItem.flags");
  EXPECT_TRUE(screen().IsDownloadingTileset);
  app.Run(1);
  EXPECT_EQ(main().ThePopupMessageBehaviour->TextMessage->text(), Text("downloading"));
  // Not chosen before it arrives.
  EXPECT_EQ(options().Tileset, "classic6");
  for (int i = 0; i < 120 && screen().IsDownloadingTileset; ++i) app.Run(1);
  app.Run(2);
  EXPECT_FALSE(screen().IsDownloadingTileset);
  ASSERT_NE(screen().CurrentTilesetItem, nullptr);
  EXPECT_EQ(screen().CurrentTilesetItem->Name(), "flags");
  EXPECT_TRUE(screen().CurrentTilesetItem->SpriteSelected->active());
  EXPECT_FALSE(screen().FindTilesetItem("classic6")->SpriteSelected->active());
  EXPECT_EQ(options().Tileset, "flags");
  // The scene and the board each hold a tile set of their own, and both have to change.
  EXPECT_EQ(main().TheTileset.ID, "flags");
  EXPECT_EQ(main().TheBoard->TheTileset.ID, "flags");
}

TEST_F(OptionsScreenTest, AtStartUpTheStoredSetIsKeptWhileThePackagedOneStandsIn) {
  // As at a start with "flags" stored: nothing is current yet.
  auto startWithFlags = [this] {
    options().Tileset = "flags";
    screen().CurrentTilesetItem = nullptr;
    EXPECT_TRUE(screen().LoadTileset("flags", true));
  };
  // Runs frames until `done` holds, for at most 300. Running out is silent, so the expectations
  // after each call decide.
  auto arrive = [this](auto done) {
    for (int i = 0; i < 300 && !done(); ++i) app.Run(1);
  };
  // Offline: the packaged set goes on the board, the choice stays, nobody is told off.
  device->internet = false;
  // Emptied so that "classic6" can only come from the load that follows; with the set from
  // start-up still there, the wait would end at once.
  main().TheBoard->TheTileset = {};
  startWithFlags();
  arrive([this] { return main().TheBoard->TheTileset.ID == "classic6"; });
  EXPECT_EQ(main().TheBoard->TheTileset.ID, "classic6");
  EXPECT_EQ(screen().CurrentTilesetItem, nullptr);
  EXPECT_EQ(options().Tileset, "flags");
  EXPECT_FALSE(box().IsActive);

  // Online: the same stand-in while "flags" downloads, then "flags" itself.
  device->internet = true;
  engine::HttpResponse ok;
  ok.status = 200;
  ok.body = Png(400, 200);
  // The delay of 20 keeps "flags" away long enough for the packaged set to be seen on the board
  // first.
  http->Respond(
      Globals::GetAssetBundleUrlConst() + screen().FindTilesetItem("flags")->GetFilePath(), ok, 20);
  main().TheBoard->TheTileset = {};
  startWithFlags();
  EXPECT_TRUE(screen().IsDownloadingTileset);
  arrive([this] { return main().TheBoard->TheTileset.ID == "classic6"; });
  EXPECT_EQ(screen().CurrentTilesetItem, nullptr);
  EXPECT_EQ(options().Tileset, "flags");
  arrive([this] { return screen().CurrentTilesetItem != nullptr; });
  ASSERT_NE(screen().CurrentTilesetItem, nullptr);
  EXPECT_EQ(screen().CurrentTilesetItem->Name(), "flags");
  app.Run(2);
  EXPECT_EQ(main().TheBoard->TheTileset.ID, "flags");
}

TEST_F(OptionsScreenTest, ResettingTheBoardsAsksFirst) {
  Open();
  Press("OptionsBehaviour.ButtonResetBoards");
  app.Run(30);
  EXPECT_EQ(BoxMessage(), Text("RESET BOARDS MESSAGE"));
  // Only the question and its refusal are exercised; no board is reset here.
  box().ButtonCancel();
  app.Run(30);
  EXPECT_FALSE(box().IsActive);
}

TEST_F(OptionsScreenTest, TheHighResolutionModeAsksForTheFourTimesPictures) {
  // The path is worked out on each call from this flag, so the same item gives -4x names now and
  // -2x names once it is off again.
  app.globals().Is4x = true;
  EXPECT_EQ(screen().FindTilesetItem("flags")->GetFilePath(), "tilesets/sctileset-flags-4x.png");
  EXPECT_EQ(screen().FindBackgroundItem("scbackground-07")->GetFilePath(),
            "backgrounds/scbackground-07-4x.jpg");
  app.globals().Is4x = false;
  EXPECT_EQ(screen().FindTilesetItem("flags")->GetFilePath(), "tilesets/sctileset-flags-2x.png");
  // An unknown name gives null, so callers have to check before using the result.
  EXPECT_EQ(screen().FindTilesetItem("nosuchset"), nullptr);
}

}  // namespace
}  // namespace game
