#pragma once
// The local wall clock. Real by default; a test or script may pin it to a given local date
// and time, after which it advances with game time.
#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {

// A local calendar date and time (no time zone attached).
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class WallClock {
 public:
  // Current local date and time.
  LocalDateTime Now() const;
  // Seconds since 1970-01-01 00:00 of the local calendar (no zone shifts applied).
  int64_t NowLocalSeconds() const;
  // Pin the clock: from now on it reads `at` plus the game time elapsed since this call.
  void Pin(const LocalDateTime& at, double game_time_now);
  void Unpin() { pinned_.reset(); }
  bool IsPinned() const { return pinned_.has_value(); }
  // The game clock's time since start, which a pinned clock advances with.
  void SetGameTime(double t) { game_time_ = t; }

  static int64_t ToLocalSeconds(const LocalDateTime& dt);
  static LocalDateTime FromLocalSeconds(int64_t secs);
  // Day of week, 0 = Sunday.
  static int DayOfWeek(const LocalDateTime& dt);

 private:
  struct Pinned {
    int64_t base_secs;
    double base_game_time;
  };
  std::optional<Pinned> pinned_;
  double game_time_ = 0;
};

}  // namespace engine
