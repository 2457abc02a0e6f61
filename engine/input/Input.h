#pragma once
// Input state for the current frame, fed with InputEvents by a window backend or a script.
// BeginFrame turns the queued events into this frame's state (pointer, keys, text, wheel)
// and runs the gesture recogniser over them.
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class Input {
 public:
  void Push(InputEvent e) { queue_.push_back(std::move(e)); }
  // Processes the events queued since the last frame. `now` is the game time.
  void BeginFrame(double now);
  void EndFrame();

  const std::vector<InputEvent>& FrameEvents() const { return frame_; }

 private:
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> frame_;
};

}  // namespace engine
