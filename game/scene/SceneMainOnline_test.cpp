// The online parts as the running game uses them: the feed at start and on the return to the
// foreground, the rating prompt after finished boards, the reports of the log.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/net/FakeHttp.h"
#include "engine/runtime/FakeNetBackends.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/download/ItemDownloadManager.h"
#include "game/online/QuorvinExceptionHandler.h"
#include "game/online/QuorvinNetwork.h"
#include "game/scene/SceneLoad.h"
#include "game/scene/SceneMain.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/ui/MessageBoxBehaviour.h"

namespace game {
namespace {

// Boots the whole game on a fake HTTP client and a fake device, then judges it by the requests
// sent, the addresses opened and the state left in the globals. The constructor has already run
// the game for a while, so each test starts with the start-up traffic recorded.
class OnlineGame : public ::testing::Test {
 protected:
  OnlineGame() : app(MakeOptions(), engine::FakeNetBackends(http, device)) {
    // The echo switch belongs to the log as a whole, not to this app, so the destructor turns it
    // back on for later tests.
    engine::Log::SetEcho(false);
    BootGame(app);
    app.Run(3);
  }
  ~OnlineGame() override { engine::Log::SetEcho(true); }
  // Static because the constructor calls it while app is still being built.
  static RunOptions MakeOptions() {
    RunOptions o;
    o.seed = 3;
    o.serverBase = "https://server.test";  // the game talks to no server unless given one
    return o;
  }
  std::vector<std::string> FeedRequests() const {
    std::vector<std::string> out;
    for (const auto& r : http->requests()) {
      if (r.url.ends_with("feed.txt")) out.push_back(r.url);
    }
    return out;
  }

  // Both pointers must stay declared before app: members are initialised in this order, and a null
  // initialiser running after app would wipe what FakeNetBackends stored in them.
  engine::FakeHttp* http = nullptr;
  engine::FakeDevice* device = nullptr;
  App app;
};

TEST_F(OnlineGame, TheFeedAtStartAndOnTheReturnToTheForegroundHourly) {
  ASSERT_NE(app.globals().quorvinNetwork.Get(), nullptr);
  ASSERT_NE(app.globals().downloadManager.Get(), nullptr);
  const std::vector<std::string> first = FeedRequests();
  // Has to stop the test on failure, since the next lines index first[0].
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].starts_with("https://"));
  EXPECT_TRUE(first[0].ends_with("/tessaroon/feed.txt"));
  app.runtime().Pause();
  app.runtime().Resume();
  app.Run(2);
  EXPECT_EQ(FeedRequests().size(), 1u);  // within the hour
  // Moves the last check a full interval into the past, so the next resume finds the feed due
  // without an hour's wait.
  app.globals().quorvinNetwork.Get()->lastCheckTime -= QuorvinNetwork::FEED_INTERVAL_SECONDS;
  app.runtime().Pause();
  app.runtime().Resume();
  app.Run(2);
  EXPECT_EQ(FeedRequests().size(), 2u);
}

TEST_F(OnlineGame, TheRatingBoxAfterTheEleventhFinishedBoardOpensTheRatingPage) {
  Globals& g = app.globals();
  g.onlineOptions->showrating = 1;
  for (int i = 0; i < 11; ++i) app.sceneMain()->AskRate();
  app.Run(90);
  MessageBoxBehaviour* box = app.sceneMain()->TheMessageBoxBehaviour;
  ASSERT_NE(box->CurrentItem, nullptr);
  EXPECT_EQ(box->CurrentItem->msgBoxType, MessageBoxBehaviour::MSGBOX_TYPE::RATE);
  box->ButtonRateYes();
  ASSERT_EQ(device->opened_urls.size(), 1u);
  EXPECT_EQ(device->opened_urls[0], g.quorvinNetwork.Get()->GetUrlRateReview());
  EXPECT_FALSE(g.options->RateShow);
}

TEST_F(OnlineGame, AnExceptionInTheLogBecomesAReport) {
  engine::Log::Exception("a routine failed", "at somewhere");
  app.Run(2);
  const QuorvinExceptionHandler* reports = app.globals().exceptionHandler.Get();
  ASSERT_NE(reports, nullptr);
  ASSERT_EQ(reports->postedReports.size(), 1u);
  bool posted = false;
  // The list also holds other requests, such as the feed's, so one match anywhere in it is enough.
  for (const auto& r : http->requests()) posted |= r.url.ends_with("/logerror.php");
  EXPECT_TRUE(posted);
}

}  // namespace
}  // namespace game
