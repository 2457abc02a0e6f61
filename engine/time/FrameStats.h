#pragma once
// Where a frame's time goes: each phase of the frame loop is timed on the steady clock, and
// the last kWindow frames are kept so that a dump or a log line can show the median, the
// 95th percentile and the worst frame of each phase. Recording is a few clock reads a frame.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FramePhase : uint8_t { Update, Routines, Tweens, Render, Present, Frame };
inline constexpr size_t kFramePhases = 6;

std::string_view FramePhaseName(FramePhase phase);

struct PhaseSummary {
  double p50 = 0, p95 = 0, max = 0;  // milliseconds
};

class FrameStats {
 public:
  static constexpr size_t kWindow = 600;  // ten seconds at 60 fps

  void Add(FramePhase phase, double seconds);
  // Closes the frame: the phases added since the last call become one sample each.
  void EndFrame();
  // Over the frames kept; zeros before the first frame.
  PhaseSummary Summary(FramePhase phase) const;
  size_t frames() const { return count_; }
  uint64_t totalFrames() const { return total_; }
  void Clear();
  // "frame p50 1.20 p95 2.31 max 4.00 ms; update ..." over every phase.
  std::string Line() const;

 private:
  std::array<double, kFramePhases> current_{};
  std::array<std::array<float, kWindow>, kFramePhases> samples_{};
  size_t next_ = 0, count_ = 0;
  uint64_t total_ = 0;
};

// Adds the time from its creation to its end (or to Stop) to one phase.
class PhaseTimer {
 public:
  PhaseTimer(FrameStats& stats, FramePhase phase)
      : stats_(&stats), phase_(phase), start_(std::chrono::steady_clock::now()) {}
  ~PhaseTimer() { Stop(); }
  PhaseTimer(const PhaseTimer&) = delete;
  PhaseTimer& operator=(const PhaseTimer&) = delete;
  void Stop() {
    if (!stats_) return;
    stats_->Add(phase_,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
    stats_ = nullptr;
  }

 private:
  FrameStats* stats_;
  FramePhase phase_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
