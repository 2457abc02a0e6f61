/*
 * Drives the recogniser through Input with scripted frames and checks what a listener hears. Frame
 * queues events and then begins a frame at a chosen time, so each test controls press lengths,
 * rests and speeds without sleeping. The fixture's listener appends to heard, which keeps growing
 * across frames until a test clears it, while input.Gestures() holds just the current frame's
 * gestures. The tests cover taps, drags, pinches, the wheel, listener removal and focus loss.
 */
#include "engine/input/Gestures.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"

namespace engine {
namespace {

PointerEvent Ptr(PointerEvent::Phase phase, Vec2 at, int id = 0, bool touch = false) {
  return {phase, id, at, touch};
}
// Id 0 is sent as a non-touch pointer and other ids as touches, here and in the two helpers below.
PointerEvent Down(Vec2 at, int id = 0) {
  return Ptr(PointerEvent::Phase::Down, at, id, id != 0);
}
PointerEvent Move(Vec2 at, int id = 0) {
  return Ptr(PointerEvent::Phase::Move, at, id, id != 0);
}
PointerEvent Up(Vec2 at, int id = 0) {
  return Ptr(PointerEvent::Phase::Up, at, id, id != 0);
}

// An Input with a listener that records every gesture it hears.
class GestureTest : public ::testing::Test {
 protected:
  GestureTest() {
    input.gestures().AddListener([this](const Gesture& g) { heard.push_back(g); });
  }
  void Frame(double now, std::vector<InputEvent> events) {
    // Queued before BeginFrame, so these events belong to the frame that starts at `now`.
    for (auto& e : events) input.Push(std::move(e));
    input.BeginFrame(now);
  }
  std::vector<GestureType> Types() const {
    std::vector<GestureType> out;
    for (const Gesture& g : heard) out.push_back(g.type);
    return out;
  }

  Input input;
  std::vector<Gesture> heard;
};

TEST_F(GestureTest, TapNeedsAShortPressAndLittleMovement) {
  struct Case {
    std::string name;
    float moveThreshold;
    Vec2 releaseAt;  // pressed at (100, 100)
    double heldFor;
    bool tap, drag;
  };
  // The release at (106, 108) is (6, 8) from the press: 36 + 64 = 100, so the distance is exactly
  // 10 and the comparison with the threshold is not blurred by rounding.
  const Case cases[] = {
      {"still", 10, {100, 100}, 0.1, true, false},
      {"just under the threshold", 10, {106, 107.9f}, 0.1, true, false},  // 9.9 px
      {"at the threshold", 10, {106, 108}, 0.1, false, true},             // 10 px
      {"just under 0.5 s", 10, {100, 100}, 0.49, true, false},
      {"0.5 s is too long", 10, {100, 100}, 0.5, false, false},
      {"a wider threshold", 30, {120, 100}, 0.2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one recogniser; every case ends with the pointer up, so only the recorded
    // gestures need clearing.
    heard.clear();
    input.gestures().settings().moveThreshold = c.moveThreshold;
    Frame(10.0, {Down({100, 100})});
    Frame(10.0 + c.heldFor / 2, {Move(c.releaseAt)});
    // For the 0.5 s case both 10.0 and 10.5 are exact in binary, so the held time is exactly the
    // limit and not below it.
    Frame(10.0 + c.heldFor, {Up(c.releaseAt)});
    bool tapped = false, dragged = false;
    for (const Gesture& g : heard) {
      tapped |= g.type == GestureType::Tap;
      dragged |= g.type == GestureType::Drag;
    }
    EXPECT_EQ(tapped, c.tap);
    EXPECT_EQ(dragged, c.drag);
    if (tapped) {
      EXPECT_EQ(heard.back().position, c.releaseAt);
    }
  }
}

TEST_F(GestureTest, DragPhasesCarryTheMovementSinceTheLastEvent) {
  Frame(1.0, {Down({100, 100})});
  Frame(1.1, {Move({105, 100})});  // under the threshold: nothing yet
  EXPECT_TRUE(heard.empty());
  Frame(1.2, {Move({115, 100})});
  Frame(1.3, {Move({120, 90}), Move({120, 80})});
  Frame(1.35, {Up({120, 80})});

  ASSERT_EQ(heard.size(), 4u);
  const GestureState states[] = {GestureState::Started, GestureState::InProgress,
                                 GestureState::InProgress, GestureState::Ended};
  // The first delta is 115 - 100 = 15, not the 10 since the previous move, because the 5 pixels
  // under the threshold are included. The last is zero since the release is where the last move
  // ended.
  const Vec2 deltas[] = {{15, 0}, {5, -10}, {0, -10}, {0, 0}};
  Vec2 sum;
  for (size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heard[i].type, GestureType::Drag);
    EXPECT_EQ(heard[i].state, states[i]);
    EXPECT_EQ(heard[i].DeltaMove, deltas[i]);
    sum = sum + heard[i].DeltaMove;
  }
  EXPECT_EQ(sum, (Vec2{20, -20}));  // release minus press
  EXPECT_EQ(heard.back().position, (Vec2{120, 80}));
  // The last frame moved (5, -20) in 0.1 s; the release came soon after, so it can fling.
  EXPECT_NEAR(heard.back().velocity.x, 50, 1e-3);
  EXPECT_NEAR(heard.back().velocity.y, -200, 1e-3);
  EXPECT_FALSE(input.gestures().Dragging());
}

TEST_F(GestureTest, AFingerThatRestsBeforeLiftingIsNotFlung) {
  Frame(1.0, {Down({0, 0})});
  Frame(1.1, {Move({0, 50})});
  // Rests for 0.9 s, well over the 0.1 s fling window.
  Frame(2.0, {Up({0, 50})});
  ASSERT_EQ(heard.back().state, GestureState::Ended);
  EXPECT_EQ(heard.back().velocity, (Vec2{}));
}

TEST_F(GestureTest, ReleaseFarFromThePressWithoutMovesStillDrags) {
  Frame(1.0, {Down({0, 0})});
  // The release itself is handled as a move of 40 pixels first, so Started and Ended come in the
  // same frame.
  Frame(1.1, {Up({0, 40})});
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].state, GestureState::Started);
  EXPECT_EQ(heard[0].DeltaMove, (Vec2{0, 40}));
  EXPECT_EQ(heard[1].state, GestureState::Ended);
}

TEST_F(GestureTest, PinchReportsTheChangeOfFingerDistance) {
  Frame(1.0, {Down({0, 0}, 1)});
  Frame(1.05, {Move({20, 0}, 1)});  // the first finger drags...
  Frame(1.1, {Down({120, 0}, 2)});  // ...until the second lands: the drag ends first
  Frame(1.2, {Move({170, 0}, 2)});
  Frame(1.3, {Move({30, 0}, 1)});
  Frame(1.4, {Up({170, 0}, 2)});
  Frame(1.45, {Move({60, 0}, 1)});  // the remaining finger neither drags...
  Frame(1.5, {Up({60, 0}, 1)});     // ...nor taps

  struct Expect {
    GestureType type;
    GestureState state;
    float delta;
  };
  // Distances run 100 (20 to 120), 150 (20 to 170), 140 (30 to 170), which gives the changes 50
  // and -10. The delta of the drag rows is not compared.
  const Expect want[] = {
      {GestureType::Drag, GestureState::Started, 0},
      {GestureType::Drag, GestureState::Ended, 0},
      {GestureType::Pinch, GestureState::Started, 0},
      {GestureType::Pinch, GestureState::InProgress, 50},
      {GestureType::Pinch, GestureState::InProgress, -10},
      {GestureType::Pinch, GestureState::Ended, 0},
  };
  // Stops here on a mismatch, since the loop indexes want by the size of heard.
  ASSERT_EQ(heard.size(), std::size(want));
  for (size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heard[i].type, want[i].type);
    EXPECT_EQ(heard[i].state, want[i].state);
    if (heard[i].type == GestureType::Pinch) {
      EXPECT_FLOAT_EQ(heard[i].Delta, want[i].delta);
    }
  }
  EXPECT_FLOAT_EQ(heard[2].distance, 100);
  EXPECT_EQ(heard[3].position, (Vec2{95, 0}));  // between the fingers
  EXPECT_FALSE(input.gestures().Pinching());

  // Everything is up: the next touch taps again.
  heard.clear();
  Frame(2.0, {Down({5, 5}, 3)});
  Frame(2.1, {Up({5, 5}, 3)});
  EXPECT_EQ(Types(), std::vector<GestureType>{GestureType::Tap});
}

TEST_F(GestureTest, WheelIsItsOwnGesture) {
  Frame(1.0, {WheelEvent{2, {30, 40}}, WheelEvent{-0.5f, {30, 40}}});
  EXPECT_EQ(Types(), (std::vector<GestureType>{GestureType::Wheel, GestureType::Wheel}));
  EXPECT_EQ(heard[0].steps, 2);
  EXPECT_EQ(heard[0].position, (Vec2{30, 40}));
  // The steps of one frame add up: 2 - 0.5.
  EXPECT_EQ(input.WheelSteps(), 1.5f);
}

TEST_F(GestureTest, GesturesComeInOrderAndAsThisFramesList) {
  // Two gestures in one frame, in the order of their events.
  Frame(1.0, {WheelEvent{1, {}}, Down({0, 0}), Up({0, 0})});
  EXPECT_EQ(Types(), (std::vector<GestureType>{GestureType::Wheel, GestureType::Tap}));
  // The press alone makes no gesture, so three events give two.
  ASSERT_EQ(input.Gestures().size(), 2u);
  EXPECT_EQ(input.Gestures()[1].type, GestureType::Tap);
  EXPECT_EQ(input.Gestures()[1].time, 1.0);
  Frame(1.1, {});
  EXPECT_TRUE(input.Gestures().empty());
}

TEST_F(GestureTest, ListenersMayUnregisterWhileHearing) {
  GestureRecognizer& g = input.gestures();
  int first = 0, second = 0;
  int idSecond = 0;
  // Captures idSecond by reference because it is assigned only after this listener is added.
  int idFirst = g.AddListener([&](const Gesture&) {
    ++first;
    g.RemoveListener(idSecond);  // removed before its turn: it hears nothing
  });
  idSecond = g.AddListener([&](const Gesture&) { ++second; });
  int self = 0, selfId = 0;
  selfId = g.AddListener([&](const Gesture&) {
    ++self;
    g.RemoveListener(selfId);  // removes itself while it runs
  });
  Frame(1.0, {WheelEvent{1, {}}, WheelEvent{1, {}}});
  EXPECT_EQ(first, 2);
  // The id was already collected for this delivery, but Emit looks it up again before the call and
  // finds nothing.
  EXPECT_EQ(second, 0);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(heard.size(), 2u);  // the fixture's listener is untouched
  g.RemoveListener(idFirst);
  // The count staying at 2 shows that the removal from outside a delivery took effect.
  Frame(1.1, {WheelEvent{1, {}}});
  EXPECT_EQ(first, 2);
}

TEST_F(GestureTest, FocusLossCancelsARunningDragWithoutATap) {
  Frame(1.0, {Down({0, 0})});
  Frame(1.1, {Move({0, 30})});
  // Cancels at the finger's last position, (0, 30), so the drag gets its Ended and no further
  // movement.
  Frame(1.2, {WindowEvent{WindowEvent::Kind::FocusLost}});
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].state, GestureState::Ended);
  EXPECT_FALSE(input.PointerHeld());
  heard.clear();
  Frame(1.3, {Up({0, 30})});  // the late release of a cancelled touch is ignored
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace engine
