/*
 * Drives sequences against a real App in frames of 1/60 s and checks the node's position, the
 * number of running tweens and the completion count. The cases cover holding and releasing a wait,
 * looping from the completion handler, stopping and skipping in mid-tween, jumps that need no
 * frame, and a target that is gone. Frame counts are chosen with slack around the tween lengths,
 * so they do not depend on the exact frame in which one step hands over to the next.
 */
#include "game/app/TweenSequence.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "game/app/App.h"

namespace game {
namespace {

using engine::TweenConfig;
using engine::Vec3;
using Type = TweenItem::TWEENITEM_TYPE;

class TweenSequenceTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
  }
  size_t RunningTweens() { return app.services().tweens->Count(); }

  App app;
  // Initialised from `app`, so it has to be declared after it. Sequences are locals of the test
  // bodies and are gone before either is torn down.
  engine::Node* node = app.scene().CreateNode("target");
  int completions = 0;
};

TEST_F(TweenSequenceTest, WaitHoldsTheChainUntilReleased) {
  TweenSequence seq(node, [&] { ++completions; });
  seq.Add(1.0f, TweenConfig::MoveLocalTo({10, 0, 0}));
  seq.AddCustom(TweenItem::Wait());
  seq.Add(0.5f, TweenConfig::MoveLocalTo({10, 20, 0}));
  seq.Play();

  // 70 frames are about 1.17 s, enough to finish the 1 s move and reach the wait at index 1.
  Frames(70);
  EXPECT_EQ(node->localPosition, (Vec3{10, 0, 0}));
  EXPECT_EQ(seq.index, 1);
  ASSERT_NE(seq.currentTweenItem, nullptr);
  EXPECT_EQ(seq.currentTweenItem->tweenItemType, Type::WAIT);
  Frames(60);  // still held: the second tween has not started
  EXPECT_EQ(node->localPosition, (Vec3{10, 0, 0}));
  EXPECT_EQ(RunningTweens(), 0u);
  EXPECT_EQ(completions, 0);

  seq.TweenComplete();
  Frames(40);
  EXPECT_EQ(node->localPosition, (Vec3{10, 20, 0}));
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(seq.isComplete);
  EXPECT_EQ(seq.index, 0);
}

TEST_F(TweenSequenceTest, OnCompleteThatPlaysAgainLoops) {
  TweenSequence seq(node, nullptr);
  // Assigned after construction because the handler refers to the sequence itself.
  seq.onComplete = [&] {
    ++completions;
    seq.Play();
  };
  seq.Add(0.25f, TweenConfig::MoveLocalTo({1, 0, 0}));
  seq.Add(0.25f, TweenConfig::MoveLocalTo({0, 0, 0}));
  seq.Play();
  // Four passes take at least 120 frames, which leaves 15 for the hand-overs; a fifth could not
  // end before frame 150.
  Frames(135);  // 2.25 s: four passes of 0.5 s (and a frame or two of hand-over each)
  EXPECT_EQ(completions, 4);
  EXPECT_FALSE(seq.isComplete);  // playing its fifth pass
  EXPECT_EQ(RunningTweens(), 1u);
}

TEST_F(TweenSequenceTest, DestroyDuringTheFirstTweenStopsEverything) {
  TweenSequence seq(node, [&] { ++completions; });
  seq.Add(1.0f, TweenConfig::MoveLocalTo({10, 0, 0}));
  seq.Add(1.0f, TweenConfig::MoveLocalTo({10, 50, 0}));
  seq.Play();
  // Half of the 1 s move, so x lies strictly between start and goal whatever the ease does near
  // the ends.
  Frames(30);
  seq.Destroy();
  const Vec3 stoppedAt = node->localPosition;
  EXPECT_GT(stoppedAt.x, 0.0f);
  EXPECT_LT(stoppedAt.x, 10.0f);
  Frames(200);
  EXPECT_EQ(node->localPosition, stoppedAt);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(RunningTweens(), 0u);
  EXPECT_TRUE(seq.isComplete);
  seq.Play();  // destroyed for good
  seq.TweenComplete();
  Frames(10);
  EXPECT_EQ(RunningTweens(), 0u);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenSequenceTest, DroppingASequenceMidTweenStopsItsTween) {
  auto seq = std::make_unique<TweenSequence>(node, [&] { ++completions; });
  seq->Add(0.5f, TweenConfig::MoveLocalTo({10, 0, 0}));
  seq->Play();
  Frames(10);
  seq.reset();
  Frames(60);  // the tween's callback would reach a freed sequence if it still ran
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(RunningTweens(), 0u);
}

TEST_F(TweenSequenceTest, ReleasingAStepThatStillRunsSkipsItWithoutRunningALaterStepTwice) {
  TweenSequence seq(node, [&] { ++completions; });
  seq.Add(1.0f, TweenConfig::MoveLocalTo({10, 0, 0}));
  seq.Add(1.0f, TweenConfig::MoveLocalTo({0, 10, 0}));
  seq.Play();
  Frames(10);
  // Called without an id, so it is `currentTween` that gets stopped. The second move starts within
  // the same call, which is why exactly one tween is counted before another frame is stepped.
  seq.TweenComplete();  // skip the first tween
  EXPECT_EQ(RunningTweens(), 1u);
  Frames(200);
  EXPECT_EQ(node->localPosition, (Vec3{0, 10, 0}));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenSequenceTest, ItemsOwnCompletionRunsBeforeTheChainMovesOn) {
  int itemDone = 0;
  // -1 tells a handler that did not run from one that ran too early and saw 0.
  int itemDoneWhenSequenceEnded = -1;
  TweenSequence seq(node, [&] { itemDoneWhenSequenceEnded = itemDone; });
  seq.Add(0.5f, TweenConfig::ScaleTo({2, 2, 1}).OnComplete([&] { ++itemDone; }));
  seq.Play();
  Frames(60);
  EXPECT_EQ(itemDone, 1);
  EXPECT_EQ(itemDoneWhenSequenceEnded, 1);
  EXPECT_EQ(node->localScale, (Vec3{2, 2, 1}));
}

TEST_F(TweenSequenceTest, JumpsRunToTheEndWithinPlay) {
  engine::Node* parent = app.scene().CreateNode("parent");
  parent->localPosition = {100, 0, 0};
  node->SetParent(parent);
  TweenSequence seq(node, [&] { ++completions; });
  seq.AddCustom(TweenItem::LocalPosition({1, 2, 3}));
  seq.AddCustom(TweenItem::Position({5, 5, 0}));
  seq.Play();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(seq.isComplete);
  EXPECT_EQ(seq.index, 0);
  // The world target wins over the earlier local jump: with the parent at x = 100, world x = 5
  // becomes local 5 - 100 = -95.
  EXPECT_EQ(node->WorldPosition(), (Vec3{5, 5, 0}));
  EXPECT_EQ(node->localPosition, (Vec3{-95, 5, 0}));
}

TEST_F(TweenSequenceTest, JumpsOnlyLoopIsStoppedInsteadOfHanging) {
  std::vector<std::string> warnings;
  const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
  });
  TweenSequence seq(node, nullptr);
  seq.onComplete = [&] {
    ++completions;
    seq.Play();
  };
  seq.AddCustom(TweenItem::LocalPosition({1, 0, 0}));
  seq.Play();  // returns: the replaying chain takes no time and is cut off
  // The sink writes to the local `warnings`, so it is removed before that goes out of scope.
  engine::Log::RemoveSink(sink);
  // The first pass completes and asks for a replay, the second does the same, and the third is
  // refused with the single warning.
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(seq.isComplete);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(TweenSequenceTest, TweenStepOnADestroyedNodeHolds) {
  TweenSequence seq(node, [&] { ++completions; });
  seq.Add(0.5f, TweenConfig::MoveLocalTo({10, 0, 0}));
  node->Destroy();
  Frames(1);  // the node leaves the scene
  seq.Play();
  Frames(60);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(seq.index, 0);
  EXPECT_EQ(RunningTweens(), 0u);
}

TEST_F(TweenSequenceTest, EmptySequenceCompletesAtOnce) {
  TweenSequence seq(node, [&] { ++completions; });
  seq.Play();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(seq.isComplete);
}

}  // namespace
}  // namespace game
