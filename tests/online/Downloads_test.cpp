// Downloads, the file cache and the feed against a real tessaroon-server whose faults the test
// chooses (small pictures, error statuses, slow bodies): retries and the failure popup, one
// download per address, damaged cache files, the stored choice at start-up, a game killed in
// the middle of a download, and the feed's own rules as the server serves them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/download/ItemDownloadManager.h"
#include "game/online/QuorvinExceptionHandler.h"
#include "game/online/QuorvinNetwork.h"
#include "game/scene/SceneLoad.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "server/Faults.h"
#include "server/testing/TestServer.h"

namespace {

namespace fs = std::filesystem;
using game::ContentEntry;

constexpr const char* kAssets = "/app/assets/tessaroon/";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string TilesetPath(const std::string& name) {
  return "tilesets/sctileset-" + name + "-2x.png";
}

std::shared_ptr<ContentEntry> Entry(ContentEntry::Kind kind, const std::string& name) {
  return std::make_shared<ContentEntry>(ContentEntry{kind, name});
}

class FaultyServer : public ::testing::Test {
 protected:
  FaultyServer() : data(server::testing::TempDir("tess-game")) { engine::Log::SetEcho(false); }
  ~FaultyServer() override {
    engine::Log::SetEcho(true);
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  void StartServer(const std::string& faults, server::testing::Env env = {}) {
    env["TESS_SERVER_FAULTS"] = faults;
    server = std::make_unique<server::testing::TestServer>(env);
  }
  game::RunOptions Options(bool network) const {
    game::RunOptions o;
    o.dataDir = data;
    o.network = network;
    o.caFile = server->Data() + "/tls/ca.crt";
    o.serverBase = "https://localhost:" + std::to_string(server->Port());
    o.seed = 5;
    return o;
  }
  // Steps the game in real time until `done` or 45 seconds (a loaded machine is slow).
  template <typename F>
  static bool StepUntil(game::App& app, F done, double seconds = 45) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      app.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  static void Boot(game::App& app) {
    game::BootGame(app);
    app.Run(3);
  }
  // GET requests the server answered for `path` (its access log).
  int Requests(const std::string& path) const {
    const std::string log = ReadFile(server->Data() + "/server.log");
    int n = 0;
    for (size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1)) {
      const size_t line = log.rfind('\n', at);
      const std::string head = log.substr(line == std::string::npos ? 0 : line + 1,
                                          at - (line == std::string::npos ? 0 : line + 1));
      n += head.find(" access ") != std::string::npos &&
           (head.ends_with(" GET content ") || head.ends_with(" GET feed "));
    }
    return n;
  }
  // Waits until the server has logged `count` requests for `path`: the access line follows
  // the answer by a moment.
  bool WaitForRequests(const std::string& path, int count) const {
    for (int i = 0; i < 200 && Requests(path) < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Requests(path) == count;
  }
  static bool ReportedTilesetError(game::App& app) {
    const game::QuorvinExceptionHandler* h = app.globals().exceptionHandler.Get();
    if (!h) return false;
    for (const std::string& key : h->LoggedExceptions)
      if (key.find("Error Tileset") != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<server::testing::TestServer> server;
  std::string data;
};

// Each image a fault of its own, all in one run: the manager's slots and queue mix them.
TEST_F(FaultyServer, FaultsAreRetriedFourTimesThenShownAsFailed) {
  StartServer(std::string(kAssets) + TilesetPath("cards") + "=image:50x50," + kAssets +
              TilesetPath("flags") + "=status:500|times:2," + kAssets + TilesetPath("food") +
              "=status:404," + kAssets + TilesetPath("colors") + "=drip:1s");
  struct Case {
    const char* tileset;
    int requests;  // what the server saw
    bool arrives;  // and what the game got
  } cases[] = {
      {"cards", 4, false},    // too small every time: four attempts
      {"flags", 3, true},     // two errors, then the picture
      {"food", 4, false},     // never there
      {"colors", 1, true},    // slow, but whole
      {"classic6", 0, true},  // packaged: never asked for
  };
  game::App app(Options(true));
  Boot(app);
  game::ItemDownloadManager* downloads = app.globals().downloadManager.Get();
  ASSERT_NE(downloads, nullptr);
  std::vector<std::string> arrived, popups;
  downloads->hooks.onTileset = [&](const ContentEntry& e, auto image) {
    if (image) arrived.push_back(e.name);
  };
  downloads->hooks.showPopup = [&](const std::string& message, const std::string& icon) {
    EXPECT_FALSE(message.empty());  // the text of "download failed"
    popups.push_back(icon);
  };
  for (const Case& c : cases)
    downloads->DownloadTileset(Entry(ContentEntry::Kind::Tileset, c.tileset));
  ASSERT_TRUE(StepUntil(app, [&] { return !downloads->busy(); }));
  int failures = 0;
  for (const Case& c : cases) {
    const std::string name = c.tileset;
    EXPECT_EQ(std::count(arrived.begin(), arrived.end(), name), c.arrives ? 1 : 0) << name;
    EXPECT_TRUE(WaitForRequests(kAssets + TilesetPath(name), c.requests))
        << name << ": " << Requests(kAssets + TilesetPath(name)) << " requests";
    // Only what came over the network is cached; the failures leave nothing behind.
    const bool cached = fs::exists(fs::path(data) / ("tilesets/sctileset-" + name + "-2x.bin"));
    EXPECT_EQ(cached, c.arrives && c.requests > 0) << name;
    failures += c.arrives ? 0 : 1;
  }
  EXPECT_EQ(popups, std::vector<std::string>(failures, "cross"));
  EXPECT_EQ(downloads->failedCount, failures);
  app.runtime().Quit();
}

TEST_F(FaultyServer, TwoRequestsForOneBackgroundMakeOneDownload) {
  const std::string path = std::string(kAssets) + "backgrounds/scbackground-04-2x.jpg";
  StartServer(path + "=delay:300ms");  // still in flight when the second request comes
  game::App app(Options(true));
  Boot(app);
  game::ItemDownloadManager* downloads = app.globals().downloadManager.Get();
  std::vector<const ContentEntry*> arrived;
  downloads->hooks.onBackground = [&](const ContentEntry& e, auto) { arrived.push_back(&e); };
  auto first = Entry(ContentEntry::Kind::Background, "ScBackground-04");
  auto second = Entry(ContentEntry::Kind::Background, "ScBackground-04");
  downloads->DownloadBackground(first);
  app.Run(2);  // the first is in a slot now
  downloads->DownloadBackground(second);
  ASSERT_TRUE(StepUntil(app, [&] { return !downloads->busy(); }));
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0], first.get());  // the first request's callbacks
  EXPECT_TRUE(WaitForRequests(path, 1));
  EXPECT_EQ(ReadFile(fs::path(data) / "backgrounds/scbackground-04-2x.bin"),
            ReadFile(fs::path(TESS_SOURCE_DIR) / "content/backgrounds/scbackground-04-2x.jpg"));
  app.runtime().Quit();
}

// A cache file that cannot be the picture is deleted and the picture fetched again, once.
TEST_F(FaultyServer, ADamagedCacheFileIsFetchedAgainOnce) {
  StartServer("/none=status:500");
  const std::string png = ReadFile(fs::path(TESS_SOURCE_DIR) / "content" / TilesetPath("images"));
  struct Case {
    const char* tileset;
    std::string cached;
  } cases[] = {
      {"images", png.substr(0, png.size() / 2)},  // truncated
      {"images2", "<html>not a picture</html>"},
      {"alphabet", server::GreyPng(50, 50)},  // decodes, but too small
      {"classic2", ""},                       // empty
  };
  for (const Case& c : cases)
    WriteFile(fs::path(data) / ("tilesets/sctileset-" + std::string(c.tileset) + "-2x.bin"),
              c.cached);
  game::App app(Options(true));
  Boot(app);
  game::ItemDownloadManager* downloads = app.globals().downloadManager.Get();
  std::vector<std::string> arrived;
  downloads->hooks.onTileset = [&](const ContentEntry& e, auto image) {
    if (image && image->width >= 100) arrived.push_back(e.name);
  };
  for (const Case& c : cases)
    downloads->DownloadTileset(Entry(ContentEntry::Kind::Tileset, c.tileset));
  ASSERT_TRUE(StepUntil(app, [&] { return !downloads->busy(); }));
  EXPECT_EQ(arrived.size(), std::size(cases));
  EXPECT_EQ(downloads->failedCount, 0);
  for (const Case& c : cases) {
    const std::string rel = TilesetPath(c.tileset);
    EXPECT_TRUE(WaitForRequests(kAssets + rel, 1)) << c.tileset;
    EXPECT_EQ(
        ReadFile(fs::path(data) / ("tilesets/sctileset-" + std::string(c.tileset) + "-2x.bin")),
        ReadFile(fs::path(TESS_SOURCE_DIR) / "content" / rel))
        << c.tileset;
  }
  app.runtime().Quit();
}

// A stored downloaded tile set and background: the packaged ones draw while they come, and
// the options keep naming them, online, offline from the cache, and offline without it.
TEST_F(FaultyServer, TheStoredChoiceSurvivesEveryStart) {
  StartServer("/none=status:500");
  const std::string tilesetPath = kAssets + TilesetPath("classic3");
  const fs::path cachedTileset = fs::path(data) / "tilesets/sctileset-classic3-2x.bin";
  {
    game::App app(Options(true));
    Boot(app);
    app.globals().options->Tileset = "classic3";
    app.globals().options->Background = "ScBackground-05";
    app.runtime().Quit();
  }
  EXPECT_EQ(Requests(tilesetPath), 0);
  struct Start {
    bool network;
    bool cacheBefore;  // the tile set is in the cache when the game starts
    int requestsAfter;
  } starts[] = {
      {true, false, 1},   // fetched from the server
      {false, true, 1},   // read from the cache
      {false, false, 1},  // neither: nothing starts, nothing fails
  };
  for (const Start& s : starts) {
    if (!s.cacheBefore) fs::remove(cachedTileset);
    ASSERT_EQ(fs::exists(cachedTileset), s.cacheBefore);
    game::App app(Options(s.network));
    Boot(app);
    game::ItemDownloadManager* downloads = app.globals().downloadManager.Get();
    const bool comes = s.network || s.cacheBefore;
    EXPECT_TRUE(StepUntil(app, [&] { return !downloads->busy(); }));
    // The tile set when it can come, and the background each time (cached after the first).
    EXPECT_EQ(downloads->completedCount, (comes ? 1 : 0) + 1) << s.network;
    EXPECT_EQ(downloads->failedCount, 0);
    EXPECT_EQ(app.globals().options->Tileset, "classic3");
    EXPECT_EQ(app.globals().options->Background, "ScBackground-05");
    EXPECT_FALSE(ReportedTilesetError(app));
    EXPECT_TRUE(WaitForRequests(tilesetPath, s.requestsAfter));
    EXPECT_EQ(fs::exists(cachedTileset), comes);
    app.runtime().Quit();
  }
  EXPECT_EQ(Requests(std::string(kAssets) + "backgrounds/scbackground-05-2x.jpg"), 1);
}

// The game killed (SIGKILL) while a picture's bytes are arriving leaves no cache file that a
// later start would use; the next start fetches the whole picture.
TEST_F(FaultyServer, AGameKilledMidDownloadLeavesNoBrokenCacheFile) {
  const std::string path = kAssets + TilesetPath("classic5");
  StartServer(path + "=drip:10s|times:1");
  const fs::path marker = data + ".mid";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    game::App app(Options(true));
    Boot(app);
    game::ItemDownloadManager* downloads = app.globals().downloadManager.Get();
    downloads->DownloadTileset(Entry(ContentEntry::Kind::Tileset, "classic5"));
    float progress = 0;
    StepUntil(
        app,
        [&] {
          if (downloads->thread1 && downloads->thread1->wwwDownload)
            progress = downloads->thread1->wwwDownload->progress();
          return progress > 0.2f;
        },
        60);
    // Renamed into place, so the test never reads it half written.
    WriteFile(marker.string() + ".tmp", std::to_string(progress));
    fs::rename(marker.string() + ".tmp", marker);
    for (;;) {
      app.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // A loaded machine boots the game slowly: up to ninety seconds, while the child lives.
  int status = 0;
  for (int i = 0; i < 9000 && !fs::exists(marker) && waitpid(child, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool mid = fs::exists(marker);
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  ASSERT_TRUE(mid) << "the download never got under way";
  const float progress = std::stof(ReadFile(marker));
  fs::remove(marker);
  EXPECT_GT(progress, 0.2f);
  EXPECT_LT(progress, 1.0f) << "killed after the download had finished";
  // Nothing in the cache folder is the picture's file, nor a part of it under another name.
  for (const auto& f : fs::recursive_directory_iterator(data, fs::directory_options::none))
    EXPECT_EQ(f.path().string().find("classic5"), std::string::npos) << f.path();
  game::App app(Options(true));
  Boot(app);
  game::ItemDownloadManager* downloads = app.globals().downloadManager.Get();
  int arrived = 0;
  downloads->hooks.onTileset = [&](const ContentEntry&, auto image) { arrived += image ? 1 : 0; };
  downloads->DownloadTileset(Entry(ContentEntry::Kind::Tileset, "classic5"));
  ASSERT_TRUE(StepUntil(app, [&] { return !downloads->busy(); }));
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(ReadFile(fs::path(data) / "tilesets/sctileset-classic5-2x.bin"),
            ReadFile(fs::path(TESS_SOURCE_DIR) / "content" / TilesetPath("classic5")));
  app.runtime().Quit();
}

// The feed's rules with the server's own answers: line 0 is never read, the update notice
// shows once for one announced build, and two checks within the hour make one request.
TEST_F(FaultyServer, TheFeedAsTheServerServesIt) {
  const std::string feedDir = server::testing::TempDir("tess-feed");
  WriteFile(fs::path(feedDir) / "feed.txt", "[options]\nshowrating=1\n");
  StartServer("/none=status:500", {{"TESS_SERVER_FEED", feedDir}});
  const std::string feedPath = "/app/feed/tessaroon/feed.txt";
  game::App app(Options(true));
  Boot(app);
  game::QuorvinNetwork* network = app.globals().quorvinNetwork.Get();
  std::vector<std::string> messages;
  network->hooks.showMessage = [&](const std::string& m, const std::string&) {
    messages.push_back(m);
  };
  ASSERT_TRUE(StepUntil(app, [&] { return !network->lastResult.empty(); }));
  EXPECT_EQ(network->lastResult, "feed");
  EXPECT_EQ(app.globals().onlineOptions->showrating, 0);  // the options section was line 0
  network->CheckFeed();                                   // the same hour: no request
  app.Run(30);
  EXPECT_EQ(network->feedRequests, 1);
  EXPECT_TRUE(WaitForRequests(feedPath, 1));
  WriteFile(fs::path(feedDir) / "feed.txt", "Tessaroon\n[options]\nshowrating=1;updatecheck=60\n");
  for (int i = 0; i < 2; ++i) {
    network->lastResult.clear();
    network->lastCheckTime -= game::QuorvinNetwork::FEED_INTERVAL_SECONDS;
    network->CheckFeed();
    ASSERT_TRUE(StepUntil(app, [&] { return !network->lastResult.empty(); }));
  }
  EXPECT_EQ(app.globals().onlineOptions->showrating, 1);
  EXPECT_EQ(messages.size(), 1u);  // 60 announced twice, shown once
  EXPECT_EQ(app.globals().options->LastUpdateCheck, 60);
  EXPECT_TRUE(WaitForRequests(feedPath, 3));
  app.runtime().Quit();
  std::error_code ec;
  fs::remove_all(feedDir, ec);
}

}  // namespace
