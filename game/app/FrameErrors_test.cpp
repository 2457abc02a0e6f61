// The window loop's guard: a frame that throws is logged once per distinct message and kept
// for the error reports, the game goes on, and a long run of failing frames ends the game.
#include "game/app/FrameErrors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"

namespace game {
namespace {

// Throws from its update while `fault` holds a message.
struct Faulty : engine::Component {
  std::string fault;
  int updates = 0;
  void Update(float) override {
    ++updates;
    if (!fault.empty()) throw std::runtime_error(fault);
  }
};

struct GuardedApp {
  GuardedApp() {
    sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    faulty = app.scene().CreateNode("Faulty")->AddComponent<Faulty>();
  }
  ~GuardedApp() { engine::Log::RemoveSink(sink); }
  int Failing(int frames) {
    int failed = 0;
    for (int i = 0; i < frames; ++i) failed += app.StepGuarded(1.0 / 60) ? 0 : 1;
    return failed;
  }
  App app;
  Faulty* faulty = nullptr;
  std::vector<std::string> errors;
  int sink = 0;
};

TEST(FrameErrors, EachDistinctErrorIsLoggedOnceAndKeptWithItsCount) {
  GuardedApp g;
  g.faulty->fault = "the tile went missing";
  EXPECT_EQ(g.Failing(5), 5);
  g.faulty->fault = "the list ran out";
  EXPECT_EQ(g.Failing(2), 2);
  g.faulty->fault = "the tile went missing";
  EXPECT_EQ(g.Failing(1), 1);
  g.faulty->fault.clear();
  EXPECT_EQ(g.Failing(3), 0);

  ASSERT_EQ(g.errors.size(), 2u);
  EXPECT_NE(g.errors[0].find("the tile went missing"), std::string::npos);
  EXPECT_NE(g.errors[1].find("the list ran out"), std::string::npos);
  const std::vector<FrameError>& kept = g.app.frameErrors().errors();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].message, "the tile went missing");
  EXPECT_EQ(kept[0].frames, 6);
  EXPECT_EQ(kept[0].firstFrame, 1u);
  EXPECT_EQ(kept[1].message, "the list ran out");
  EXPECT_EQ(kept[1].frames, 2);
  EXPECT_EQ(g.app.frameErrors().failingInARow(), 0);
  EXPECT_EQ(g.faulty->updates, 11);  // the game went on after every failed frame
  EXPECT_FALSE(g.app.quitRequested());
}

TEST(FrameErrors, FramesThatKeepFailingQuitTheGameWithAMessage) {
  GuardedApp g;
  g.faulty->fault = "stuck";
  g.Failing(FrameErrors::kMaxFailingInARow - 1);
  g.faulty->fault.clear();
  g.Failing(1);  // one good frame starts the count again
  g.faulty->fault = "stuck";
  g.Failing(FrameErrors::kMaxFailingInARow - 1);
  EXPECT_FALSE(g.app.quitRequested());
  g.Failing(1);
  EXPECT_TRUE(g.app.quitRequested());
  EXPECT_TRUE(g.app.frameErrors().GivingUp());
  EXPECT_EQ(g.app.frameErrors().last(), "stuck");
  ASSERT_EQ(g.errors.size(), 2u);  // the error once, then the reason for stopping
  EXPECT_NE(g.errors[1].find("frames in a row failed"), std::string::npos);
}

TEST(FrameErrors, NewErrorsBeyondTheListAreCountedAndLoggedOnlyOnce) {
  FrameErrors errors;
  for (size_t i = 0; i < FrameErrors::kMaxKept; ++i) {
    EXPECT_EQ(errors.Failed("error " + std::to_string(i), i), FrameErrors::Seen::New);
  }
  EXPECT_EQ(errors.Failed("error 0", 99), FrameErrors::Seen::Again);
  EXPECT_EQ(errors.Failed("one more", 100), FrameErrors::Seen::NotKept);
  EXPECT_EQ(errors.Failed("and another", 101), FrameErrors::Seen::NotKept);
  EXPECT_EQ(errors.errors().size(), FrameErrors::kMaxKept);
  EXPECT_EQ(errors.notKept(), 2);
  EXPECT_EQ(errors.last(), "and another");
}

}  // namespace
}  // namespace game
