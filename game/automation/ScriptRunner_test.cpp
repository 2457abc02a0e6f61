// The runner's line handling as a table: each script's exit code and the message it gives.
// Most cases fail on their arguments before any game starts; the few that run frames boot
// the real game headless.
#include <gtest/gtest.h>

#include <sstream>

#include "game/app/App.h"
#include "game/automation/Script.h"

namespace game::automation {
namespace {

// One row of the table. The message is matched as a part of the error text, so a row can pin down
// just the piece it cares about.
struct Case {
  const char* name;
  const char* script;
  int code;
  const char* message;  // part of what goes to standard error; "" for none
};

const Case kCases[] = {
    {"empty", "", 0, ""},
    {"comments and blank lines", "# setup\n\n   \n\t# indented comment\n", 0, ""},
    {"unknown command names its line", "# one\n\nfly 3\n", 2, "line 3: unknown command 'fly'"},
    {"unknown after good lines", "seed 4\nclock 2026-03-01T08:00:00\nbogus\n", 2, "line 3:"},
    {"a word starting with # is a comment", "seed 4 # the seed\n", 0, ""},
    {"missing argument", "frames\n", 2, "line 1: frames: usage: frames N"},
    {"extra argument", "seed 1 2\n", 2, "line 1: seed: usage: seed N"},
    {"not a number", "frames ten\n", 2, "'ten' is not a whole number"},
    {"negative frames", "frames -1\n", 2, "out of range"},
    {"bad seed", "seed -3\n", 2, "is not a seed"},
    {"bad pixel", "tap 10 abc\n", 2, "'abc' is not a number"},
    {"inf is no number", "wheel inf\n", 2, "'inf' is not a number"},
    {"drag needs four numbers", "drag 1 2 3\n", 2, "usage: drag X1 Y1 X2 Y2 [FRAMES]"},
    {"drag frames at least one", "drag 1 2 3 4 0\n", 2, "out of range"},
    {"clock shape", "clock 2026-03-01 08:00\n", 2, "usage: clock"},
    {"clock date that does not exist", "clock 2026-02-30T10:00:00\n", 2, "not a local time"},
    {"clock hour", "clock 2026-02-10T24:00:00\n", 2, "not a local time"},
    {"wait negative", "wait -1\n", 2, "0 to 86400"},
    {"expect needs a check", "expect frame\n", 2, "usage: expect"},
    {"unknown key", "key hyperspace\n", 2, "unknown key 'hyperspace'"},
};

class ScriptRunnerTable : public testing::TestWithParam<Case> {};

// Uses the full registry, so the usage texts and range checks are those of the real commands. A
// fresh session for each row keeps a seed or clock from reaching the next one.
TEST_P(ScriptRunnerTable, ExitCodeAndMessage) {
  const Case& c = GetParam();
  std::istringstream script(c.script);
  std::ostringstream out, err;
  const ScriptRegistry registry = BuildScriptRegistry();
  ScriptSession session(RunOptions{}, out);
  EXPECT_EQ(RunScript(script, registry, session, err), c.code) << err.str();
  EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  // An empty expected part would be found in any text, so a successful script needs its own check
  // that nothing was reported.
  if (c.code == 0) {
    EXPECT_EQ(err.str(), "");
  }
}

// Test names may hold only letters, digits and underscores, so `bad seed` becomes `bad_seed`. Two
// case names must not become equal this way, as googletest wants them unique.
INSTANTIATE_TEST_SUITE_P(Lines, ScriptRunnerTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) {
                           std::string n;
                           for (const char* c = p.param.name; *c; ++c) {
                             // isalnum is undefined for negative values, which a plain char can
                             // have; hence the cast.
                             n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return n;
                         });

TEST(ScriptPress, RunsButtonCommandsByFullOrUniqueName) {
  std::ostringstream out, err;
  const ScriptRegistry registry = BuildScriptRegistry();
  ScriptSession session(RunOptions{}, out);
  int pings = 0, alphaOk = 0, betaOk = 0;
  // app() starts the game here. The reference belongs to that one App, so the scripts below must
  // not relaunch or kill it.
  ButtonCommands& commands = session.app().commands();
  // The address of `pings` serves as the common owner of all three entries, so that one call at
  // the end can take them out together.
  commands.Register(&pings, "Probe", "ButtonPing", [&] { ++pings; });
  commands.Register(&pings, "Alpha", "ButtonOk", [&] { ++alphaOk; });
  commands.Register(&pings, "Beta", "ButtonOk", [&] { ++betaOk; });
  // The scripts share one session, so the game and the registered buttons carry on from one to the
  // next. Line numbers start again at 1, and clearing `err` keeps an old message from satisfying a
  // later check.
  auto run = [&](const char* text) {
    std::istringstream script(text);
    err.str("");
    return RunScript(script, registry, session, err);
  };
  // The short name and the full name reach the same callback, which makes two pings.
  // `Beta.ButtonOk` must pick its class and leave Alpha's count at 0.
  EXPECT_EQ(run("press ButtonPing\npress Probe.ButtonPing\npress Beta.ButtonOk\n"), 0) << err.str();
  EXPECT_EQ(pings, 2);
  EXPECT_EQ(betaOk, 1);
  EXPECT_EQ(alphaOk, 0);
  EXPECT_EQ(run("frames 1\npress ButtonOk\n"), 2);
  EXPECT_NE(err.str().find("line 2: press: 'ButtonOk' is offered by several classes"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(run("press ButtonNothing\n"), 2);
  EXPECT_NE(err.str().find("no button command named 'ButtonNothing'"), std::string::npos);
  // The counters are declared after the session and so are destroyed before it. The callbacks that
  // capture them have to go before the session's destructor quits the game.
  commands.RemoveAll(&pings);
}

TEST(SplitScriptLine, WordsAndComments) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitScriptLine("  tap\t10  20\r"), (V{"tap", "10", "20"}));
  // A `#` inside a word is kept; the one after a blank starts the comment.
  EXPECT_EQ(SplitScriptLine("pref a#b 1 # note"), (V{"pref", "a#b", "1"}));
  EXPECT_EQ(SplitScriptLine("#frames 3"), V{});
  EXPECT_EQ(SplitScriptLine(""), V{});
}

TEST(ScriptRegistry, LaterRegistrationReplacesAndFieldsKeepOrder) {
  ScriptRegistry r;
  int which = 0;
  r.AddCommand({"go", "go", [&](ScriptSession&, const std::vector<std::string>&) { which = 1; }});
  r.AddCommand({"go", "go", [&](ScriptSession&, const std::vector<std::string>&) { which = 2; }});
  r.AddDumpField("b", [](ScriptSession&) { return engine::Json(1); });
  r.AddDumpField("a", [](ScriptSession&) { return engine::Json(2); });
  std::ostringstream out;
  ScriptSession session(RunOptions{}, out);
  // Called straight from the registry, without RunScript. Neither this command nor the two fields
  // touch the session, so no game starts.
  r.Find("go")->run(session, {});
  EXPECT_EQ(which, 2);
  EXPECT_EQ(r.CommandNames().size(), 1u);
  // `b` comes first because it was registered first; sorting by name would put `a` ahead.
  EXPECT_EQ(r.Dump(session).Dump(), R"({"b":1,"a":2})");
}

}  // namespace
}  // namespace game::automation
