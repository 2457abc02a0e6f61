#pragma once
// Routines: cooperative C++20 coroutines driven by the frame loop.
//
//   Routine Blink(Node* n) {
//     while (true) { n->active = !n->active; co_await WaitSeconds{0.5}; }
//   }
//   component->StartRoutine(Blink(node));
//
// A routine runs synchronously up to its first wait when started. It may await
// WaitSeconds, NextFrame, EndOfFrame, WaitUntil, or another Routine (which then runs as a
// nested step of the same routine). Each routine has an owner (usually a component) and is
// destroyed with it or by StopAll; stopping is safe from inside any routine, including the one
// being stopped: its frame is destroyed only after it has handed control back.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class GameClock;
class RoutineScheduler;
struct RoutineEntry;

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

  // Awaiting a routine runs it inside the awaiting one.
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    handle_.promise().entry = parent.promise().entry;
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

// Scheduler bookkeeping of one started routine.
struct RoutineEntry {
  RoutineScheduler* scheduler = nullptr;
  uint64_t id = 0;
  const void* owner = nullptr;
  Routine root;
  std::coroutine_handle<> leaf;  // the innermost suspended coroutine, resumed next
  WaitKind wait = WaitKind::None;
  double wake_time = 0;
  uint64_t wait_frame = 0;  // frame in which the wait began
  std::function<bool()> until;
  bool running = false;
  bool stopped = false;
};

// Handle to a started routine; id 0 means none.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(RoutineId, RoutineId) = default;
};

namespace detail {
inline RoutineEntry* Suspend(Routine::Handle h, WaitKind kind);
}

// Resume at the first routine step whose game time is at least now + seconds; never in the
// frame in which the wait began.
struct WaitSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resume at the routine step of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resume after this frame has been drawn (or the next frame's, when awaited after drawing).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resume at the first routine step, from the next frame on, at which the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const GameClock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine up to its first wait and keeps it until it ends or is stopped.
  RoutineId Start(Routine routine, const void* owner);
  void Stop(RoutineId id);
  void StopAll(const void* owner);
  bool IsRunning(RoutineId id) const;
  size_t Count(const void* owner) const;
  size_t Count() const;
  // The game time at which a routine next wants to run: now for one waiting for a frame or a
  // condition, its wake time for one waiting seconds, infinity when there is none.
  double NextWake() const;

  // Frame steps: Tick resumes due Seconds, NextFrame and Until waits; TickEndOfFrame resumes
  // EndOfFrame waits.
  void Tick();
  void TickEndOfFrame();

  const GameClock& clock() const { return clock_; }

 private:
  void Resume(const std::shared_ptr<RoutineEntry>& e);
  void Destroy(RoutineEntry& e);
  void Sweep();

  const GameClock& clock_;
  std::vector<std::shared_ptr<RoutineEntry>> entries_;
  uint64_t next_id_ = 1;
  int depth_ = 0;  // nesting of Resume calls
};

// Calls scheduled after a delay, each with an owner that can cancel all of its calls at once
// (a component's Invoke and CancelInvoke).
class DelayedCalls {
 public:
  explicit DelayedCalls(const GameClock& clock) : clock_(clock) {}
  void Invoke(const void* owner, double seconds, std::function<void()> call);
  void Cancel(const void* owner);
  size_t Count() const { return calls_.size(); }
  // The due time of the next call; infinity when none is scheduled.
  double NextDue() const;
  // Runs every call whose time has come, in the order of their due time then scheduling.
  void Tick();

 private:
  struct Call {
    const void* owner;
    double due;
    uint64_t seq;
    std::function<void()> call;
  };
  const GameClock& clock_;
  std::vector<Call> calls_;
  uint64_t seq_ = 0;
};

}  // namespace engine
