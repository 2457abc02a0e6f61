// Any bytes as a script of input events (pointer downs, moves, ups and cancels of a few ids,
// wheel steps, focus loss, frame breaks): Input and the gesture recogniser must take it
// without crashing, every drag and pinch that starts must end once all pointers are up, and
// nothing may stay held after the last release.
#include <cstdint>
#include <cstdlib>

#include "engine/input/Input.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in;
  int open = 0;  // started drags and pinches not yet ended
  in.gestures().AddListener([&](const Gesture& g) {
    if (g.type != GestureType::Drag && g.type != GestureType::Pinch) return;
    if (g.state == GestureState::Started) ++open;
    if (g.state == GestureState::Ended) --open;
    if (open < 0 || open > 1) std::abort();
  });
  double now = 0;
  for (size_t i = 0; i + 2 < size; i += 3) {
    const uint8_t op = data[i] % 8, id = data[i] / 8 % 3;
    const Vec2 at{static_cast<float>(data[i + 1]), static_cast<float>(data[i + 2])};
    switch (op) {
      case 0:
        in.Push(PointerEvent{PointerEvent::Phase::Down, id, at, id != 0});
        break;
      case 1:
      case 2:
        in.Push(PointerEvent{PointerEvent::Phase::Move, id, at, id != 0});
        break;
      case 3:
        in.Push(PointerEvent{PointerEvent::Phase::Up, id, at, id != 0});
        break;
      case 4:
        in.Push(PointerEvent{PointerEvent::Phase::Cancel, id, at, id != 0});
        break;
      case 5:
        in.Push(WheelEvent{at.x - 128, at});
        break;
      case 6:
        in.Push(WindowEvent{WindowEvent::Kind::FocusLost});
        break;
      default:
        now += at.x / 100.0;
        in.BeginFrame(now);
        break;
    }
  }
  // Lift everything that may still be down.
  for (int id = 0; id < 3; ++id) in.Push(PointerEvent{PointerEvent::Phase::Up, id, {}, id != 0});
  in.BeginFrame(now + 1);
  if (open != 0 || in.PointerHeld() || in.gestures().Dragging() || in.gestures().Pinching()) {
    std::abort();
  }
  return 0;
}
