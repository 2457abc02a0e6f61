/*
 * Exercises Globals mostly through real App objects. Calls such as Get, the GetLanguageString
 * without arguments and the platform predicates act on the current App, so those tests build an
 * App first, change its globals, services or device, and then read the result through Globals.
 * Fixed tables and pure conversions are checked without an App. Where time, input or destruction
 * matters, App::Step moves the run forward by a fixed interval, which keeps the expected values
 * repeatable.
 */
#include "game/app/Globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"

namespace game {
namespace {

using Lang = Globals::GAME_LANGUAGE_TYPE;

TEST(GlobalsTest, GetIsTheCurrentAppsAndEachAppStartsFresh) {
  {
    // The inner scope ends this App before the next one is built, so the values written at its end
    // would show up below if any of them outlived their App.
    App app;
    EXPECT_EQ(&Globals::Get(), &app.globals());
    Globals& g = Globals::Get();
    EXPECT_EQ(g.gameLanguage, Lang::LANGUAGE_ENGLISH);
    EXPECT_FALSE(g.HasRunInit);
    EXPECT_FALSE(g.Is4x);
    EXPECT_EQ(g.textManager, nullptr);
    EXPECT_EQ(g.quorvinAccountsBehavior.Get(), nullptr);
    EXPECT_EQ(g.platformType, BuildPlatformType());
    g.HasRunInit = true;
    g.gameLanguage = Lang::LANGUAGE_KOREAN;
  }
  App next;
  EXPECT_FALSE(Globals::Get().HasRunInit);
  EXPECT_EQ(Globals::Get().gameLanguage, Lang::LANGUAGE_ENGLISH);
}

// A component that notes which Globals it sees from inside its App's frame.
struct SeesGlobals : engine::Component {
  std::vector<Globals*> seen;
  void Update(float) override { seen.push_back(&Globals::Get()); }
};

// Both Apps are alive at once, so this fails if Globals::Get keeps answering with the App built
// last instead of the one being stepped.
TEST(GlobalsTest, TwoAppsSteppedInTurnEachSeeTheirOwn) {
  App a;
  App b;
  a.globals().HasRunInit = true;
  auto* inA = a.scene().CreateNode("probe")->AddComponent<SeesGlobals>();
  auto* inB = b.scene().CreateNode("probe")->AddComponent<SeesGlobals>();
  a.Step(1.0 / 60);
  b.Step(1.0 / 60);
  a.Step(1.0 / 60);
  // A's last frame comes after B's: it still sees A's.
  ASSERT_FALSE(inA->seen.empty());
  ASSERT_FALSE(inB->seen.empty());
  for (Globals* g : inA->seen) EXPECT_EQ(g, &a.globals());
  for (Globals* g : inB->seen) EXPECT_EQ(g, &b.globals());
  EXPECT_FALSE(b.globals().HasRunInit);
  // B was built later, but A was stepped last, and stepping is what decides the current App here.
  EXPECT_EQ(App::Current(), &a);
}

// The literals are repeated here on purpose of comparison: a release that changes the version or
// the update message has to change this test with it.
TEST(GlobalsTest, ConstantsAsTheGameShipsThem) {
  EXPECT_EQ(Globals::GAMENAME, "Tessaroon");
  EXPECT_EQ(Globals::VERSIONCODE, 57);
  EXPECT_EQ(Globals::VERSION, "2.4.8");
  EXPECT_EQ(Globals::UPDATE_MESSAGE,
            "^cFF0FNew in this version:^cFFFF\n\n- 25 new free boards.\n- You can now play the "
            "last 12 months of Daily Boards.");
  EXPECT_EQ(Globals::COLOR_INVISIBLE, (engine::Color{1, 1, 1, 0}));
  // The two corners checked fit a binary numbering with x as the lowest bit: 1 raises x alone, and
  // 6 (4 + 2) raises z and y.
  EXPECT_EQ(Globals::boxExtents[1], (engine::Vec3{1, -1, -1}));
  EXPECT_EQ(Globals::boxExtents[6], (engine::Vec3{-1, 1, 1}));
}

TEST(GlobalsTest, LanguageNamesBothWays) {
  const std::vector<std::string> names = {"english", "norwegian",        "swedish",
                                          "danish",  "finnish",          "french",
                                          "german",  "american_spanish", "brazil_portuguese",
                                          "italian", "japanese",         "dutch",
                                          "russian", "chinese",          "korean"};
  // The names stand in enum order and are indexed by enum value, so a count that differs must stop
  // the test before the loop reads past the end.
  ASSERT_EQ(names.size(), static_cast<size_t>(Globals::NUM_LANGUAGES));
  for (int32_t i = 0; i < Globals::NUM_LANGUAGES; ++i) {
    const auto lang = static_cast<Lang>(i);
    EXPECT_EQ(Globals::GetLanguageString(lang), names[static_cast<size_t>(i)]);
    EXPECT_EQ(Globals::GetLanguageFromString(names[static_cast<size_t>(i)]), lang);
  }
  // 15 is the first value after the last language. A number out of range falls back to English,
  // whereas an unknown name below gives nullopt, so a caller can tell it apart.
  for (int32_t outside : {-1, 15, 100}) {
    EXPECT_EQ(Globals::GetLanguageString(static_cast<Lang>(outside)), "english") << outside;
  }
  // Lookup ignores case but does not trim: the trailing space in "english " is enough to make it
  // unknown.
  EXPECT_EQ(Globals::GetLanguageFromString("Brazil_Portuguese"), Lang::LANGUAGE_BRAZIL_PORTUGUESE);
  EXPECT_EQ(Globals::GetLanguageFromString("klingon"), std::nullopt);
  EXPECT_EQ(Globals::GetLanguageFromString(""), std::nullopt);
  EXPECT_EQ(Globals::GetLanguageFromString("english "), std::nullopt);

  App app;
  app.globals().gameLanguage = Lang::LANGUAGE_DUTCH;
  EXPECT_EQ(Globals::GetLanguageString(), "dutch");
}

TEST(GlobalsTest, PlatformPredicatesPerType) {
  using P = PlatformType;
  struct Row {
    P type;
    bool pc, standalone, update, feed, code, rate, privacy;
  };
  // Web counts as a PC build but not as a standalone one, and AmazonUnderground shares none of the
  // abilities of Amazon.
  const Row rows[] = {
      {P::iOS, false, false, true, true, true, true, true},
      {P::GooglePlay, false, false, true, true, true, true, true},
      {P::Amazon, false, false, true, true, true, true, true},
      {P::PC, true, true, false, true, true, true, false},  // the desktop has the feed
      {P::MacAppStore, true, true, true, true, true, true, false},
      {P::Web, true, false, false, false, false, false, false},
      {P::WindowsUniversal, false, false, true, true, true, true, false},
      {P::AmazonUnderground, false, false, false, false, false, false, false},
      {P::None, false, false, false, false, false, false, false},
  };
  App app;
  for (const Row& r : rows) {
    app.globals().platformType = r.type;  // the current App's type is what the predicates read
    SCOPED_TRACE(std::string(PlatformTypeName(r.type)));
    EXPECT_EQ(Globals::IsPcBuild(), r.pc);
    EXPECT_EQ(Globals::IsStandalonePcBuild(), r.standalone);
    EXPECT_EQ(Globals::HasUpdateMessage(), r.update);
    EXPECT_EQ(Globals::HasQuorvinFeed(), r.feed);
    EXPECT_EQ(Globals::HasQuorvinCode(), r.code);
    EXPECT_EQ(Globals::IsRateBuild(), r.rate);
    EXPECT_EQ(Globals::CanShowPrivacyPolicyMessage(), r.privacy);
  }
}

TEST(GlobalsTest, PlatformTypeValuesAndNames) {
  EXPECT_EQ(static_cast<int32_t>(PlatformType::iOS), 0);
  EXPECT_EQ(static_cast<int32_t>(PlatformType::GooglePlay), 1);
  EXPECT_EQ(static_cast<int32_t>(PlatformType::Amazon), 2);
  EXPECT_EQ(static_cast<int32_t>(PlatformType::PC), 5);
  EXPECT_EQ(static_cast<int32_t>(PlatformType::MacAppStore), 6);
  EXPECT_EQ(static_cast<int32_t>(PlatformType::Web), 12);
  EXPECT_EQ(static_cast<int32_t>(PlatformType::WindowsUniversal), 16);
  EXPECT_EQ(static_cast<int32_t>(PlatformType::AmazonUnderground), 17);
  EXPECT_EQ(static_cast<int32_t>(PlatformType::None), 100);
  for (PlatformType t : {PlatformType::iOS, PlatformType::WindowsUniversal, PlatformType::None}) {
    EXPECT_EQ(PlatformTypeFromName(PlatformTypeName(t)), t);
  }
  EXPECT_EQ(PlatformTypeFromName("pc"), std::nullopt);  // the build setting is case-sensitive
  // 3 lies in the gap between Amazon (2) and PC (5), so it matches no case and takes the fallback.
  EXPECT_EQ(PlatformTypeName(static_cast<PlatformType>(3)), "Unknown");
  EXPECT_EQ(PlatformTypeName(BuildPlatformType()), TESS_PLATFORM_TYPE_NAME);
}

TEST(GlobalsTest, DatesFromTheWallClock) {
  // The date packs as year * 10000 + month * 100 + day, so 2024-02-29 gives 20240000 + 200 + 29;
  // the time of day plays no part.
  EXPECT_EQ(Globals::GetDateAsInt({2024, 2, 29, 23, 59, 59}), 20240229);
  EXPECT_EQ(Globals::GetDateAsInt({1999, 12, 1}), 19991201);
  // Seconds count from midnight of 2017-11-21, and earlier moments come out negative.
  EXPECT_EQ(Globals::GetDateTimeAsSecs({2017, 11, 21, 0, 0, 0}), 0.0f);
  EXPECT_EQ(Globals::GetDateTimeAsSecs({2017, 11, 22, 1, 0, 30}), 86400.0f + 3600 + 30);
  EXPECT_EQ(Globals::GetDateTimeAsSecs({2017, 11, 20, 0, 0, 0}), -86400.0f);
  // Across a leap day: 2020-02-28 to 2020-03-01 is two days.
  EXPECT_EQ(Globals::GetDateTimeAsSecs({2020, 3, 1}) - Globals::GetDateTimeAsSecs({2020, 2, 28}),
            2 * 86400.0f);

  App app;
  // One second before midnight at the end of a year, so that the steps below change day, month and
  // year together.
  app.services().wallClock.Pin({2017, 12, 31, 23, 59, 59}, app.services().clock.Time());
  EXPECT_EQ(Globals::GetTodaysDateAsInt(), 20171231);
  const float before = Globals::GetDateTimeNowAsSecs();
  // 21 November to 31 December is 40 days, giving 3456000 + 86399 = 3542399. Whole numbers of this
  // size are exact in a float, so the comparison after two more seconds can be exact too.
  EXPECT_EQ(before, 40.0f * 86400 + 86399);
  for (int i = 0; i < 4; ++i) app.Step(0.5);  // the pinned clock moves with game time
  EXPECT_EQ(Globals::GetTodaysDateAsInt(), 20180101);
  EXPECT_EQ(Globals::GetDateTimeNowAsSecs(), before + 2);
}

TEST(GlobalsTest, LowMemoryDeviceThreshold) {
  struct Row {
    int32_t mb;
    bool low;
  };
  // 520 MB is the first size that is not low. Zero and negative sizes are not low either, although
  // they are below the threshold.
  for (const Row& r : {Row{512, true}, Row{519, true}, Row{1, true}, Row{520, false},
                       Row{4096, false}, Row{0, false}, Row{-1, false}}) {
    EXPECT_EQ(Globals::IsLowMemoryDevice(r.mb), r.low) << r.mb;
  }
}

TEST(GlobalsTest, DeviceQueriesGoToTheAppsDevice) {
  engine::Backends backends;
  auto device = std::make_unique<engine::FakeDevice>();
  // The pointer is taken before ownership moves into the App, and it may be used only while that
  // App lives.
  engine::FakeDevice* fake = device.get();
  backends.device = std::move(device);
  App app({}, std::move(backends));
  // No step runs between these changes and the queries, so an answer has to come from the device
  // at the time of the call.
  fake->memory_mb = 512;
  fake->internet = false;
  EXPECT_TRUE(Globals::IsLowMemoryDevice());
  EXPECT_FALSE(Globals::IsInternetAvailable());
  fake->memory_mb = 520;
  fake->internet = true;
  EXPECT_FALSE(Globals::IsLowMemoryDevice());
  EXPECT_TRUE(Globals::IsInternetAvailable());
  fake->memory_mb = 0;  // unknown
  EXPECT_FALSE(Globals::IsLowMemoryDevice());
}

TEST(GlobalsTest, LogWritesGameTimeThenTheText) {
  App app;
  std::vector<std::string> lines;
  engine::Log::SetEcho(false);
  const int sink = engine::Log::AddSink(
      [&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  // 6 * 0.25 is exactly 1.5, which the log prints with three decimals. The sink is already
  // listening, so the single line expected below also means that the steps logged nothing.
  for (int i = 0; i < 6; ++i) app.Step(0.25);
  Globals::Log("tile set loaded");
  // The sink refers to the local `lines` and must go before the ASSERT, which returns from the
  // test on failure and would leave the sink behind with a dangling reference.
  engine::Log::RemoveSink(sink);
  engine::Log::SetEcho(true);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "1.500 - tile set loaded");
}

// A stand-in for the scene components the slots and registries point at.
class Label : public engine::Component {};

TEST(GlobalsTest, ComponentSlotsReadNullOnceTheComponentIsGone) {
  App app;
  Globals& g = app.globals();
  engine::Node* a = app.scene().CreateNode("a");
  engine::Node* b = app.scene().CreateNode("b");
  Label* la = a->AddComponent<Label>();
  Label* lb = b->AddComponent<Label>();
  std::vector<ComponentRef<Label>> registry{ComponentRef<Label>(la), ComponentRef<Label>(lb)};
  EXPECT_EQ(registry[0].Get(), la);

  // Destroy only marks the node; the reference is checked after the step that carries the
  // destruction out.
  a->Destroy();
  app.Step(1.0 / 60);  // destruction happens at the end of the frame
  EXPECT_EQ(registry[0].Get(), nullptr);
  EXPECT_EQ(registry[1].Get(), lb);

  // Removing a component takes effect at once, so no step is needed before the reference reads
  // null.
  b->RemoveComponent(lb);  // the node lives on without the component
  EXPECT_EQ(registry[1].Get(), nullptr);
  EXPECT_FALSE(registry[1]);

  // The registries of Globals drop entries that read null when compacted.
  g.ListGuiAnchor.resize(2);
  g.ListLocalizeText.resize(1);
  g.CompactRegistries();
  EXPECT_TRUE(g.ListGuiAnchor.empty());
  EXPECT_TRUE(g.ListLocalizeText.empty());
}

TEST(GlobalsTest, MousePositionGoesThroughTheGameCamera) {
  RunOptions o;
  o.display = RunOptions::Display::Offscreen;
  o.width = 640;
  o.height = 480;
  App app(o);
  // The size is half the height of the view: 2 * 240 units cover the 480 pixels.
  app.gameCamera().orthographicSize = 240;  // one world unit per pixel
  app.gameCamera().position = {100, 50};
  app.services().input->Push(
      engine::PointerEvent{engine::PointerEvent::Phase::Move, 0, {320, 240}});
  app.Step(1.0 / 60);
  // The pointer is at the middle of the screen, so the result is the camera's own position, with
  // the z that was passed in.
  const engine::Vec3 centre = Globals::GetMousePosition(app, -3);
  EXPECT_FLOAT_EQ(centre.x, 100);
  EXPECT_FLOAT_EQ(centre.y, 50);
  EXPECT_FLOAT_EQ(centre.z, -3);
  app.services().input->Push(
      engine::PointerEvent{engine::PointerEvent::Phase::Move, 0, {420, 140}});
  app.Step(1.0 / 60);
  // The pointer moved 100 pixels right and 100 up from the middle, so the camera position (100,
  // 50) becomes (200, 150).
  const engine::Vec3 p = Globals::GetMousePosition(app, 0);
  EXPECT_FLOAT_EQ(p.x, 200);
  EXPECT_FLOAT_EQ(p.y, 150);  // screen y grows downwards, world y upwards
}

}  // namespace
}  // namespace game
