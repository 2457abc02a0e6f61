/*
 * Steps suspended coroutines and delayed callbacks by game time. An awaiter calls Suspend to
 * record in the routine's entry what it waits for; Tick or TickEndOfFrame later finds the entry
 * due and calls Resume, which runs the innermost coroutine to its next wait or its end. Resumed
 * code may start or stop routines itself, so stopping only marks a running entry, and Stop,
 * StopAll and Resume sweep the list only at depth zero. DelayedCalls works on its own and shares
 * just the clock type and the slack.
 */
#include "engine/time/Routine.h"

#include <limits>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Stack.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

// Game time is a sum of frame steps; "start + wait" can land a rounding step above the frame
// time it means (1/60 + 0.5 > 31/60 in doubles). Without this slack such waits and calls
// come a frame late.
constexpr double kDueSlack = 1e-9;

}  // namespace

namespace detail {

// A nested routine carries its parent's entry, so the leaf becomes whichever coroutine of the
// chain reached the wait. Tick compares wait_frame with the current frame to keep a wait from
// ending in the frame it began.
RoutineEntry* Suspend(Routine::Handle h, WaitKind kind) {
  RoutineEntry* e = h.promise().entry;
  e->leaf = h;
  e->wait = kind;
  e->wait_frame = e->scheduler->clock().FrameCount();
  return e;
}

}  // namespace detail

void WaitSeconds::await_suspend(Routine::Handle h) const {
  RoutineEntry* e = detail::Suspend(h, WaitKind::Seconds);
  e->wake_time = e->scheduler->clock().Time() + seconds;
}
void NextFrame::await_suspend(Routine::Handle h) const {
  detail::Suspend(h, WaitKind::NextFrame);
}
void EndOfFrame::await_suspend(Routine::Handle h) const {
  detail::Suspend(h, WaitKind::EndOfFrame);
}
void WaitUntil::await_suspend(Routine::Handle h) const {
  RoutineEntry* e = detail::Suspend(h, WaitKind::Until);
  e->until = condition;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_) e->root = Routine();
}

RoutineId RoutineScheduler::Start(Routine routine, const void* owner) {
  if (!routine.Valid() || routine.Done()) return {};
  auto e = std::make_shared<RoutineEntry>();
  e->scheduler = this;
  e->id = next_id_++;
  e->owner = owner;
  e->root = std::move(routine);
  // The promise keeps a raw pointer. The entry lives on the heap, so it does not move when
  // entries_ grows.
  e->root.handle().promise().entry = e.get();
  e->leaf = e->root.handle();
  entries_.push_back(e);
  // The routine may run to its end here, in which case the returned id already names a finished
  // routine.
  Resume(e);
  return RoutineId{e->id};
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineEntry>& e) {
  if (e->stopped || !e->root.Valid()) return;
  // Cleared before resuming, since the next await writes its own wait into the same entry.
  e->wait = WaitKind::None;
  e->until = nullptr;
  e->running = true;
  ++depth_;
  e->leaf.resume();
  --depth_;
  e->running = false;
  // Only the root's error is looked at. An error in a nested routine is rethrown in the one
  // awaiting it and arrives here only if nobody catches it.
  if (e->root.Done()) {
    if (auto err = e->root.handle().promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        Log::Exception(fmt::format("routine {} ended with an error: {}", e->id, ex.what()),
                       CaptureStack());
      } catch (...) {
        Log::Exception(fmt::format("routine {} ended with an unknown error", e->id),
                       CaptureStack());
      }
    }
    e->stopped = true;
  }
  // Covers both a normal end and a Stop made while the coroutine ran, when Destroy had to leave
  // the frame alone.
  if (e->stopped) Destroy(*e);
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::Destroy(RoutineEntry& e) {
  e.stopped = true;
  if (e.running) return;  // destroyed by Resume once control is back
  e.root = Routine();
}

void RoutineScheduler::Sweep() {
  std::erase_if(entries_, [](const auto& e) { return e->stopped && !e->running; });
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : entries_) {
    if (e->id == id.value) Destroy(*e);
  }
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll(const void* owner) {
  for (auto& e : entries_) {
    if (e->owner == owner) Destroy(*e);
  }
  if (depth_ == 0) Sweep();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return e->id == id.value && !e->stopped; });
}

size_t RoutineScheduler::Count(const void* owner) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
    return e->owner == owner && !e->stopped;
  }));
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

double RoutineScheduler::NextWake() const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& e : entries_) {
    if (e->stopped) continue;
    // Any wait other than Seconds, end of frame included, counts as wanting to run now.
    if (e->wait != WaitKind::Seconds) return clock_.Time();
    next = std::min(next, e->wake_time);
  }
  return next;
}

double DelayedCalls::NextDue() const {
  double next = std::numeric_limits<double>::infinity();
  for (const Call& c : calls_) next = std::min(next, c.due);
  return next;
}

void RoutineScheduler::Tick() {
  const uint64_t frame = clock_.FrameCount();
  const double now = clock_.Time();
  // Snapshot: routines started during this tick wait for the next one.
  std::vector<std::shared_ptr<RoutineEntry>> snapshot = entries_;
  // Holds back the sweeps in Resume and Stop until the whole snapshot has been stepped.
  ++depth_;
  for (auto& e : snapshot) {
    if (e->stopped || e->wait_frame >= frame) continue;
    bool due = false;
    switch (e->wait) {
      case WaitKind::Seconds:
        due = now + kDueSlack >= e->wake_time;
        break;
      case WaitKind::NextFrame:
        due = true;
        break;
      case WaitKind::Until:
        // An empty condition counts as met, so such a wait lasts only until the next frame's step.
        due = !e->until || e->until();
        break;
      default:
        break;
    }
    // The condition may have stopped this very routine; Resume checks for that again.
    if (due) Resume(e);
  }
  --depth_;
  Sweep();
}

void RoutineScheduler::TickEndOfFrame() {
  std::vector<std::shared_ptr<RoutineEntry>> snapshot = entries_;
  ++depth_;
  for (auto& e : snapshot) {
    // There is no wait_frame check, because a wait begun earlier in this frame must end in it. One
    // begun during this pass waits for the next frame, since each snapshot entry is visited once.
    if (!e->stopped && e->wait == WaitKind::EndOfFrame) Resume(e);
  }
  --depth_;
  Sweep();
}

void DelayedCalls::Invoke(const void* owner, double seconds, std::function<void()> call) {
  calls_.push_back({owner, clock_.Time() + seconds, seq_++, std::move(call)});
}

void DelayedCalls::Cancel(const void* owner) {
  std::erase_if(calls_, [owner](const Call& c) { return c.owner == owner; });
}

void DelayedCalls::Tick() {
  const double now = clock_.Time() + kDueSlack;
  // One call at a time, so a call may cancel others due in this same tick; calls scheduled
  // during the tick (seq at or past `limit`) wait for the next one.
  const uint64_t limit = seq_;
  while (true) {
    auto next = calls_.end();
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
      if (it->due > now || it->seq >= limit) continue;
      if (next == calls_.end() || it->due < next->due ||
          (it->due == next->due && it->seq < next->seq)) {
        next = it;
      }
    }
    if (next == calls_.end()) break;
    // Moved out and erased before it runs, because the call may itself schedule or cancel calls,
    // which would invalidate the iterator.
    std::function<void()> call = std::move(next->call);
    calls_.erase(next);
    if (call) call();
  }
}

}  // namespace engine
