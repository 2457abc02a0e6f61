#pragma once
// The game clock. Time since start is kept as (frames at this step size) × step size on top
// of the time reached when the step size last changed, in double precision, so a fixed step
// never accumulates rounding: 420 frames of 1/60 s are exactly 7 s.
#include <cstdint>

namespace engine {

class GameClock {
 public:
  void Advance(double dt) {
    if (dt != segment_dt_) {
      segment_start_ = time_;
      segment_dt_ = dt;
      segment_frames_ = 0;
    }
    ++segment_frames_;
    ++frame_count_;
    time_ = segment_start_ + static_cast<double>(segment_frames_) * segment_dt_;
    delta_time_ = dt;
  }
  // Seconds since the run started.
  double Time() const { return time_; }
  // Length of the current frame in seconds.
  float DeltaTime() const { return static_cast<float>(delta_time_); }
  double DeltaTimeExact() const { return delta_time_; }
  // Frames stepped so far; the first frame is frame 1.
  uint64_t FrameCount() const { return frame_count_; }

 private:
  double time_ = 0;
  double delta_time_ = 0;
  double segment_start_ = 0;
  double segment_dt_ = -1;
  uint64_t segment_frames_ = 0;
  uint64_t frame_count_ = 0;
};

}  // namespace engine
