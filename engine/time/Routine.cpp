#include "engine/time/Routine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"

namespace engine {
namespace detail {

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
void NextFrame::await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::NextFrame); }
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
  e->root.handle().promise().entry = e.get();
  e->leaf = e->root.handle();
  entries_.push_back(e);
  Resume(e);
  return RoutineId{e->id};
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineEntry>& e) {
  if (e->stopped || !e->root.Valid()) return;
  e->wait = WaitKind::None;
  e->until = nullptr;
  e->running = true;
  ++depth_;
  e->leaf.resume();
  --depth_;
  e->running = false;
  if (e->root.Done()) {
    if (auto err = e->root.handle().promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        Log::Error("routine {} ended with an error: {}", e->id, ex.what());
      } catch (...) {
        Log::Error("routine {} ended with an unknown error", e->id);
      }
    }
    e->stopped = true;
  }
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

void RoutineScheduler::Tick() {
  const uint64_t frame = clock_.FrameCount();
  const double now = clock_.Time();
  // Snapshot: routines started during this tick wait for the next one.
  std::vector<std::shared_ptr<RoutineEntry>> snapshot = entries_;
  ++depth_;
  for (auto& e : snapshot) {
    if (e->stopped || e->wait_frame >= frame) continue;
    bool due = false;
    switch (e->wait) {
      case WaitKind::Seconds: due = now >= e->wake_time; break;
      case WaitKind::NextFrame: due = true; break;
      case WaitKind::Until: due = !e->until || e->until(); break;
      default: break;
    }
    if (due) Resume(e);
  }
  --depth_;
  Sweep();
}

void RoutineScheduler::TickEndOfFrame() {
  std::vector<std::shared_ptr<RoutineEntry>> snapshot = entries_;
  ++depth_;
  for (auto& e : snapshot) {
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
  const double now = clock_.Time();
  std::vector<Call> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& c : due) {
    if (c.call) c.call();
  }
}

}  // namespace engine
