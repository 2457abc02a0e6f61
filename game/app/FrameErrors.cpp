/*
 * Files each failed frame under its message. The run of failures and the last message are updated
 * before the lookup, so they are right even for a message that is not kept.
 */
#include "game/app/FrameErrors.h"

#include <algorithm>

namespace game {

FrameErrors::Seen FrameErrors::Failed(const std::string& message, uint64_t frame) {
  ++failingInARow_;
  last_ = message;
  auto known = std::find_if(errors_.begin(), errors_.end(),
                            [&](const FrameError& e) { return e.message == message; });
  if (known != errors_.end()) {
    ++known->frames;
    return Seen::Again;
  }
  if (errors_.size() >= kMaxKept) {
    ++notKept_;
    return Seen::NotKept;
  }
  errors_.push_back({message, frame, 1});
  return Seen::New;
}

}  // namespace game
