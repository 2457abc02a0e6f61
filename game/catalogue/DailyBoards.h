#pragma once
// The daily boards as pure functions over local calendar dates: the board file of a date, the
// window of dates that have a record, and the month view the calendar screen shows.
//
// Days are counted from 21 November 2017; the 430 files repeat in that cycle. The window runs
// from the first day of the month twelve months before today's month to today, at most 397
// dates, so no two dates in it share a file. Dates before the first date also get a file (the
// count is taken modulo 430 towards the lower number), so a clock set far back cannot break
// the list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WallClock.h"
#include "game/app/Globals.h"

namespace game::daily {

using Date = engine::LocalDateTime;

inline constexpr int32_t NUM_DAILY = 430;
inline constexpr std::string_view PATH_DAILY = "daily/daily-";
inline constexpr int32_t MAX_PREVIOUS_MONTH = 12;
inline constexpr Date kFirstDate{2017, 11, 21, 0, 0, 0};

// The date alone (time of day dropped).
Date DateOnly(const Date& d);
// Whole days from 21 November 2017 to `day` (negative before it).
int64_t DayNumber(const Date& day);
// (day number + 1) modulo 430, 0 to 429.
int32_t GetDailyBoard(const Date& day);
// "daily/daily-" + GetDailyBoard + 1 in three digits ("daily/daily-001" to "-430").
std::string GetDailyBoardPath(const Date& dt);
// The path of daily file number j (1 to 430).
std::string DailyBoardPathOfNumber(int32_t j);
// The calendar's thumbnail sprite of a date: "daily-" + the same three digits.
std::string GetDailyThumbnail(const Date& dt);

Date AddDays(const Date& d, int64_t days);
// The first day of the month `months` before the month of `d` (negative goes forward).
Date FirstOfMonthBefore(const Date& d, int32_t months);
int32_t DaysInMonth(int32_t year, int32_t month);

struct Window {
  Date first;  // 1st of the month twelve months before today's month
  Date last;   // today
};
Window DailyWindow(const Date& today);
// Every date of the window in order; a date's BoardNumber is its index + 1.
std::vector<Date> WindowDates(const Date& today);

// The calendar screen ------------------------------------------------------------------------
// Monday starts the week for Norwegian, Swedish, Danish, Finnish, French, German, Italian,
// Dutch and Russian; Sunday for the other languages.
bool WeekStartsWithMonday(Globals::GAME_LANGUAGE_TYPE language);
// The text IDs of the seven weekday headers, left to right.
std::vector<std::string> WeekdayHeaderIds(bool weekStartsWithMonday);
// Column 0 to 6 of a date in a week that starts on Monday or on Sunday.
int32_t WeekColumn(const Date& d, bool weekStartsWithMonday);
// "MONTH " + two-digit month: the text ID of a month's name.
std::string MonthTextId(int32_t month);
// year * 10000 + month * 100 + day later than today's.
bool IsFutureDate(const Date& d, const Date& today);

// One month of the calendar, `showingMonth` months back from today's month.
struct MonthView {
  Date firstDay;
  int32_t numDays = 0;
  int32_t firstColumn = 0;  // grid index of day 1; day d sits at firstColumn + d - 1
  bool previousActive = false;
  bool nextActive = false;
  // The day that is chosen when the month is shown: today in the current month, else the
  // month's last day.
  int32_t defaultDay = 0;
};
MonthView GetMonthView(const Date& today, int32_t showingMonth, bool weekStartsWithMonday);

}  // namespace game::daily
