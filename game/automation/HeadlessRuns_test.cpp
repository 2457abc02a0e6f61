// Scripted runs and tests skip drawing in their steps. That is sound only because drawing
// changes nothing the game reads: every scenario script, run once with a frame drawn in every
// step and once drawing nothing, gives the same dump after every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/app/RunOptions.h"
#include "game/automation/Script.h"

namespace game::automation {
namespace {

namespace fs = std::filesystem;

struct Trace {
  int code = 0;
  std::vector<std::string> dumps;  // after every line that left a game running
  std::string errors;
};

// Runs the script line by line in one session, dumping every field after each line (`dump`
// lines print into a stream nobody reads: the trace holds the same fields). The
// wall clock is pinned first (a script's own `clock` line still wins) so that two runs read
// the same dates.
Trace TraceScript(const fs::path& script, bool drawEveryFrame, const fs::path& dataDir) {
  RunOptions options;
  options.display = RunOptions::Display::Offscreen;
  options.drawEveryFrame = drawEveryFrame;
  options.seed = 11;
  options.dataDir = dataDir.string();
  const ScriptRegistry registry = BuildScriptRegistry();
  std::ostringstream out, err;
  Trace trace;
  {
    ScriptSession session(options, out);
    std::ifstream file(script);
    std::string line = "clock 2025-06-01T09:30:00";
    do {
      std::istringstream one(line);
      trace.code = RunScript(one, registry, session, err);
      if (session.started() && !session.ended()) {
        engine::Json dump = registry.Dump(session);
        // The phase timings measure this machine, the drawing among them; the frame count stays.
        if (const engine::Json* stats = dump.Find("frame_stats")) {
          dump.Set("frame_stats", stats->Find("frames") ? *stats->Find("frames") : engine::Json());
        }
        trace.dumps.push_back(dump.Dump());
      }
    } while (trace.code == 0 && std::getline(file, line));
  }
  trace.errors = err.str();
  return trace;
}

std::vector<fs::path> ScenarioScripts() {
  const fs::path dir = fs::path(TESS_SOURCE_DIR) / "tests" / "scripts";
  std::vector<fs::path> scripts;
  for (const fs::path& folder : {dir, dir / "with-data-dir"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
    }
  }
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

class HeadlessRuns : public ::testing::TestWithParam<fs::path> {};

TEST_P(HeadlessRuns, DrawingChangesNoDump) {
  const fs::path& script = GetParam();
  // Screenshots of the scripts land in a folder of the test's own.
  const fs::path scratch =
      fs::path(::testing::TempDir()) / ("tess-headless-" + script.stem().string());
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path cwd = fs::current_path();
  fs::current_path(scratch);
  const bool withData = script.parent_path().filename() == "with-data-dir";
  auto data = [&](const char* run) { return withData ? scratch / run : fs::path(); };
  const Trace drawn = TraceScript(script, true, data("drawn"));
  const Trace headless = TraceScript(script, false, data("headless"));
  fs::current_path(cwd);
  EXPECT_EQ(drawn.code, 0) << drawn.errors;
  EXPECT_EQ(headless.code, drawn.code);
  EXPECT_EQ(headless.errors, drawn.errors);
  EXPECT_GT(drawn.dumps.size(), 2u);
  ASSERT_EQ(headless.dumps.size(), drawn.dumps.size());
  for (size_t i = 0; i < drawn.dumps.size(); ++i) {
    ASSERT_EQ(headless.dumps[i], drawn.dumps[i]) << "dump " << i;
  }
}

TEST(HeadlessRunsScripts, EveryScenarioScriptIsProved) {
  EXPECT_GE(ScenarioScripts().size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(ScenarioScripts, HeadlessRuns, ::testing::ValuesIn(ScenarioScripts()),
                         [](const ::testing::TestParamInfo<fs::path>& script) {
                           return script.param.stem().string();
                         });

}  // namespace
}  // namespace game::automation
