#pragma once
// What went wrong in the window's frames: an exception out of a frame is caught at the frame
// boundary (App::StepGuarded), logged the first time its message is seen and kept here, so
// that an error report can later say what failed, how often and since when. The game goes on
// with the next frame; frames that keep failing one after another mean it cannot go on, and
// after kMaxFailingInARow of them the App quits with a message instead of spinning.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct FrameError {
  std::string message;
  uint64_t firstFrame = 0;  // the frame count when it was first seen
  int frames = 0;           // frames that failed with it
};

class FrameErrors {
 public:
  // About two seconds of frames in the window.
  static constexpr int kMaxFailingInARow = 120;
  // Distinct messages kept; later new ones are counted only.
  static constexpr size_t kMaxKept = 16;

  enum class Seen { New, Again, NotKept };
  // A frame failed with `message`.
  Seen Failed(const std::string& message, uint64_t frame);
  // A frame ran to its end.
  void Succeeded() { failingInARow_ = 0; }

  const std::vector<FrameError>& errors() const { return errors_; }
  // Failed frames whose message was new but found the list full.
  int notKept() const { return notKept_; }
  int failingInARow() const { return failingInARow_; }
  // The message of the last failed frame.
  const std::string& last() const { return last_; }
  bool GivingUp() const { return failingInARow_ >= kMaxFailingInARow; }

 private:
  std::vector<FrameError> errors_;
  int notKept_ = 0;
  int failingInARow_ = 0;
  std::string last_;
};

}  // namespace game
