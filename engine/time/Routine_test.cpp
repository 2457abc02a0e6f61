/*
 * Checks on which exact frame routines and delayed calls run, and when coroutine frames are freed.
 * The tests drive a real Runtime by fixed steps and compare frame numbers or ordered logs, so a
 * resume that comes a frame early or late fails. The fixture supplies a component to own routines
 * and collects logged exceptions. Routines started between steps begin with the clock still at the
 * last finished frame, while those that must begin inside a frame go through the probe's hook.
 */
#include "engine/time/Routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Component.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

constexpr double kDt = 1.0 / 60;

TEST(GameClockTest, FixedStepsDoNotDrift) {
  GameClock c;
  for (int i = 0; i < 420; ++i) c.Advance(kDt);
  // Compared exactly, not with a tolerance: 1/60 has no exact double, so rounding carried from
  // step to step would show here.
  EXPECT_EQ(c.Time(), 7.0);
  EXPECT_EQ(c.FrameCount(), 420u);
  // A change of step size starts a new segment from the time reached.
  for (int i = 0; i < 30; ++i) c.Advance(1.0 / 30);
  EXPECT_EQ(c.Time(), 8.0);
  EXPECT_EQ(c.DeltaTimeExact(), 1.0 / 30);
}

// A component that runs a one-shot hook in its next Update, so a routine can begin inside a
// frame's component step.
struct Probe : Component {
  std::function<void(Probe&)> once;
  void Update(float) override {
    if (!once) return;
    // Taken out and cleared before the call, so the hook runs once and may set a new hook for a
    // later Update. A moved-from std::function is not guaranteed to be empty, hence the explicit
    // reset.
    auto f = std::move(once);
    once = nullptr;
    f(*this);
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() {
    probe = rt.scene().CreateNode("probe")->AddComponent<Probe>();
    Log::SetEcho(false);
    // Only exception-level lines are kept, so a test can count the errors that routines ended
    // with.
    sink = Log::AddSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Exception) errors.emplace_back(line);
    });
  }
  ~RoutineTest() override {
    // The sink writes to errors, which is destroyed before rt, so it has to be gone before the
    // members are torn down.
    Log::RemoveSink(sink);
    Log::SetEcho(true);
  }
  uint64_t Frame() { return rt.services().clock.FrameCount(); }

  Runtime rt;
  Probe* probe = nullptr;
  std::vector<std::string> errors;
  int sink = 0;
};

TEST_F(RoutineTest, WaitSecondsResumesOnTheFrameItsTimeIsReached) {
  // Start frames chosen where (start + 30) / 60 rounds below start / 60 + 0.5: a wait
  // compared without slack would wake a frame late.
  for (int startFrame : {0, 1, 14, 25}) {
    SCOPED_TRACE(startFrame);
    Runtime r;
    r.Run(startFrame, kDt);
    uint64_t woke = 0;
    // The coroutine reads its captures through the lambda object, so the lambda is a named local
    // that outlives the last resume.
    auto wait = [&]() -> Routine {
      co_await WaitSeconds{0.5};
      woke = r.services().clock.FrameCount();
    };
    r.services().routines.Start(wait(), this);
    r.Run(40, kDt);
    // Half a second is 30 steps of 1/60 s, so a start in frame 14 must wake in frame 44, neither
    // 43 nor 45.
    EXPECT_EQ(woke, static_cast<uint64_t>(startFrame + 30));
  }
}

TEST_F(RoutineTest, WaitsNeverResumeInTheFrameTheyBegan) {
  // Each case builds a routine that logs a word with the frame number at each step, and the whole
  // log is compared, which also catches extra resumes.
  struct Case {
    std::string name;
    std::function<Routine(std::vector<std::string>&, const GameClock&)> make;
    std::vector<std::string> want;
  };
  auto stamp = [](const GameClock& clock, const char* what) {
    return std::string(what) + std::to_string(clock.FrameCount());
  };
  const Case cases[] = {
      {"zero seconds",
       [&](std::vector<std::string>& log, const GameClock& r) -> Routine {
         log.push_back(stamp(r, "start"));
         // The wake time is already reached when the wait begins, so only the wait_frame check
         // puts the resume off to frame 2.
         co_await WaitSeconds{0};
         log.push_back(stamp(r, "woke"));
       },
       {"start1", "woke2"}},
      {"next frame",
       [&](std::vector<std::string>& log, const GameClock& r) -> Routine {
         log.push_back(stamp(r, "start"));
         co_await NextFrame{};
         log.push_back(stamp(r, "a"));
         co_await NextFrame{};
         log.push_back(stamp(r, "b"));
       },
       {"start1", "a2", "b3"}},
      {"end of frame, twice",
       [&](std::vector<std::string>& log, const GameClock& r) -> Routine {
         log.push_back(stamp(r, "start"));
         co_await EndOfFrame{};
         log.push_back(stamp(r, "eof"));
         co_await EndOfFrame{};  // awaited after drawing: the next frame's end
         log.push_back(stamp(r, "eof"));
       },
       {"start1", "eof1", "eof2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime r;
    std::vector<std::string> log;
    auto* p = r.scene().CreateNode("p")->AddComponent<Probe>();
    // Runs in the Update of frame 1, so the waits begin inside a frame and not between two steps.
    p->once = [&](Probe& self) { self.StartRoutine(c.make(log, r.services().clock)); };
    r.Run(4, kDt);
    EXPECT_EQ(log, c.want);
  }
}

TEST_F(RoutineTest, WaitUntilResumesAtTheFirstStepTheConditionHolds) {
  bool ready = false;
  uint64_t woke = 0;
  auto wait = [&]() -> Routine {
    co_await WaitUntil{[&] { return ready; }};
    woke = Frame();
  };
  probe->StartRoutine(wait());
  rt.Run(3, kDt);
  // Still zero after three frames: a resume in any of them would have stored its frame number.
  EXPECT_EQ(woke, 0u);
  // Set between steps, so the condition is first seen to hold in frame 4.
  ready = true;
  rt.Step(kDt);
  EXPECT_EQ(woke, 4u);
}

// The parameters are references kept in the coroutine frame, so the caller's log and clock must
// outlive the routine.
Routine Child(std::vector<std::string>& log, const GameClock& clock) {
  log.push_back("child in " + std::to_string(clock.FrameCount()));
  co_await NextFrame{};
  co_await NextFrame{};
  log.push_back("child out " + std::to_string(clock.FrameCount()));
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsParent) {
  std::vector<std::string> log;
  const GameClock& clock = rt.services().clock;
  auto parent = [&]() -> Routine {
    co_await Child(log, clock);
    log.push_back("parent " + std::to_string(clock.FrameCount()));
  };
  // Moves the clock to frame 1, so the child's first line, logged during StartRoutine itself,
  // reads 1.
  rt.Step(kDt);
  probe->StartRoutine(parent());
  EXPECT_EQ(rt.services().routines.Count(probe), 1u);  // one entry for the pair
  rt.Run(3, kDt);
  // The child's two waits end in frames 2 and 3. Its end passes control straight to the parent,
  // which therefore logs in frame 3 too.
  EXPECT_EQ(log, (std::vector<std::string>{"child in 1", "child out 3", "parent 3"}));
  EXPECT_EQ(rt.services().routines.Count(probe), 0u);
}

// Sets a flag when the coroutine frame holding it is destroyed.
struct Guard {
  bool* flag;
  ~Guard() { *flag = true; }
};

TEST_F(RoutineTest, StopAllRoutinesFromInsideTheRunningRoutine) {
  bool freed = false, ranOn = false, otherFreed = false;
  auto other = [&]() -> Routine {
    Guard g{&otherFreed};
    while (true) co_await NextFrame{};
  };
  auto self = [&]() -> Routine {
    Guard g{&freed};
    co_await NextFrame{};
    // The other routine is suspended at this point, so its frame can be destroyed at once.
    probe->StopAllRoutines();  // stops this routine while it runs
    EXPECT_FALSE(freed);       // its frame lives until it hands control back
    // Hands control back to Resume, which finds the entry stopped and destroys the frame, so the
    // line after it is not reached.
    co_await NextFrame{};
    ranOn = true;
  };
  probe->StartRoutine(other());
  probe->StartRoutine(self());
  rt.Run(3, kDt);
  EXPECT_TRUE(freed);
  EXPECT_TRUE(otherFreed);
  EXPECT_FALSE(ranOn);
  EXPECT_EQ(rt.services().routines.Count(), 0u);
}

TEST_F(RoutineTest, DestroyedComponentTakesItsRoutinesWithIt) {
  bool freed = false;
  int steps = 0;
  auto loop = [&]() -> Routine {
    Guard g{&freed};
    while (true) {
      ++steps;
      co_await NextFrame{};
    }
  };
  probe->StartRoutine(loop());
  rt.Run(2, kDt);
  // This is 3: one step on starting and one in each of the two frames.
  const int before = steps;
  probe->node().Destroy();
  rt.Step(kDt);  // swept at the end of this frame
  EXPECT_TRUE(freed);
  const int atSweep = steps;
  rt.Run(3, kDt);
  EXPECT_EQ(steps, atSweep);
  // The loop may run once more in the frame that sweeps the node, but no further.
  EXPECT_LE(atSweep, before + 1);
  EXPECT_EQ(rt.services().routines.Count(), 0u);
}

TEST_F(RoutineTest, ExceptionsAreLoggedNotPropagated) {
  bool caughtInParent = false;
  auto throws = [&]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  auto inner = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("inner");
  };
  auto catches = [&]() -> Routine {
    try {
      // The error is stored in the nested routine's promise and rethrown by this co_await, inside
      // the try block.
      co_await inner();
    } catch (const std::runtime_error&) {
      caughtInParent = true;
    }
  };
  probe->StartRoutine(throws());
  probe->StartRoutine(catches());
  EXPECT_NO_THROW(rt.Run(3, kDt));
  // Only the uncaught error is logged, as the routine that caught the other one ended normally. An
  // ASSERT, because the next line indexes the vector.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_TRUE(caughtInParent);  // a nested routine's error reaches the awaiting one
  EXPECT_EQ(rt.services().routines.Count(), 0u);
}

TEST_F(RoutineTest, DelayedCallsRunByDueTimeThenOrderOfScheduling) {
  DelayedCalls& calls = rt.services().delayed;
  std::vector<std::string> order;
  // Only the addresses matter: they serve as two distinct owners.
  int a = 0, b = 0;
  calls.Invoke(&a, 0.5, [&] { order.push_back("a 0.5"); });
  calls.Invoke(&b, 0.2, [&] { order.push_back("b 0.2"); });
  calls.Invoke(&b, 0.5, [&] { order.push_back("b 0.5"); });
  calls.Invoke(&a, 0.5, [&] {
    order.push_back("a 0.5 second");
    // Due at once, but its seq is not below the limit of the running tick, so it waits for the
    // next step, at 0.55 s.
    calls.Invoke(&a, 0, [&] { order.push_back("a from a call"); });
  });
  calls.Invoke(&b, 1.0, [&] { order.push_back("b 1.0"); });
  rt.Run(12, 1.0 / 20);  // to 0.6 s: everything but the 1.0 call and the one made during it
  EXPECT_EQ(order,
            (std::vector<std::string>{"b 0.2", "a 0.5", "b 0.5", "a 0.5 second", "a from a call"}));
  // Removes the call due at 1.0 s. The 20 further steps reach 1.6 s, well past it, and the order
  // list must not grow.
  calls.Cancel(&b);
  rt.Run(20, 1.0 / 20);
  EXPECT_EQ(order.size(), 5u);
  EXPECT_EQ(calls.Count(), 0u);
}

TEST_F(RoutineTest, ACallCancelledByAnEarlierCallOfTheSameTickDoesNotRun) {
  DelayedCalls& calls = rt.services().delayed;
  int a = 0, b = 0;
  bool bRan = false;
  // Both calls are due at the same time and this one was scheduled first, so it runs first and
  // removes the other before Tick searches the list again. Collecting all due calls up front would
  // let the second one run.
  calls.Invoke(&a, 0.1, [&] { calls.Cancel(&b); });
  calls.Invoke(&b, 0.1, [&] { bRan = true; });
  rt.Run(10, kDt);
  EXPECT_FALSE(bRan);
}

}  // namespace
}  // namespace engine
