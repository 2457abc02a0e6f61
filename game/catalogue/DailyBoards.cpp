/*
 * Maps calendar dates to daily board files and lays out the months of the calendar. Day arithmetic
 * goes through local seconds at midnight, while month arithmetic uses a plain count of months.
 * DailyWindow and GetMonthView share FirstOfMonthBefore and MAX_PREVIOUS_MONTH, so the oldest
 * month that can be shown is the one in which the window begins.
 */
#include "game/catalogue/DailyBoards.h"

#include <algorithm>

namespace game::daily {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t DaysSinceEpoch(const Date& d) {
  // Dropping the time of day keeps the division exact; before the epoch a remainder would round
  // towards zero and give the wrong day.
  return engine::WallClock::ToLocalSeconds(DateOnly(d)) / kSecondsPerDay;
}

std::string ThreeDigits(int32_t n) {
  std::string s = std::to_string(n);
  if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
  return s;
}

}  // namespace

Date DateOnly(const Date& d) {
  return Date{d.year, d.month, d.day, 0, 0, 0};
}

int64_t DayNumber(const Date& day) {
  return DaysSinceEpoch(day) - DaysSinceEpoch(kFirstDate);
}

int32_t GetDailyBoard(const Date& day) {
  const int64_t m = (DayNumber(day) + 1) % NUM_DAILY;
  // The remainder of a negative number is negative in C++. Day -690 gives -689 % 430 = -259, and
  // adding 430 makes 171, so the path ends in 172.
  return static_cast<int32_t>(m < 0 ? m + NUM_DAILY : m);
}

std::string DailyBoardPathOfNumber(int32_t j) {
  return std::string(PATH_DAILY) + ThreeDigits(j);
}

std::string GetDailyBoardPath(const Date& dt) {
  return DailyBoardPathOfNumber(GetDailyBoard(dt) + 1);
}

std::string GetDailyThumbnail(const Date& dt) {
  return "daily-" + ThreeDigits(GetDailyBoard(dt) + 1);
}

Date AddDays(const Date& d, int64_t days) {
  // Going through seconds lets month ends and leap days carry over by themselves: 28 February 2020
  // plus one day is 29 February.
  return engine::WallClock::FromLocalSeconds(engine::WallClock::ToLocalSeconds(DateOnly(d)) +
                                             days * kSecondsPerDay);
}

Date FirstOfMonthBefore(const Date& d, int32_t months) {
  // Months are counted from year 0, so a step back crosses years without a special case: January
  // 2024 less one is 24287, which is year 2023 with remainder 11, so month 12.
  const int32_t index = d.year * 12 + (d.month - 1) - months;
  // Division truncates towards zero, so a negative index is rounded down by hand to keep the month
  // within 1 to 12.
  const int32_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
  return Date{year, index - year * 12 + 1, 1, 0, 0, 0};
}

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

Window DailyWindow(const Date& today) {
  return {FirstOfMonthBefore(today, MAX_PREVIOUS_MONTH), DateOnly(today)};
}

std::vector<Date> WindowDates(const Date& today) {
  const Window w = DailyWindow(today);
  // Both ends belong to the window, hence the + 1: 1 January 2024 to 1 January 2025 is 366 days
  // apart and gives 367 dates.
  const int64_t count = DaysSinceEpoch(w.last) - DaysSinceEpoch(w.first) + 1;
  std::vector<Date> dates;
  dates.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) dates.push_back(AddDays(w.first, i));
  return dates;
}

bool WeekStartsWithMonday(Globals::GAME_LANGUAGE_TYPE language) {
  using L = Globals::GAME_LANGUAGE_TYPE;
  switch (language) {
    case L::LANGUAGE_NORWEGIAN:
    case L::LANGUAGE_SWEDISH:
    case L::LANGUAGE_DANISH:
    case L::LANGUAGE_FINNISH:
    case L::LANGUAGE_FRENCH:
    case L::LANGUAGE_GERMAN:
    case L::LANGUAGE_ITALIAN:
    case L::LANGUAGE_DUTCH:
    case L::LANGUAGE_RUSSIAN:
      return true;
    default:
      return false;
  }
}

std::vector<std::string> WeekdayHeaderIds(bool weekStartsWithMonday) {
  std::vector<std::string> ids = {"SHORT SUNDAY",    "SHORT MONDAY",   "SHORT TUESDAY",
                                  "SHORT WEDNESDAY", "SHORT THURSDAY", "SHORT FRIDAY",
                                  "SHORT SATURDAY"};
  // Sunday moves to the end, which matches WeekColumn putting it in column 6; the two must agree
  // or days appear under the wrong header.
  if (weekStartsWithMonday) std::rotate(ids.begin(), ids.begin() + 1, ids.end());
  return ids;
}

int32_t WeekColumn(const Date& d, bool weekStartsWithMonday) {
  const int32_t sundayBased = engine::WallClock::DayOfWeek(DateOnly(d));
  // Adding 6 steps back one day modulo 7 without going negative: Sunday 0 becomes 6 and Monday 1
  // becomes 0.
  return weekStartsWithMonday ? (sundayBased + 6) % 7 : sundayBased;
}

std::string MonthTextId(int32_t month) {
  std::string id = "MONTH ";
  if (month < 10) id += '0';
  return id + std::to_string(month);
}

bool IsFutureDate(const Date& d, const Date& today) {
  return Globals::GetDateAsInt(d) > Globals::GetDateAsInt(today);
}

MonthView GetMonthView(const Date& today, int32_t showingMonth, bool weekStartsWithMonday) {
  MonthView v;
  v.firstDay = FirstOfMonthBefore(today, showingMonth);
  v.numDays = DaysInMonth(v.firstDay.year, v.firstDay.month);
  v.firstColumn = WeekColumn(v.firstDay, weekStartsWithMonday);
  // The buttons stop at both ends of the window: 12 months back has no previous month, and 0 has
  // no next one.
  v.previousActive = showingMonth < MAX_PREVIOUS_MONTH;
  v.nextActive = showingMonth > 0;
  const bool currentMonth = v.firstDay.year == today.year && v.firstDay.month == today.month;
  v.defaultDay = currentMonth ? today.day : v.numDays;
  return v;
}

}  // namespace game::daily
