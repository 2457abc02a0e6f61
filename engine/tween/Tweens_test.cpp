/*
 * Drives a tween manager by hand through the scene nodes it animates, mostly in quarter-second
 * frames, and compares node values, running tweens and callback counts with figures worked out
 * beforehand. The ease curves are checked first, on their own. The fixture tests then start tweens
 * on fresh nodes and step to chosen times, covering end values, delays, paths, loops, stopping,
 * callbacks and destroyed nodes. Exact comparisons are deliberate where a tween has ended; near
 * comparisons are for values still in motion or converted through a parent.
 */
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// A scene to hold nodes and a tween manager of its own, stepped by hand.
class TweenTest : public ::testing::Test {
 protected:
  // The scene owns the node. The raw pointer stays usable until the node is destroyed and swept,
  // so tests that destroy nodes must not read them afterwards.
  Node* NewNode(const char* name = "n") { return rt.scene().CreateNode(name); }
  // Steps `frames` frames of `dt`.
  void Step(int frames, float dt = 0.25f) {
    // The default step of 0.25 is exact in binary, so four steps make exactly 1 s and the
    // in-between times carry no rounding.
    for (int i = 0; i < frames; ++i) tweens.Update(dt);
  }

  Runtime rt;
  // Declared after the runtime so that it is destroyed first, while the scene and its nodes still
  // exist.
  TweenManager tweens;
};

TEST(EaseTest, CurvesAtZeroHalfAndOne) {
  struct Case {
    Ease ease;
    float half;
  };
  // The halfway values pin down each curve's shape: for example, ExpoIn is 2^(10 * (0.5 - 1)) =
  // 2^-5 = 0.03125. The same formula gives 2^-10 at t = 0, so an exact 0 there needs handling of
  // its own.
  const Case cases[] = {
      {Ease::Linear, 0.5f},        {Ease::SineIn, 0.2928932f},  {Ease::SineOut, 0.7071068f},
      {Ease::SineInOut, 0.5f},     {Ease::QuadIn, 0.25f},       {Ease::QuadOut, 0.75f},
      {Ease::QuadInOut, 0.5f},     {Ease::ExpoIn, 0.03125f},    {Ease::ExpoOut, 0.96875f},
      {Ease::BackIn, -0.0876975f}, {Ease::BackOut, 1.0876975f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_EQ(ApplyEase(c.ease, 0.0f), 0.0f);
    EXPECT_NEAR(ApplyEase(c.ease, 0.5f), c.half, 1e-6f);
    EXPECT_EQ(ApplyEase(c.ease, 1.0f), 1.0f);
    // Outside [0, 1] the progress is clamped.
    EXPECT_EQ(ApplyEase(c.ease, -3.0f), 0.0f);
    EXPECT_EQ(ApplyEase(c.ease, 7.0f), 1.0f);
  }
}

TEST_F(TweenTest, EveryPropertyLandsExactlyOnItsTarget) {
  // Awkward durations and targets, odd frame times: the end must still be bit-exact.
  Node* pos = NewNode();
  Node* local = NewNode();
  Node* scale = NewNode();
  Node* rot = NewNode();
  Node* col = NewNode();
  const Vec3 target{1.0f / 3, -7.77f, 0.1f};
  const Color tint{0.1f, 0.7f, 1.0f / 3, 0.25f};
  Ease ease = Ease::SineOut;
  tweens.Start(pos, 0.7f, TweenConfig::MoveTo(target, ease));
  tweens.Start(local, 0.7f, TweenConfig::MoveLocalTo(target, Ease::BackOut));
  tweens.Start(scale, 0.7f, TweenConfig::ScaleTo(target, Ease::ExpoIn));
  tweens.Start(rot, 0.7f, TweenConfig::RotateTo(-123.4f, Ease::QuadInOut));
  tweens.Start(col, 0.7f, TweenConfig::ColorTo(tint, Ease::SineInOut));
  // 0.3 s of 0.7 s have passed here; the five further frames below bring the total to 0.8 s, past
  // the end whichever way the float steps round.
  Step(3, 0.1f);
  EXPECT_NE(pos->localPosition, target);  // moving, not there yet
  EXPECT_EQ(tweens.Count(), 5u);
  Step(5, 0.1f);
  EXPECT_EQ(tweens.Count(), 0u);
  EXPECT_EQ(pos->WorldPosition(), target);
  EXPECT_EQ(local->localPosition, target);
  EXPECT_EQ(scale->localScale, target);
  EXPECT_EQ(rot->localRotation, -123.4f);
  EXPECT_EQ(col->color, tint);
}

// The tween works in world space while the node stores a local position, so each write has to undo
// the parent's move, scale and turn. The child starts at the parent's origin, (100, 50), which
// makes the halfway point (55, 35). That conversion rounds, hence the tolerances.
TEST_F(TweenTest, WorldPositionTweenUnderATransformedParent) {
  Node* parent = NewNode("parent");
  parent->localPosition = {100, 50, 0};
  parent->localScale = {2, 2, 1};
  parent->localRotation = 90;
  Node* child = rt.scene().CreateNode("child", parent);
  const Vec3 target{10, 20, 5};
  tweens.Start(child, 1, TweenConfig::MoveTo(target));
  Step(2);  // halfway
  const Vec3 mid = child->WorldPosition();
  EXPECT_NEAR(mid.x, (100 + 10) / 2.0f, 1e-3f);
  EXPECT_NEAR(mid.y, (50 + 20) / 2.0f, 1e-3f);
  Step(2);
  const Vec3 end = child->WorldPosition();
  EXPECT_NEAR(end.x, target.x, 1e-4f);
  EXPECT_NEAR(end.y, target.y, 1e-4f);
  EXPECT_NEAR(end.z, target.z, 1e-4f);
}

TEST_F(TweenTest, ASecondTweenEndsOnTheLastFrameOfTheSecondAtCommonFrameRates) {
  // At 50 and 25 frames per second the float frame times add up to a hair under 1 s.
  for (int fps : {60, 50, 25}) {
    SCOPED_TRACE(fps);
    Node* n = NewNode();
    const float dt = 1.0f / static_cast<float>(fps);
    TweenId id = tweens.Start(n, 1, TweenConfig::MoveLocalTo({60, 0, 0}));
    // One frame short of a second the tween must still run, so any allowance for rounding has to
    // stay below a frame. At 25 frames per second this is 0.96 s; at 60 it is about 0.983 s.
    Step(fps - 1, dt);
    EXPECT_TRUE(tweens.IsRunning(id));
    Step(1, dt);
    EXPECT_FALSE(tweens.IsRunning(id));
    EXPECT_EQ(n->localPosition.x, 60);
  }
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenTheDelayEnds) {
  Node* n = NewNode();
  tweens.Start(n, 1, TweenConfig::MoveLocalTo({10, 0, 0}));
  // Both tweens drive the same property, and this delay equals the first one's duration. Had the
  // start been read here, at 0, the value at t = 1.5 would be 10 instead of 15.
  tweens.Start(n, 1, TweenConfig::MoveLocalTo({20, 0, 0}).Delay(1));
  Step(4);  // t = 1: the first is done; the second has not moved yet
  EXPECT_EQ(n->localPosition.x, 10);
  Step(2);  // t = 1.5: halfway from 10, where the first one left it
  EXPECT_FLOAT_EQ(n->localPosition.x, 15);
  Step(2);
  EXPECT_EQ(n->localPosition.x, 20);
}

TEST_F(TweenTest, FromValueOverridesTheNodesValue) {
  Node* n = NewNode();
  n->color = Color::White();
  tweens.Start(n, 1, TweenConfig::ColorTo(Color::Clear()).FromColor(Color::Black()));
  Step(2);
  EXPECT_FLOAT_EQ(n->color.a, 0.5f);
  // Red tells the two starts apart: halfway from white it would be 0.5.
  EXPECT_FLOAT_EQ(n->color.r, 0.0f);  // from black, not from white
}

TEST_F(TweenTest, PathIsFollowedByArcLength) {
  // (0,0) -> (10,0) -> (10,30): 40 units in 4 s at 10 units per second.
  Node* n = NewNode();
  // The path lists only the points after the start; the node's own position at the origin supplies
  // the first corner, giving segments of 10 and 30 units.
  tweens.Start(n, 4, TweenConfig::MoveLocalTo({}).Path({{10, 0, 0}, {10, 30, 0}}));
  Step(4);  // t = 1
  EXPECT_FLOAT_EQ(n->localPosition.x, 10);
  EXPECT_FLOAT_EQ(n->localPosition.y, 0);
  Step(4);  // t = 2: 10 units up the long segment (evenly per segment would still be at the corner)
  EXPECT_FLOAT_EQ(n->localPosition.x, 10);
  EXPECT_FLOAT_EQ(n->localPosition.y, 10);
  Step(8);
  EXPECT_EQ(n->localPosition, (Vec3{10, 30, 0}));
}

TEST_F(TweenTest, LoopValuesAtKnownTimes) {
  struct Case {
    std::string name;
    int loops;
    LoopType type;
    std::vector<float> xs;  // x after each quarter second
    bool runningAfter;
  };
  // The extra plays come on top of the first, so two loops make three plays and twelve frames. A
  // moment on the border between plays belongs to the next play: the restart case shows 0 after
  // frame 4, not 10, and reaches 10 only at the end of its last play.
  const Case cases[] = {
      {"ping-pong x2",
       2,
       LoopType::PingPong,
       {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10},
       false},
      {"ping-pong x1 ends at the start",
       1,
       LoopType::PingPong,
       {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0},
       false},
      {"restart x1", 1, LoopType::Restart, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10}, false},
      {"ping-pong forever",
       -1,
       LoopType::PingPong,
       {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = NewNode();
    int completions = 0;
    TweenId id = tweens.Start(
        n, 1, TweenConfig::MoveLocalTo({10, 0, 0}).Loop(c.loops, c.type).OnComplete([&] {
          ++completions;
        }));
    for (size_t i = 0; i < c.xs.size(); ++i) {
      Step(1);
      EXPECT_FLOAT_EQ(n->localPosition.x, c.xs[i]) << "after frame " << i + 1;
    }
    EXPECT_EQ(tweens.IsRunning(id), c.runningAfter);
    EXPECT_EQ(completions, c.runningAfter ? 0 : 1);
    // Needed for the endless case, whose tween would otherwise live on with a callback that refers
    // to this iteration's counter. For the others the id has already finished and is ignored.
    tweens.Stop(id);
  }
}

TEST_F(TweenTest, StopWithAndWithoutCompletion) {
  Node* a = NewNode();
  Node* b = NewNode();
  int doneA = 0, doneB = 0;
  TweenId ia = tweens.Start(a, 1, TweenConfig::MoveLocalTo({8, 0, 0}).OnComplete([&] { ++doneA; }));
  TweenId ib = tweens.Start(b, 1, TweenConfig::MoveLocalTo({8, 0, 0}).OnComplete([&] { ++doneB; }));
  Step(1);
  tweens.Stop(ia);
  tweens.Stop(ib, true);
  EXPECT_EQ(a->localPosition.x, 2);  // left where it was
  EXPECT_EQ(b->localPosition.x, 8);  // jumped to the end
  EXPECT_EQ(doneA, 0);
  EXPECT_EQ(doneB, 1);
  tweens.Stop(ib, true);  // a second stop is a no-op
  Step(8);
  EXPECT_EQ(a->localPosition.x, 2);
  EXPECT_EQ(doneB, 1);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, StopAllWithCompletionBeforeTheDelayEnds) {
  Node* n = NewNode();
  Node* other = NewNode();
  n->localScale = {1, 1, 1};
  int done = 0;
  tweens.Start(n, 1, TweenConfig::ScaleTo({3, 3, 3}).Delay(5).OnComplete([&] { ++done; }));
  tweens.Start(n, 1, TweenConfig::RotateTo(90).OnComplete([&] { ++done; }));
  tweens.Start(other, 1, TweenConfig::RotateTo(90));
  EXPECT_EQ(tweens.Count(n), 2u);
  // No Update has run, so neither tween has read a start value and the first is still in its
  // delay. Completing must write the end values without one, and must leave the other node's tween
  // alone.
  tweens.StopAll(n, true);
  EXPECT_EQ(n->localScale, (Vec3{3, 3, 3}));
  EXPECT_EQ(n->localRotation, 90);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(tweens.Count(n), 0u);
  EXPECT_EQ(tweens.Count(other), 1u);
}

TEST_F(TweenTest, CallbacksMayChainStopAndStartTweens) {
  Node* n = NewNode();
  Node* m = NewNode();
  TweenId second, rival;
  int rivalDone = 0;
  bool chained = false;
  // The callback captures both ids by reference, since rival is only assigned after this call.
  // This tween is started first, so its callback also runs first and can still cancel the one
  // pending for rival.
  tweens.Start(n, 0.5f, TweenConfig::MoveLocalTo({1, 0, 0}).OnComplete([&] {
    // Starts the next step, and stops a tween that ended in the same frame: its callback is
    // then never called.
    second = tweens.Start(n, 0.5f,
                          TweenConfig::MoveLocalTo({3, 0, 0}).OnComplete([&] { chained = true; }));
    tweens.Stop(rival);
  }));
  rival =
      tweens.Start(m, 0.5f, TweenConfig::MoveLocalTo({1, 0, 0}).OnComplete([&] { ++rivalDone; }));
  Step(2);
  EXPECT_EQ(n->localPosition.x, 1);  // the chained tween first moves in the next Update
  EXPECT_TRUE(tweens.IsRunning(second));
  EXPECT_EQ(rivalDone, 0);
  // A quarter of a second into the chained half-second tween: halfway from 1 to 3.
  Step(1);
  EXPECT_FLOAT_EQ(n->localPosition.x, 2);
  Step(1);
  EXPECT_EQ(n->localPosition.x, 3);
  EXPECT_TRUE(chained);
}

TEST_F(TweenTest, ACallbackStoppingEverythingOnItsNodeIsSafe) {
  Node* n = NewNode();
  int calls = 0;
  tweens.Start(n, 0.25f, TweenConfig::MoveLocalTo({1, 0, 0}).OnComplete([&] {
    ++calls;
    // The running tween must already count as finished here, or StopAll would call this callback
    // again without end. The new tween is started after StopAll because it would otherwise be
    // completed along with the rest.
    tweens.StopAll(n, true);  // includes the tween whose callback this is
    tweens.Start(n, 0.25f, TweenConfig::MoveLocalTo({5, 0, 0}));
  }));
  // At 10 s this cannot end by itself within the test, so its final scale and its callback can
  // only come from StopAll.
  tweens.Start(n, 10, TweenConfig::ScaleTo({2, 2, 2}).OnComplete([&] { ++calls; }));
  Step(1);
  EXPECT_EQ(calls, 2);  // its own once, the scale one through StopAll
  EXPECT_EQ(n->localScale, (Vec3{2, 2, 2}));
  Step(1);
  EXPECT_EQ(n->localPosition.x, 5);
}

TEST_F(TweenTest, DestroyedNodeEndsItsTweensSilently) {
  Node* n = NewNode();
  Node* parent = NewNode("p");
  Node* child = rt.scene().CreateNode("child", parent);
  int calls = 0;
  tweens.Start(n, 1, TweenConfig::MoveLocalTo({1, 0, 0}).OnComplete([&] { ++calls; }));
  tweens.Start(child, 1, TweenConfig::MoveLocalTo({1, 0, 0}).OnComplete([&] { ++calls; }));
  Step(1);
  // One node is destroyed directly and the other through its parent, so both ways of losing a
  // target are covered.
  n->Destroy();
  parent->Destroy();
  rt.Step(1.0 / 60);  // the sweep frees both nodes
  EXPECT_EQ(rt.scene().Find("n"), nullptr);
  // Runs well past the 1 s duration after the nodes are freed: the tweens must notice the loss
  // without touching the old nodes or calling back.
  Step(8);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, NullTargetStartsNothing) {
  TweenId id = tweens.Start(nullptr, 1, TweenConfig::MoveTo({}));
  EXPECT_FALSE(id);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, OnUpdateSeesTheEasedProgress) {
  Node* n = NewNode();
  std::vector<float> seen;
  tweens.Start(n, 1, TweenConfig::MoveLocalTo({4, 0, 0}, Ease::QuadIn).OnUpdate([&](float e) {
    seen.push_back(e);
  }));
  Step(4);
  // QuadIn squares the time: 0.25 gives 0.0625 and 0.75 gives 0.5625. These are exact in float, so
  // the whole list can be compared for equality.
  EXPECT_EQ(seen, (std::vector<float>{0.0625f, 0.25f, 0.5625f, 1.0f}));
}

}  // namespace
}  // namespace engine
