// The game against a real tessaroon-server on loopback, with its own data folder and
// certificate: the feed at start, a tile set downloaded into the cache and read back from it
// offline, and an error report taken by the server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/automation/CliCommands.h"
#include "game/download/ItemDownloadManager.h"
#include "game/online/QuorvinExceptionHandler.h"
#include "game/online/QuorvinNetwork.h"
#include "game/scene/SceneLoad.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "server/testing/TestServer.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RealServer : public ::testing::Test {
 protected:
  RealServer() : data(server::testing::TempDir("tess-game")) { engine::Log::SetEcho(false); }
  ~RealServer() override {
    engine::Log::SetEcho(true);
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  game::RunOptions Options(bool network) const {
    game::RunOptions o;
    o.dataDir = data;
    o.network = network;
    o.caFile = server.Data() + "/tls/ca.crt";
    o.serverBase = "https://localhost:" + std::to_string(server.Port());
    o.seed = 5;
    return o;
  }
  // Steps the game in real time until `done` or fifteen seconds.
  template <typename F>
  static bool StepUntil(game::App& app, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < end) {
      app.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  server::testing::TestServer server;
  std::string data;
};

TEST_F(RealServer, FeedDownloadCacheAndReport) {
  const fs::path cached = fs::path(data) / "tilesets/sctileset-cards-2x.bin";
  {
    game::App app(Options(true));
    game::BootGame(app);
    app.Run(3);
    game::QuorvinNetwork* network = app.globals().quorvinNetwork.Get();
    ASSERT_NE(network, nullptr);
    ASSERT_TRUE(StepUntil(app, [&] { return !network->lastResult.empty(); }));
    EXPECT_EQ(network->lastResult, "feed");
    EXPECT_EQ(app.globals().onlineOptions->showrating, 1);  // from content/feed/feed.txt
    EXPECT_EQ(app.globals().options->LastUpdateCheck, 58);  // the notice was shown
    // A tile set from the server lands in the cache as the bytes it sent.
    game::ItemDownloadManager* downloads = app.globals().downloadManager.Get();
    int arrived = 0;
    downloads->hooks.onTileset = [&](const game::ContentEntry&, auto image) {
      arrived += image && image->width >= 100 ? 1 : 0;
    };
    downloads->DownloadTileset(std::make_shared<game::ContentEntry>(
        game::ContentEntry{game::ContentEntry::Kind::Tileset, "cards"}));
    // The cache file is written on a worker thread after the picture arrived.
    ASSERT_TRUE(StepUntil(app, [&] { return arrived == 1 && !downloads->busy(); }));
    EXPECT_EQ(ReadFile(cached),
              ReadFile(fs::path(TESS_SOURCE_DIR) / "content/tilesets/sctileset-cards-2x.png"));
    // An error report reaches the server's endpoint.
    engine::Log::Exception("a test failure", "at the real server test");
    game::QuorvinExceptionHandler* reports = app.globals().exceptionHandler.Get();
    ASSERT_TRUE(StepUntil(app, [&] { return !reports->result.empty(); }));
    EXPECT_TRUE(reports->result.starts_with("Logged! ")) << reports->result;
    app.runtime().Quit();
  }
  // Offline, the cached tile set still arrives, and no request is made.
  game::App app(Options(false));
  game::BootGame(app);
  app.Run(3);
  game::ItemDownloadManager* downloads = app.globals().downloadManager.Get();
  int arrived = 0;
  downloads->hooks.onTileset = [&](const game::ContentEntry&, auto image) {
    arrived += image ? 1 : 0;
  };
  downloads->DownloadTileset(std::make_shared<game::ContentEntry>(
      game::ContentEntry{game::ContentEntry::Kind::Tileset, "cards"}));
  ASSERT_TRUE(StepUntil(app, [&] { return arrived == 1; }));
  EXPECT_EQ(app.globals().quorvinNetwork.Get()->feedRequests, 0);
  app.runtime().Quit();
}

// `tessaroon-cli run --server URL --ca-file FILE`: the scripted game takes its feed from the
// server it was given, trusting that server's certificate authority beside the system's.
TEST_F(RealServer, ScriptedRunWithAServer) {
  const std::string base = "https://localhost:" + std::to_string(server.Port());
  std::string script;
  for (int i = 0; i < 20; ++i) script += "frames 600\n";
  script +=
      "expect network.lastResult \"feed\"\n"
      "expect onlineOptions.showrating 1\n"
      "expect onlineOptions.feedurl \"" +
      base + "/app/feed/\"\n";
  std::istringstream in(script);
  std::ostringstream out, err;
  const int code = game::automation::RunScriptCli(
      {"-", "--server", base, "--ca-file", server.Data() + "/tls/ca.crt"}, in, out, err);
  EXPECT_EQ(code, 0) << err.str();
}

}  // namespace
