/*
 * Converts between calendar fields and a count of seconds since 1970, and reads the current time
 * through that count. Days are computed in 400-year eras of 146097 days, in years that begin in
 * March. A pinned clock adds the game time elapsed since Pin to its base, so it moves when
 * SetGameTime is called; otherwise the system's local time is used.
 */
#include "engine/core/WallClock.h"

#include <cmath>
#include <ctime>

namespace engine {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February belong to the year before, which puts the leap day last in its year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year. April is month 1 there, and (153 * 1 + 2) / 5 gives the 31 days
  // of March before it.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing. Day 1460 is the 29 February that ends year 3; 1460 /
  // 365 alone would give year 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

}  // namespace

int64_t WallClock::ToLocalSeconds(const LocalDateTime& dt) {
  return DaysFromCivil(dt.year, static_cast<unsigned>(dt.month), static_cast<unsigned>(dt.day)) *
             86400 +
         dt.hour * 3600 + dt.minute * 60 + dt.second;
}

LocalDateTime WallClock::FromLocalSeconds(int64_t secs) {
  // Rounds down before 1970 as well, so that the remainder is never negative: -1 second gives day
  // -1 and 86399 seconds, which is 23:59:59.
  int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  int64_t rem = secs - days * 86400;
  LocalDateTime dt;
  CivilFromDays(days, dt.year, dt.month, dt.day);
  dt.hour = static_cast<int>(rem / 3600);
  dt.minute = static_cast<int>((rem % 3600) / 60);
  dt.second = static_cast<int>(rem % 60);
  return dt;
}

int WallClock::DayOfWeek(const LocalDateTime& dt) {
  int64_t days =
      DaysFromCivil(dt.year, static_cast<unsigned>(dt.month), static_cast<unsigned>(dt.day));
  // The remainder of a negative day count can be negative, hence the added 7 below: day -5 gives
  // -1, then 6, a Saturday.
  int64_t w = (days + 4) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(w < 0 ? w + 7 : w);
}

int64_t WallClock::NowLocalSeconds() const {
  if (pinned_) {
    // Floor keeps the pinned clock on whole seconds: 1.9 seconds after the pin it has advanced by
    // 1.
    return pinned_->base_secs +
           static_cast<int64_t>(std::floor(game_time_ - pinned_->base_game_time));
  }
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  LocalDateTime dt{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
  return ToLocalSeconds(dt);
}

LocalDateTime WallClock::Now() const {
  return FromLocalSeconds(NowLocalSeconds());
}

void WallClock::Pin(const LocalDateTime& at, double game_time_now) {
  // Both times are set together, so a read straight after the call gives exactly `at`.
  game_time_ = game_time_now;
  pinned_ = Pinned{ToLocalSeconds(at), game_time_now};
}

}  // namespace engine
