#include "engine/input/Input.h"

namespace engine {

void Input::BeginFrame(double /*now*/) {
  frame_ = std::move(queue_);
  queue_.clear();
}

void Input::EndFrame() {}

}  // namespace engine
