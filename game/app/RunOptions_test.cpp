#include "game/app/RunOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/device/Device.h"
#include "engine/render/Renderer.h"
#include "engine/store/PrefsStore.h"

namespace game {
namespace {

// With no server the run has no network client at all: nothing can be requested, not even
// a name looked up. A server given at run time wins over the build's.
TEST(RunOptions, ARunWithoutAServerIsOffline) {
  RunOptions o;
  o.network = true;
  o.serverBase = "https://localhost:8443";
  EXPECT_EQ(ServerBase(o), "https://localhost:8443");
  EXPECT_NE(MakeBackends(o).http, nullptr);
  o.serverBase.clear();
  EXPECT_EQ(ServerBase(o), DefaultServer());
  if (!DefaultServer().empty()) GTEST_SKIP() << "this build has a server of its own";
  EXPECT_EQ(MakeBackends(o).http, nullptr);
}

// A backend handed in replaces the one the options ask for, which is then never made: a file
// store built only to be dropped would already have read the data folder's file, and moved a
// damaged one aside, under the feet of the store that replaces it.
TEST(RunOptions, ABackendHandedInIsTheOnlyOneMade) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tess-backends-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path prefs = dir / "prefs.json";
  const auto fileText = [&] {
    std::ifstream in(prefs);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto entries = [&] {
    return std::distance(fs::directory_iterator(dir), fs::directory_iterator());
  };
  std::ofstream(prefs) << "not a preferences file";

  RunOptions o;
  o.dataDir = dir.string();
  engine::Backends given;
  auto* store = (given.store = engine::MakeMemoryStore()).get();
  auto* device = (given.device = std::make_unique<engine::FakeDevice>(dir.string())).get();
  const engine::Backends b = MakeBackends(o, {}, std::move(given));
  EXPECT_EQ(b.store.get(), store);
  EXPECT_EQ(b.device.get(), device);
  EXPECT_EQ(fileText(), "not a preferences file");
  EXPECT_EQ(entries(), 1);
  // Everything not handed in is still made.
  EXPECT_NE(b.renderer, nullptr);
  EXPECT_NE(b.audio, nullptr);
  EXPECT_NE(b.resources, nullptr);
  EXPECT_NE(b.speech, nullptr);

  // Made by the options, the file store reads the folder's file (and moves the damaged one
  // aside), which is what the store handed in must be spared.
  { const engine::Backends made = MakeBackends(o); }
  EXPECT_FALSE(fs::exists(prefs) && fileText() == "not a preferences file");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
