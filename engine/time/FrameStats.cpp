/*
 * Sums phase times in seconds until EndFrame turns them into one millisecond sample per phase in a
 * ring buffer, from which summaries are computed on demand. The phases share one write position
 * and count, so a phase that got no Add records zero for that frame.
 */
#include "engine/time/FrameStats.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

std::string_view FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Update:
      return "update";
    case FramePhase::Routines:
      return "routines";
    case FramePhase::Tweens:
      return "tweens";
    case FramePhase::Render:
      return "render";
    case FramePhase::Present:
      return "present";
    case FramePhase::Frame:
      return "frame";
  }
  return "?";
}

void FrameStats::Add(FramePhase phase, double seconds) {
  current_[static_cast<size_t>(phase)] += seconds;
}

void FrameStats::EndFrame() {
  for (size_t p = 0; p < kFramePhases; ++p) {
    samples_[p][next_] = static_cast<float>(current_[p] * 1000.0);
    current_[p] = 0;
  }
  // Until the window fills, slots 0 to count_ - 1 hold the samples; after that each new frame
  // overwrites the oldest one.
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
  ++total_;
}

PhaseSummary FrameStats::Summary(FramePhase phase) const {
  if (count_ == 0) return {};
  const auto& row = samples_[static_cast<size_t>(phase)];
  // Sorts a copy, because the order in the ring decides which sample is overwritten next.
  std::vector<float> sorted(row.begin(), row.begin() + static_cast<ptrdiff_t>(count_));
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: the smallest sample with at least p of the samples at or below it.
  auto rank = [&](double p) {
    // With 10 samples, p = 0.95 gives ceil(9.5) = 10, so index 9.
    const auto k = static_cast<size_t>(std::max(1.0, std::ceil(p * static_cast<double>(count_))));
    return static_cast<double>(sorted[k - 1]);
  };
  return {rank(0.50), rank(0.95), static_cast<double>(sorted.back())};
}

void FrameStats::Clear() {
  // The old samples stay in place, but a count of zero keeps Summary from reading them.
  current_ = {};
  next_ = count_ = 0;
  total_ = 0;
}

std::string FrameStats::Line() const {
  std::string out;
  for (size_t p = 0; p < kFramePhases; ++p) {
    // Puts the whole frame first although it is last in the enum; p = 1 to 5 then map to Update
    // through Present.
    const FramePhase phase = p == 0 ? FramePhase::Frame : static_cast<FramePhase>(p - 1);
    const PhaseSummary s = Summary(phase);
    if (!out.empty()) out += "; ";
    out += fmt::format("{} p50 {:.2f} p95 {:.2f} max {:.2f}", FramePhaseName(phase), s.p50, s.p95,
                       s.max);
  }
  return out + " ms";
}

}  // namespace engine
