/*
 * Tests the platform holder and the game-service hooks, each on a fresh App so that no state
 * carries over. The holder tests change the type in Globals and watch what the holder reports or
 * asks the scene for. The hook test walks one QvGameSocial through achievement, score and sign-in
 * in sequence, so its later checks depend on the state left by the earlier ones.
 */
#include "game/platform/QuorvinPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/Options.h"

namespace game {
namespace {

TEST(QuorvinPlatformTest, OneHolderPerAppReadingTheAppsPlatformType) {
  App app;
  EXPECT_EQ(app.globals().platform, nullptr);
  QuorvinPlatform& p = QuorvinPlatform::CreateIfMissing(app);
  EXPECT_EQ(&QuorvinPlatform::CreateIfMissing(app), &p);
  EXPECT_EQ(app.globals().platform.get(), &p);
  EXPECT_EQ(p.platformType(), BuildPlatformType());
  // The type is changed after the holder was made, so a value cached at construction would fail
  // here.
  app.globals().platformType = PlatformType::GooglePlay;
  EXPECT_EQ(p.platformType(), PlatformType::GooglePlay);
  App other;  // made last: the holder still reads its own App
  other.globals().platformType = PlatformType::Web;
  EXPECT_EQ(p.platformType(), PlatformType::GooglePlay);
  EXPECT_FALSE(QvGameSocial::HasGameCenter());
}

TEST(QuorvinPlatformTest, ThePlatformObjectMatchesTheTypeAndOutlivesTheScene) {
  const std::pair<PlatformType, PlatformType> cases[] = {
      {PlatformType::PC, PlatformType::PC},
      {PlatformType::GooglePlay, PlatformType::GooglePlay},
      {PlatformType::Web, PlatformType::Web},
      {PlatformType::AmazonUnderground, PlatformType::Amazon},
  };
  for (const auto& [type, asked] : cases) {
    App app;
    app.globals().platformType = type;
    engine::Node* holder = app.scene().CreateNode("SceneLoad");
    std::vector<PlatformType> requests;
    // The holder is a temporary that is gone after this statement; the node belongs to the scene
    // and stays.
    engine::Node* made = QuorvinPlatform(app).CreatePlatformObject([&](PlatformType t) {
      requests.push_back(t);
      // Created below another node on purpose: the parent check can only pass if the object was
      // moved to the root.
      return holder->CreateChild(std::string(PlatformTypeName(t)));
    });
    ASSERT_NE(made, nullptr);
    // Comparing the whole list also proves that the maker was called exactly once.
    EXPECT_EQ(requests, std::vector<PlatformType>{asked});
    EXPECT_EQ(made->parent(), &app.scene().root());
    EXPECT_EQ(made->tag, App::kKeepAcrossScenes);
  }
}

TEST(QuorvinPlatformTest, TypeNoneMakesNothingAndSaysSo) {
  App app;
  app.globals().platformType = PlatformType::None;
  std::vector<std::string> lines;
  const int sink =
      engine::Log::AddSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
  bool asked = false;
  engine::Node* made = QuorvinPlatform(app).CreatePlatformObject([&](PlatformType) {
    asked = true;
    return app.scene().CreateNode("x");
  });
  // The sink writes to a local vector, so it must go before the function can return, which a
  // failing ASSERT_EQ below would do early.
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(made, nullptr);
  EXPECT_FALSE(asked);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Wrong QuorvinPlatform type."), std::string::npos);
  // A scene without an object for the type is fine too.
  app.globals().platformType = PlatformType::PC;
  EXPECT_EQ(QuorvinPlatform(app).CreatePlatformObject([](PlatformType) { return nullptr; }),
            nullptr);
}

TEST(QvGameSocialTest, HooksKeepTheirStateAndCountOnlyNewAchievements) {
  App app;
  app.globals().options = std::make_shared<Options>();
  Options& o = *app.globals().options;
  QvGameSocial social{app.globals()};
  std::vector<std::pair<std::string, std::string>> events;
  social.logEvent = [&](std::string_view n, std::string_view p) {
    events.emplace_back(std::string(n), std::string(p));
  };
  // Both calls are logged, but only the first, for a goal not yet obtained, reaches logEvent.
  social.ReportAchievement("Goal12", /*goalObtained=*/false, 100);
  social.ReportAchievement("Goal12", /*goalObtained=*/true, 100);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"Got Achievement", "Goal12"}));

  // Any total other than the initial 0 would do, since an unchanged score is not submitted.
  o.SetStarsCount(17);
  social.ReportScore();
  EXPECT_EQ(social.lastSubmittedScore, 17);

  social.ShowLeaderboardUI();
  EXPECT_TRUE(o.UseGameSocial);
  // Reset so that the last check can tell whether a signed-in request sets the flag again.
  o.UseGameSocial = false;
  social.ProcessAuthentication(false);
  EXPECT_FALSE(social.signedIn);
  social.ProcessAuthentication(true);
  EXPECT_TRUE(social.signedIn);
  social.ShowLeaderboardUI();
  EXPECT_FALSE(o.UseGameSocial);  // signed in: nothing to ask for
}

}  // namespace
}  // namespace game
