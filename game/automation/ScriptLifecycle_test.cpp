/*
 * Plays whole scripts through a session, once with preferences in memory and once with a file in a
 * temporary folder, and checks what survives `relaunch`, `kill` and `quit`. Each script gets its
 * own registry and session from the fixture's Run, which hands back the exit code and the error
 * text. The session is destroyed before Run returns, so a game still going has been ended by the
 * time a test opens the folder itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/store/FileStore.h"
#include "game/automation/Script.h"

namespace game::automation {
namespace {

// `relaunch` keeps every preference, `kill` keeps only those on disk; the same in memory and
// with a preferences file.
class Lifecycle : public testing::TestWithParam<bool> {
 protected:
  // The memory variant leaves dataDir alone; the session picks its memory disk when that is empty.
  void SetUp() override {
    if (GetParam()) {
      dir_ =
          std::filesystem::temp_directory_path() /
          ("tess-lifecycle-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
      // A folder left under the same name would be loaded as this test's own starting preferences.
      std::filesystem::remove_all(dir_);
      options_.dataDir = dir_.string();
    }
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  int Run(const std::string& text, std::string* err = nullptr) {
    std::istringstream script(text);
    std::ostringstream out, errors;
    const ScriptRegistry registry = BuildScriptRegistry();
    ScriptSession session(options_, out);
    const int code = RunScript(script, registry, session, errors);
    if (err) *err = errors.str();
    return code;
  }
  RunOptions options_;
  std::filesystem::path dir_;
};

TEST_P(Lifecycle, RelaunchKeepsKillLosesUnflushed) {
  std::string err;
  EXPECT_EQ(Run("pref kept 1\n"
                "frames 1\n"     // written at this frame's tick
                "pref lost 2\n"  // within half a second: still pending
                "kill\n"
                "expect prefs.kept \"1\"\n"
                "expect prefs.lost absent\n"
                "pref again 3\n"
                "relaunch\n"
                "expect prefs.again \"3\"\n"
                "expect frame 0\n"
                "frames 2\n"
                "expect frame 2\n",
                &err),
            0)
      << err;
  // A separate FileStore reads the folder afresh, so these checks see what reached the file and
  // not what a session still held in memory.
  if (GetParam()) {
    engine::FileStore file(dir_.string());
    EXPECT_EQ(file.Get("kept"), "1");
    EXPECT_EQ(file.Get("again"), "3");
    EXPECT_FALSE(file.Has("lost"));
  }
}

TEST_P(Lifecycle, NothingRunsAfterQuit) {
  std::string err;
  EXPECT_EQ(Run("pref a 1\nquit\n# done\nframes 1\n", &err), 2);
  EXPECT_NE(err.find("line 4: 'frames' after the game has quit"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Stores, Lifecycle, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? std::string("File") : std::string("Memory");
                         });

}  // namespace
}  // namespace game::automation
