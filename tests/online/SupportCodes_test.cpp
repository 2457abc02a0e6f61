// The support codes of the credits page against a real tessaroon-server: a save uploaded under
// a code that support staff issued reaches their inbox, and a save they attach to a download
// code replaces the progress of another installation, once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/credits/CreditsBehaviour.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/scene/SceneLoad.h"
#include "game/scene/SceneMain.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "server/testing/TestServer.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SupportCodesServer : public ::testing::Test {
 protected:
  SupportCodesServer() { engine::Log::SetEcho(false); }
  ~SupportCodesServer() override {
    engine::Log::SetEcho(true);
    std::error_code ec;
    for (const std::string& d : folders_) fs::remove_all(d, ec);
  }
  std::string NewFolder(const std::string& stem) {
    folders_.push_back(server::testing::TempDir(stem));
    return folders_.back();
  }
  game::RunOptions Options(const std::string& data) const {
    game::RunOptions o;
    o.dataDir = data;
    o.network = true;
    o.caFile = server.Data() + "/tls/ca.crt";
    o.serverBase = "https://localhost:" + std::to_string(server.Port());
    o.seed = 5;
    return o;
  }
  template <typename F>
  static bool StepUntil(game::App& app, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < end) {
      app.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // The message the box shows, or "".
  static std::string Shown(game::SceneMain& m) {
    auto* box = m.TheMessageBoxBehaviour;
    return box && box->CurrentItem ? box->CurrentItem->message : std::string();
  }
  // Whether the box shows `text` or holds it behind the one it shows (the feed's update notice
  // may come first).
  static bool Holds(game::SceneMain& m, const std::string& text) {
    auto* box = m.TheMessageBoxBehaviour;
    if (!box) return false;
    if (box->CurrentItem && box->CurrentItem->message == text) return true;
    for (const auto& item : box->ListItems) {
      if (item.message == text) return true;
    }
    return false;
  }
  // A code that the server's command line issues ("save..." or "load...").
  std::string IssueCode(const std::vector<std::string>& args) {
    const std::string out = NewFolder("tess-code") + "/code.txt";
    std::vector<std::string> all = {"support", "issue-code"};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_EQ(server.Command(all, out), 0);
    std::istringstream words(ReadFile(out));
    std::string code;
    words >> code;
    return code;
  }

  server::testing::TestServer server;

 private:
  std::vector<std::string> folders_;
};

TEST_F(SupportCodesServer, UploadToStaffAndDownloadOnce) {
  const std::string uploaded = NewFolder("tess-upload") + "/uploaded.txt";
  {
    // A player with three boards done sends the save under an upload code.
    game::App app(Options(NewFolder("tess-player-a")));
    game::BootGame(app);
    ASSERT_TRUE(StepUntil(app, [&] { return app.sceneMain() && app.sceneMain()->TheCreditsPage; }));
    game::SceneMain& m = *app.sceneMain();
    ASSERT_TRUE(StepUntil(app, [&] { return app.services().device->IsInternetAvailable(); }));
    m.TheBoardGroups->CompleteBoardsToFrom(1, 3);
    const std::string code = IssueCode({"--upload"});
    ASSERT_EQ(code.size(), 7u) << code;
    ASSERT_TRUE(m.TheCreditsPage->codes().Try(code));
    // The save is taken when the code is entered; the game goes on changing its own copy
    // afterwards (the feed's options, the clock), so compare with the save of that moment.
    const std::string sent = app.globals().saveManager->GetSaveAsString();
    ASSERT_TRUE(StepUntil(app, [&] { return Holds(m, "Success!"); })) << Shown(m);
    // Staff take it from their inbox: it is the save the game held when the code was entered.
    ASSERT_EQ(server.Command({"support", "take-upload", code.substr(4), uploaded}), 0);
    EXPECT_EQ(ReadFile(uploaded), sent);
    app.runtime().Quit();
  }

  // Another installation takes that save through a download code, and quits to load it.
  const std::string playerB = NewFolder("tess-player-b");
  const std::string code = IssueCode({"--download", uploaded});
  ASSERT_EQ(code.size(), 7u) << code;
  {
    game::App app(Options(playerB));
    game::BootGame(app);
    ASSERT_TRUE(StepUntil(app, [&] { return app.sceneMain() && app.sceneMain()->TheCreditsPage; }));
    ASSERT_TRUE(StepUntil(app, [&] { return app.services().device->IsInternetAvailable(); }));
    EXPECT_FALSE(app.sceneMain()->TheBoardGroups->ListAllBoardDataItems[0]->Completed);
    ASSERT_TRUE(app.sceneMain()->TheCreditsPage->codes().Try(code));
    ASSERT_TRUE(StepUntil(app, [&] { return app.quitRequested(); }));
  }
  {
    game::App app(Options(playerB));
    game::BootGame(app);
    ASSERT_TRUE(StepUntil(app, [&] { return app.sceneMain() && app.sceneMain()->TheCreditsPage; }));
    game::SceneMain& m = *app.sceneMain();
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(m.TheBoardGroups->ListAllBoardDataItems[n]->Completed, n < 3) << n;
    }
    // The code served its save once: a second try changes nothing.
    ASSERT_TRUE(StepUntil(app, [&] { return app.services().device->IsInternetAvailable(); }));
    ASSERT_TRUE(m.TheCreditsPage->codes().Try(code));
    ASSERT_TRUE(StepUntil(app, [&] { return Holds(m, "Error!"); })) << Shown(m);
    EXPECT_FALSE(app.quitRequested());
    app.runtime().Quit();
  }
}

}  // namespace
