/*
 * Tests the store alone, with a memory disk and times chosen by hand, then plays scripts through
 * whole sessions to see what `relaunch`, `kill` and `quit` leave behind. In the first test two
 * stores use one disk in turn, so the second starts from what the first wrote. The script tests
 * run once in memory and once with a file.
 */
#include "game/automation/ScriptStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/store/FileStore.h"
#include "game/automation/Script.h"

namespace game::automation {
namespace {

TEST(ScriptStore, WritesOnTheFileStoreScheduleAndDropsWhatIsPending) {
  // Shared, because the test looks into the disk after each store has gone.
  auto disk = std::shared_ptr<engine::PrefsStore>(engine::MakeMemoryStore());
  // Has to come before the store is built, which reads the disk only in its constructor.
  disk->Set("old", "x");
  {
    ScriptStore store(disk);
    EXPECT_EQ(store.Get("old"), "x");
    store.Set("a", "1");
    // last_write_ starts at -1e300, so the interval has long passed; this write moves it to 1.0.
    store.Tick(1.0);  // nothing written yet this run: goes out at once
    EXPECT_EQ(disk->Get("a"), "1");
    store.Set("b", "2");
    store.Delete("old");
    store.Tick(1.2);  // within half a second of the last write
    EXPECT_FALSE(disk->Has("b"));
    EXPECT_TRUE(disk->Has("old"));
    // 1.5 - 1.0 is exactly the half second, and only a shorter gap waits. The new key and the
    // deletion go out in the same write.
    store.Tick(1.5);
    EXPECT_EQ(disk->Get("b"), "2");
    EXPECT_FALSE(disk->Has("old"));
    store.Set("c", "3");
    store.DropPending();
  }
  EXPECT_FALSE(disk->Has("c"));  // the crash lost it, also when the store went
  {
    ScriptStore store(disk);
    store.Set("d", "4");
    // Flush ignores the schedule: no Tick has run on this store, yet `d` is on the disk at once.
    store.Flush();
    EXPECT_EQ(disk->Get("d"), "4");
    store.Set("e", "5");
  }
  EXPECT_EQ(disk->Get("e"), "5");  // an orderly end writes
}

// `relaunch` keeps every preference, `kill` keeps only those on disk; the same in memory and
// with a preferences file.
class Lifecycle : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      // The seed and the fixture's address make a clash of folders unlikely, and the removal below
      // deals with leftovers.
      dir_ =
          std::filesystem::temp_directory_path() /
          ("tess-lifecycle-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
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
    // Taken while the session still lives, so the text and the code cover the script's lines but
    // not the closing of a game left running.
    if (err) *err = errors.str();
    return code;
  }
  RunOptions options_;
  std::filesystem::path dir_;
};

TEST_P(Lifecycle, RelaunchKeepsKillLosesUnflushed) {
  std::string err;
  // The first frame ends 1/60 s into the game and writes `kept`. `lost` is set after it and no
  // frame follows, so `kill` finds it unwritten. `again` gets no frame either, but `relaunch`
  // quits in order and saves it. The new game counts its frames from 0.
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
  if (GetParam()) {
    engine::FileStore file(dir_.string());
    EXPECT_EQ(file.Get("kept"), "1");
    EXPECT_EQ(file.Get("again"), "3");
    EXPECT_FALSE(file.Has("lost"));
  }
}

TEST_P(Lifecycle, NothingRunsAfterQuit) {
  std::string err;
  // The code is 2, as for a mistake in the script; 1 is kept for failed expectations.
  EXPECT_EQ(Run("pref a 1\nquit\n# done\nframes 1\n", &err), 2);
  EXPECT_NE(err.find("line 4: 'frames' after the game has quit"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Stores, Lifecycle, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? std::string("File") : std::string("Memory");
                         });

}  // namespace
}  // namespace game::automation
